/*
 * Builds the page picker of the split tool and keeps its widgets in step with a model it holds by
 * reference. Clicks on the quick choices and typing in the range field call straight into that
 * model. refresh() carries the other direction and copies the model's state into the header, the
 * field, the validation line and the page strip. The model must outlive the card, and the owner
 * has to call refresh() after the model changes, since nothing here listens for that.
 */
#include "features/documents/pdfmergesplit/PDFSplitSelectionCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"
#include "shared/pdf/PDFQuickChoiceButton.h"
#include "features/documents/pdfmergesplit/PDFSplitPageStrip.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolSurfaceCard.h"

// Creates the widgets from top to bottom. The labels whose text depends on the model start empty
// and are filled by the refresh() at the end.
PDFSplitSelectionCard::PDFSplitSelectionCard(PDFMergeSplitModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("pdf-merge-split-pages"));
    const QColor blue = AppTheme::controlBlue();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ToolSurfaceCard(blue, this);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("pdf-merge.visual-split.title")),
        ComponentFont::headline(), AppTheme::ink(), card));
    header->addStretch(1);
    m_header = plainTextLabel(QString(), ComponentFont::footnote(QFont::Medium), AppTheme::mutedInk(), card);
    m_header->setWordWrap(false);
    m_header->setObjectName(QStringLiteral("pdf-merge-selected-count"));
    header->addWidget(m_header);
    column->addLayout(header);

    // The quick choices scroll sideways when the card is narrow.
    auto *choices = new QWidget;
    auto *row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(quickSelectButton(QStringLiteral("pdf-merge-choose-each"), QStringLiteral("pdf-merge.choose.each"),
        [this] { m_model.chooseEachPage(); }));
    row->addWidget(quickSelectButton(QStringLiteral("pdf-merge-choose-every-2"),
        QStringLiteral("pdf-merge.choose.every-2"), [this] { m_model.chooseEvery(2); }));
    // Kept in a member, unlike the other quick choices, because refresh() hides it for short
    // documents.
    m_everyFive = quickSelectButton(QStringLiteral("pdf-merge-choose-every-5"),
        QStringLiteral("pdf-merge.choose.every-5"), [this] { m_model.chooseEvery(5); });
    row->addWidget(m_everyFive);
    row->addWidget(quickSelectButton(QStringLiteral("pdf-merge-choose-odd"), QStringLiteral("pdf-merge.choose.odd"),
        [this] { m_model.chooseOdd(); }));
    row->addWidget(quickSelectButton(QStringLiteral("pdf-merge-choose-even"), QStringLiteral("pdf-merge.choose.even"),
        [this] { m_model.chooseEven(); }));
    row->addWidget(quickSelectButton(QStringLiteral("pdf-merge-choose-all"), QStringLiteral("pdf-merge.choose.all"),
        [this] { m_model.chooseAllAsOne(); }));
    row->addWidget(quickSelectButton(QStringLiteral("pdf-merge-choose-none"), QStringLiteral("pdf-merge.choose.none"),
        [this] { m_model.chooseNone(); }));
    row->addStretch(1);
    column->addWidget(pdfQuickChoiceStrip(choices, card));

    m_strip = new PDFSplitPageStrip(m_model, card);
    column->addWidget(m_strip);

    auto *field = new QVBoxLayout;
    field->setSpacing(6);
    field->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("pdf-merge.range-field.title")),
        ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), card));
    m_field = new QLineEdit(card);
    m_field->setObjectName(QStringLiteral("pdf-merge-range-field"));
    m_field->setAccessibleName(AppLocalization::string(QStringLiteral("pdf-merge.range-field.title")));
    m_field->setPlaceholderText(AppLocalization::string(QStringLiteral("pdf-merge.range-field.placeholder")));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: %1; border: 1px solid %2;"
                                          " border-radius: 12px; padding: 12px; }")
                               .arg(AppTheme::ink().name(), AppTheme::rgba(blue, 38)));
    // Each edit goes to the model as typed, even when it doesn't parse; refresh() decides later
    // whether to show the validation line.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) { m_model.setRangesText(text); });
    field->addWidget(m_field);
    m_validation = plainTextLabel(QString(), ComponentFont::footnote(), QColor(255, 59, 48), card);
    m_validation->setObjectName(QStringLiteral("pdf-merge-range-validation"));
    field->addWidget(m_validation);
    column->addLayout(field);
    // Has to stay last: refresh() uses the header, the five-page button, the field, the validation
    // label and the strip without null checks.
    refresh();
}

// The button is made without a parent here; adding it to the row layout gives it to the choices
// widget. The action is moved into the connection and lives as long as that does.
QPushButton *PDFSplitSelectionCard::quickSelectButton(
    const QString &objectName, const QString &key, std::function<void()> action)
{
    auto *button = pdfQuickChoiceButton(objectName, AppLocalization::string(key));
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

void PDFSplitSelectionCard::refresh()
{
    const int pageCount = m_model.splitPageCount();
    // The page count picks the plural form, while the arguments are the picked pages first and the
    // total second, such as 3 and 10.
    m_header->setText(AppLocalization::plural(QStringLiteral("pdf-merge.selected-count.format"), pageCount,
        {qlonglong(m_model.selectedPages().size()), qlonglong(pageCount)}));
    // With 4 pages the button is hidden, with 5 it appears.
    m_everyFive->setVisible(pageCount >= 5);
    // Setting the text moves the cursor to the end, so the field is left alone while it already
    // holds the model's text, as it does during typing.
    if (m_field->text() != m_model.rangesText()) {
        // Without the blocker, setText() would emit textChanged and send the model's own text back
        // to it as if the user had typed it.
        const QSignalBlocker blocker(m_field);
        m_field->setText(m_model.rangesText());
    }
    // A blank field isn't an error: only text with something other than spaces in it can be
    // rejected.
    const bool rejected = !m_model.rangesText().trimmed().isEmpty() && !m_model.hasValidSplitRanges();
    m_validation->setText(rejected
            ? AppLocalization::format(QStringLiteral("pdf-merge.range-validation.format"), {qlonglong(pageCount)})
            : QString());
    // Hiding the label, rather than only emptying it, also gives its space in the column back.
    m_validation->setVisible(rejected);
    m_strip->pages()->refresh();
}

#include "moc_PDFSplitSelectionCard.cpp"
