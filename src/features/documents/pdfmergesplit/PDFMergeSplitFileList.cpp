#include "features/documents/pdfmergesplit/PDFMergeSplitFileList.h"

#include <QApplication>
#include <algorithm>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

const QColor clearRed(255, 59, 48);

QPushButton *textButton(const QString &objectName, const QString &key, const QString &symbol, const QColor &color,
    const QFont &font, QWidget *parent)
{
    const QString title = AppLocalization::string(key);
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font);
    if (!symbol.isEmpty())
        button->setIcon(QIcon(SystemSymbols::tinted(symbol, 14, color, parent->devicePixelRatioF())));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }").arg(color.name()));
    return button;
}

} // namespace

PDFMergeSplitFileList::PDFMergeSplitFileList(PDFMergeSplitModel &model, std::function<void()> addFiles, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("pdf-merge-file-list"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ToolSurfaceCard(AppTheme::controlBlue(), this);
    card->setContentPadding(0);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);

    m_header = new QWidget(card);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(16, 14, 16, 0);
    m_count = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), m_header);
    m_count->setObjectName(QStringLiteral("pdf-merge-file-count"));
    m_count->setWordWrap(false);
    header->addWidget(m_count);
    header->addStretch(1);
    auto *add = textButton(QStringLiteral("pdf-merge-add-files"), QStringLiteral("pdf-merge.add-files"),
        QStringLiteral("plus.circle"), AppTheme::controlBlue(), ComponentFont::footnote(QFont::DemiBold), m_header);
    connect(add, &QPushButton::clicked, this, [addFiles = std::move(addFiles)] { addFiles(); });
    header->addWidget(add);
    auto *clear = textButton(QStringLiteral("pdf-merge-clear-files"), QStringLiteral("pdf-merge.clear-files"),
        QString(), clearRed, ComponentFont::footnote(QFont::Medium), m_header);
    connect(clear, &QPushButton::clicked, this, [this] { m_model.clearFiles(); });
    header->addWidget(clear);
    column->addWidget(m_header);

    m_rows = new QWidget(card);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 6);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rows);
    refresh();
}

QWidget *PDFMergeSplitFileList::row(int index, int count, bool merge)
{
    const PDFMergeSplitSource &file = m_model.files().at(index);
    auto *line = new QWidget(m_rows);
    line->setObjectName(QStringLiteral("pdf-merge-file-row-%1").arg(index));
    line->setProperty("filePath", file.path);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    // A file that does not open says why in place of its page count.
    const bool unreadable = file.openError.has_value();
    auto *icon = new QLabel(line);
    icon->setPixmap(unreadable
            ? SystemSymbols::tinted(QStringLiteral("exclamationmark.triangle.fill"), 20, clearRed, devicePixelRatioF())
            : SystemSymbols::tinted(QStringLiteral("doc.fill"), 20, AppTheme::controlBlue(), devicePixelRatioF()));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new LineLimitedLabel(file.name, 1, line);
    name->setObjectName(QStringLiteral("pdf-merge-file-name"));
    name->setFont(ComponentFont::subheadline(QFont::Medium));
    texts->addWidget(name);
    auto *pages = unreadable
        ? plainTextLabel(file.openError->errorDescription(), ComponentFont::sized(11), clearRed, line)
        : plainTextLabel(AppLocalization::format(
                             QStringLiteral("result.page-count.format"), {qlonglong(std::max(0, file.pageCount))}),
            ComponentFont::sized(11), AppTheme::mutedInk(), line);
    pages->setObjectName(
        unreadable ? QStringLiteral("pdf-merge-file-unreadable") : QStringLiteral("pdf-merge-file-pages"));
    texts->addWidget(pages);
    layout->addLayout(texts, 1);
    if (merge) {
        if (index > 0) {
            auto *up = ToolButtonStyle::symbolOnly(QStringLiteral("pdf-merge-move-up"), QStringLiteral("arrow.up"),
                AppLocalization::string(QStringLiteral("pdf-merge.move-up")), AppTheme::controlBlue(), line);
            connect(up, &QPushButton::clicked, this, [this, index] { m_model.moveUp(index); });
            layout->addWidget(up);
        }
        if (index + 1 < count) {
            auto *down
                = ToolButtonStyle::symbolOnly(QStringLiteral("pdf-merge-move-down"), QStringLiteral("arrow.down"),
                    AppLocalization::string(QStringLiteral("pdf-merge.move-down")), AppTheme::controlBlue(), line);
            connect(down, &QPushButton::clicked, this, [this, index] { m_model.moveDown(index); });
            layout->addWidget(down);
        }
        auto *remove = ToolButtonStyle::symbolOnly(QStringLiteral("pdf-merge-remove"), QStringLiteral("trash"),
            AppLocalization::string(QStringLiteral("pdf-merge.remove")), AppTheme::mutedInk(), line);
        connect(remove, &QPushButton::clicked, this, [this, index] { m_model.removeFile(index); });
        layout->addWidget(remove);
        // A screen reader hears which file a row's buttons act on.
        for (QPushButton *button : line->findChildren<QPushButton *>())
            button->setAccessibleDescription(file.name);
    }
    return line;
}

void PDFMergeSplitFileList::refresh()
{
    const bool merge = m_model.mode() == PDFMergeSplitModel::Mode::merge;
    const int count = int(m_model.files().size());
    m_header->setVisible(merge);
    m_count->setText(AppLocalization::plural(QStringLiteral("pdf-merge.files-count.format"), count));
    QStringList shown {merge ? QStringLiteral("merge") : QStringLiteral("split")};
    for (const PDFMergeSplitSource &file : m_model.files())
        shown += file.path;
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The focused row button is found again on the new rows: the same button of the same file,
    // else the next button of its row, else the row that took its place.
    QString focusedFile;
    QString focusedButton;
    int focusedRow = -1;
    if (QWidget *focused = QApplication::focusWidget(); focused && m_rows->isAncestorOf(focused)) {
        focusedButton = focused->objectName();
        for (int index = 0; index < m_rowsLayout->count(); ++index) {
            QWidget *line = m_rowsLayout->itemAt(index)->widget();
            if (line && line->isAncestorOf(focused)) {
                focusedFile = line->property("filePath").toString();
                focusedRow = index;
            }
        }
    }
    // A button may be sending the signal that led here: its row goes once control returns.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget *focusRow = nullptr;
    for (int index = 0; index < count; ++index) {
        QWidget *line = row(index, count, merge);
        m_rowsLayout->addWidget(line);
        line->show();
        if (focusedRow >= 0 && m_model.files().at(index).path == focusedFile)
            focusRow = line;
    }
    if (focusedRow >= 0 && !focusRow && count > 0)
        focusRow = m_rowsLayout->itemAt(std::min(focusedRow, count - 1))->widget();
    if (focusRow)
        refocus(focusRow, focusedButton);
}

void PDFMergeSplitFileList::refocus(QWidget *line, const QString &buttonName)
{
    const QList<QPushButton *> buttons = line->findChildren<QPushButton *>();
    if (buttons.isEmpty())
        return;
    // The row's buttons in their order: the same one, else the one after it, else the last.
    static const QStringList order {
        QStringLiteral("pdf-merge-move-up"), QStringLiteral("pdf-merge-move-down"), QStringLiteral("pdf-merge-remove")};
    for (qsizetype at = std::max<qsizetype>(0, order.indexOf(buttonName)); at < order.size(); ++at) {
        for (QPushButton *button : buttons) {
            if (button->objectName() == order.at(at)) {
                button->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    buttons.constLast()->setFocus(Qt::OtherFocusReason);
}

#include "moc_PDFMergeSplitFileList.cpp"
