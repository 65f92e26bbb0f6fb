/*
 * Lays out a scrolling screen and keeps it in step with its state object, which holds the data.
 * User input goes out as calls such as selectFile(), selectSample() or convert(), and the answer
 * comes back as a signal. On changed() the cards between the choose button and the result are
 * discarded and built again from the state, so they keep nothing of their own between changes. On
 * loadingStarted() just the wait and the result are refreshed. The result card sits in a separate
 * layout, where it outlasts a rebuild as long as its path stays the same.
 */
#include "features/conversion/textencoding/TextEncodingConverterView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/FileDialogs.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor cardAccent()
{
    return AppTheme::accent(ToolCategory::conversion);
}

QFont caption(QFont::Weight weight = QFont::Normal)
{
    return ComponentFont::sized(10, weight);
}

// Takes the typeface from the system's fixed-pitch font and only the point size from
// ComponentFont::sized(), so a number of points means the same here as in caption().
QFont monospaced(qreal points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(ComponentFont::sized(points).pointSizeF());
    return font;
}

// One sample card: the encoding's name, a badge when it reads as Chinese, and the sample.
class SampleCard final : public QPushButton
{
public:
    // Selection is fixed when the card is built: there is no setter, and a new choice shows
    // because rebuild() makes new cards. The size is fixed too, so the name and the sample are cut
    // to fit instead of stretching the card.
    SampleCard(const EncodingSample &sample, bool selected, QWidget *parent)
        : QPushButton(parent)
        , m_selected(selected)
    {
        setObjectName(QStringLiteral("text-encoding-sample"));
        setProperty("encoding", SupportedEncodings::rawValue(sample.encoding));
        // Assistive tools get the full title, since the visible name may be shortened below.
        setAccessibleName(SupportedEncodings::title(sample.encoding));
        setFixedSize(170, 95);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(6);
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        auto *name
            = plainTextLabel(QString(), caption(QFont::Bold), selected ? AppTheme::teal() : AppTheme::ink(), this);
        name->setObjectName(QStringLiteral("text-encoding-sample-name"));
        name->setWordWrap(false);
        row->addWidget(name, 1);
        // Width left for the name: 170 less two margins of 10 is 150. A badge takes its own width
        // and one gap, so a badge 60 wide leaves 150 - (60 + 4) = 86. These numbers repeat
        // setFixedSize() and setContentsMargins() above and have to change with them.
        int room = 170 - 2 * 10;
        if (sample.isLikelyValid) {
            auto *badge = new QLabel(AppLocalization::string("text-encoding.recommended"), this);
            badge->setObjectName(QStringLiteral("text-encoding-badge"));
            QFont font = ComponentFont::sized(9);
            font.setBold(true);
            badge->setFont(font);
            badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 7px; padding: 2px 4px;")
                                     .arg(AppTheme::teal().name()));
            row->addWidget(badge);
            room -= badge->sizeHint().width() + row->spacing();
        }
        // One line: a long name ends in an ellipsis before the badge.
        name->setText(name->fontMetrics().elidedText(SupportedEncodings::title(sample.encoding), Qt::ElideRight, room));
        layout->addLayout(row);
        auto *body = plainTextLabel(
            sample.sampleText, monospaced(9.5), selected ? AppTheme::ink() : AppTheme::mutedInk(), this);
        body->setObjectName(QStringLiteral("text-encoding-sample-text"));
        // Three lines at most, whatever the length of the sample, because the card cannot grow.
        body->setMaximumHeight(body->fontMetrics().lineSpacing() * 3);
        body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(body);
        layout->addStretch(1);
        // The labels cover much of the button; making them transparent to the mouse sends hover
        // and clicks to the card itself. This has to follow the creation of the last child,
        // because findChildren() returns only those that exist by then.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool isSelected() const { return m_selected; }

protected:
    // Replaces the push button's own painting, so the look follows from m_selected alone: a faint
    // teal fill with an outline, or mostly opaque white without one.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset is half the 1.5 pen: a stroke centred 0.75 inside the edge covers 0 to 1.5, so
        // the widget's border does not clip it.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
        QColor fill = m_selected ? AppTheme::teal() : QColor(Qt::white);
        fill.setAlphaF(m_selected ? 0.12f : 0.8f);
        painter.fillPath(shape, fill);
        if (m_selected)
            painter.strokePath(shape, QPen(AppTheme::teal(), 1.5));
    }

private:
    bool m_selected;
};

} // namespace

// The state has to exist before m_error, which is initialised from m_state->errors(); the order of
// the two declarations in the class ensures that. The state is also a child of this widget and is
// deleted with it.
TextEncodingConverterView::TextEncodingConverterView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new TextEncodingConverterState(history, this))
{
    setObjectName(QStringLiteral("text-encoding-screen"));
    setWindowTitle(AppLocalization::string("text-encoding.title"));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 100}, 20, QStringLiteral("text-encoding-content"));
    column->addWidget(
        new ToolScreenHero(QStringLiteral("text-encoding.title"), QStringLiteral("text-encoding.subtitle"),
            QStringLiteral("doc.plaintext"), ToolCategory::conversion, std::nullopt, content));
    m_chooseButton = new PrimaryToolActionButton(
        QStringLiteral("text-encoding.choose-file"), QStringLiteral("doc.text"), AppTheme::teal(),
        [this] { showFileDialog(); }, content);
    m_chooseButton->setObjectName(QStringLiteral("text-encoding-choose"));
    column->addWidget(m_chooseButton);
    // Two layouts below the button: rebuild() empties m_sections, while m_resultHost is changed
    // only by refreshResult(). In a single layout the result card would be thrown away at each
    // change.
    m_sections = ToolScreenCanvas::addSections(column, 20);
    m_sectionsHost = m_sections->parentWidget();
    m_resultHost = ToolScreenCanvas::addSections(column, 0);
    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);
    // There is no rebuild here: the cards already on screen stay in place during the wait, until
    // changed() replaces them. Only the result of the earlier file is taken away at once.
    connect(m_state, &TextEncodingConverterState::loadingStarted, this, [this] {
        refreshWaiting();
        refreshResult();
    });
    connect(m_state, &TextEncodingConverterState::changed, this, [this] {
        refreshWaiting();
        rebuild();
    });
    // No signal has come yet, so the first layout is made by a direct call. Without a file it adds
    // no cards below the choose button.
    rebuild();
}

TextEncodingConverterView::~TextEncodingConverterView() = default;

void TextEncodingConverterView::showFileDialog()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("text-encoding.choose-file");
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The second callback is treated as a cancel, so it clears an error left from before instead
    // of raising one.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_state->selectFile(path); }, [this] { importerFailed(true); });
}

// The raised error carries an empty path, since no file was obtained that it could name.
void TextEncodingConverterView::importerFailed(bool cancelled)
{
    if (cancelled)
        m_state->errors().clear();
    else
        m_state->errors().raise(ProcessingError::unreadableFile(QString()));
}

// Reading samples and converting share one wait, which ends only when neither is under way.
void TextEncodingConverterView::refreshWaiting()
{
    m_waitHost->toolWaiting(m_state->isProcessing() || m_state->isLoading());
}

// Starts from an empty m_sections instead of patching widgets, so a pointer to a card or to
// anything inside it must not be kept across a call. The choose button lies outside that layout
// and only has its title changed.
void TextEncodingConverterView::rebuild()
{
    m_chooseButton->setTitle(
        m_state->fileURL() ? QStringLiteral("file-tools.choose-another") : QStringLiteral("text-encoding.choose-file"));
    ToolScreenCanvas::discardSections(m_sections);
    // This check is also what allows buildFileCard() to dereference fileURL().
    if (m_state->fileURL() && !m_state->isLoading()) {
        m_sections->addWidget(buildFileCard());
        // A file without a byte has no samples; the section would then be a heading over a bare
        // strip.
        if (!m_state->samples().isEmpty())
            m_sections->addWidget(buildComparisonSection());
        m_sections->addWidget(buildControls());
        m_sections->addWidget(buildPreviewCard());
        auto *convertButton = new PrimaryToolActionButton(
            m_state->isProcessing() ? AppLocalization::string("text-encoding.converting")
                                    : AppLocalization::format(QStringLiteral("text-encoding.export"),
                                        {SupportedEncodings::title(m_state->targetEncoding())}),
            QStringLiteral("arrow.triangle.2.circlepath"), AppTheme::teal(), [this] { m_state->convert(); },
            m_sectionsHost);
        convertButton->setObjectName(QStringLiteral("text-encoding-convert"));
        // Disabled in the two cases in which convert() ignores a call although a file is chosen.
        convertButton->setActionDisabled(m_state->isProcessing() || m_state->isFileEmpty());
        m_sections->addWidget(convertButton);
    }
    refreshResult();
}

// Call it only with a file chosen: fileURL() is dereferenced without a check. Just the last part
// of the path is shown, not the folder.
QWidget *TextEncodingConverterView::buildFileCard()
{
    auto *card = new ToolSurfaceCard(cardAccent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("text-encoding-file-card"));
    card->contentLayout()->setSpacing(6);
    card->contentLayout()->addWidget(symbolLabel(QStringLiteral("doc.fill"),
        AppLocalization::string("file-tools.selected-file"), ComponentFont::headline(), cardAccent(), card));
    auto *name = plainTextLabel(
        QFileInfo(*m_state->fileURL()).fileName(), ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card);
    name->setObjectName(QStringLiteral("text-encoding-file-name"));
    card->contentLayout()->addWidget(name);
    return card;
}

// Builds one card per sample in a strip that scrolls sideways. The card whose encoding equals the
// source is drawn as selected; if the source was set from the menu to an encoding without a
// sample, none is.
QWidget *TextEncodingConverterView::buildComparisonSection()
{
    auto *card = new ToolSurfaceCard(cardAccent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("text-encoding-comparison"));
    card->contentLayout()->setSpacing(10);
    QFont heading = ComponentFont::subheadline(QFont::Bold);
    card->contentLayout()->addWidget(symbolLabel(QStringLiteral("square.grid.2x2"),
        AppLocalization::string("text-encoding.comparison"), heading, cardAccent(), card));
    auto *strip = new QScrollArea(card);
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent because setWidget() takes ownership. The layout has to be in place
    // before that call, or the scroll area would not show the row.
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 2, 0, 2);
    rowLayout->setSpacing(12);
    for (const EncodingSample &sample : m_state->samples()) {
        auto *sampleCard = new SampleCard(sample, sample.encoding == m_state->sourceEncoding(), row);
        // Copied so that the click handler holds a value of its own and not a reference to the
        // loop's sample.
        const SupportedEncoding encoding = sample.encoding;
        connect(sampleCard, &QPushButton::clicked, this, [this, encoding] { m_state->selectSample(encoding); });
        rowLayout->addWidget(sampleCard);
    }
    rowLayout->addStretch(1);
    strip->setWidget(row);
    // Card height, plus the row's margins of 2 above and below, plus the horizontal bar: with a
    // bar of 15 that is 95 + 4 + 15 = 114. Without room for the bar it would cover the foot of the
    // cards, and vertical scrolling is switched off. Five cards need 5 * 170 + 4 * 12 = 898
    // across, so the bar does appear in narrow windows.
    strip->setFixedHeight(95 + 4 + strip->horizontalScrollBar()->sizeHint().height());
    card->contentLayout()->addWidget(strip);
    return card;
}

// Source and target are offered differently: a menu over all supported encodings for the source,
// and three joined buttons for the target. Both only report a choice to the state; the rebuild
// that follows shows it.
QWidget *TextEncodingConverterView::buildControls()
{
    auto *card = new ToolSurfaceCard(cardAccent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("text-encoding-controls"));
    auto *layout = card->contentLayout();
    layout->setSpacing(14);
    layout->addWidget(plainTextLabel(
        AppLocalization::string("text-encoding.settings"), ComponentFont::headline(), AppTheme::ink(), card));

    auto *sourceBlock = new QVBoxLayout;
    sourceBlock->setSpacing(6);
    sourceBlock->addWidget(
        plainTextLabel(AppLocalization::string("text-encoding.source"), caption(), AppTheme::mutedInk(), card));
    auto *source = new QComboBox(card);
    source->setObjectName(QStringLiteral("text-encoding-source"));
    source->setAccessibleName(AppLocalization::string("text-encoding.source"));
    // One list fills the menu, finds the current row and, copied into the handler, turns a row
    // number back into an encoding, so the three always agree on the order.
    const auto all = SupportedEncodings::allCases();
    for (const SupportedEncoding encoding : all)
        source->addItem(SupportedEncodings::title(encoding));
    source->setCurrentIndex(int(all.indexOf(m_state->sourceEncoding())));
    // The activated signal comes from a choice by the user and not from setCurrentIndex() above,
    // so building the menu does not set the source again.
    connect(source, &QComboBox::activated, this, [this, all](int index) {
        // Rebuilding replaces the menu: do it once the menu's own signal has returned.
        QMetaObject::invokeMethod(
            this, [this, encoding = all.value(index)] { m_state->setSourceEncoding(encoding); }, Qt::QueuedConnection);
    });
    sourceBlock->addWidget(source, 0, Qt::AlignLeft);
    layout->addLayout(sourceBlock);

    auto *targetBlock = new QVBoxLayout;
    targetBlock->setSpacing(6);
    targetBlock->addWidget(
        plainTextLabel(AppLocalization::string("text-encoding.target-caption"), caption(), AppTheme::mutedInk(), card));
    auto *segments = new QWidget(card);
    segments->setObjectName(QStringLiteral("text-encoding-target"));
    segments->setAccessibleName(AppLocalization::string("text-encoding.target"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the others.
    auto *group = new QButtonGroup(segments);
    for (const SupportedEncoding encoding :
        {SupportedEncoding::utf8, SupportedEncoding::gb18030, SupportedEncoding::big5}) {
        auto *segment = new QPushButton(SupportedEncodings::title(encoding), segments);
        segment->setObjectName(QStringLiteral("text-encoding-target-segment"));
        segment->setCheckable(true);
        AccessibleClick::route(segment);
        segment->setChecked(encoding == m_state->targetEncoding());
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { padding: 5px 14px; border: 1px solid %1; background: white; }"
                           "QPushButton:checked { background: %1; color: white; }")
                .arg(AppTheme::teal().name()));
        group->addButton(segment);
        // The clicked signal is used and not toggled, which would also fire for the segment that
        // the group unchecks. The call is queued for the same reason as in the source menu: the
        // rebuild discards the segment that is still sending its signal.
        connect(segment, &QPushButton::clicked, this, [this, encoding] {
            QMetaObject::invokeMethod(
                this, [this, encoding] { m_state->setTargetEncoding(encoding); }, Qt::QueuedConnection);
        });
        segmentRow->addWidget(segment);
    }
    segmentRow->addStretch(1);
    targetBlock->addWidget(segments);
    layout->addLayout(targetBlock);
    return card;
}

// Returns early with a message in place of the text area when there is no preview text.
QWidget *TextEncodingConverterView::buildPreviewCard()
{
    auto *card = new ToolSurfaceCard(cardAccent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("text-encoding-preview-card"));
    auto *layout = card->contentLayout();
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(symbolLabel(QStringLiteral("eye"), AppLocalization::string("text-encoding.preview"),
        ComponentFont::headline(), AppTheme::ink(), card));
    header->addStretch(1);
    header->addWidget(
        plainTextLabel(AppLocalization::string("text-encoding.preview-limit"), caption(), AppTheme::mutedInk(), card));
    layout->addLayout(header);
    // Empty text has two causes, told apart by isFileEmpty(): a file with nothing in it, or bytes
    // that gave no text in the chosen source encoding.
    if (m_state->previewText().isEmpty()) {
        auto *message
            = plainTextLabel(AppLocalization::string(m_state->isFileEmpty() ? "text-encoding.preview-empty"
                                                                            : "text-encoding.preview-unreadable"),
                ComponentFont::footnote(), AppTheme::mutedInk(), card);
        message->setObjectName(QStringLiteral("text-encoding-preview-unreadable"));
        message->setContentsMargins(0, 8, 0, 8);
        layout->addWidget(message);
        return card;
    }
    auto *area = new QScrollArea(card);
    area->setFocusPolicy(Qt::NoFocus);
    area->setObjectName(QStringLiteral("text-encoding-preview-area"));
    area->setWidgetResizable(true);
    area->setMaximumHeight(180);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: rgba(255,255,255,0.8); border-radius: 10px; }"
                                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    // No parent is given because setWidget() below hands the label to the scroll area.
    auto *preview = plainTextLabel(m_state->previewText(), monospaced(10), AppTheme::ink(), nullptr);
    preview->setObjectName(QStringLiteral("text-encoding-preview"));
    preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    preview->setContentsMargins(10, 10, 10, 10);
    area->setWidget(preview);
    layout->addWidget(area);
    return card;
}

// Brings the card in line with resultURL() in three cases: no result removes the card, the same
// path keeps it untouched, and another path replaces it. Keeping it matters because rebuild() ends
// here after changes that have nothing to do with the result.
void TextEncodingConverterView::refreshResult()
{
    // The layout holds one card at most, so looking at the first item is enough.
    auto *card
        = m_resultHost->count() > 0 ? qobject_cast<ProcessingResultCard *>(m_resultHost->itemAt(0)->widget()) : nullptr;
    if (card && (!m_state->resultURL() || card->paths() != QStringList {*m_state->resultURL()})) {
        // Taking the card out of the layout leaves it visible in its parent, hence hide().
        // Deletion is deferred so that a handler of the card still on the call stack can return
        // first.
        m_resultHost->removeWidget(card);
        card->hide();
        card->deleteLater();
        card = nullptr;
    }
    if (!m_state->resultURL() || card)
        return;
    // The card's callback runs the conversion again with the encodings set at that moment, not
    // with those that produced this result.
    card = new ProcessingResultCard(
        {*m_state->resultURL()}, AppLocalization::string("text-encoding.done"), std::nullopt,
        [this] { m_state->convert(); }, {}, m_resultHost->parentWidget());
    card->setObjectName(QStringLiteral("text-encoding-result"));
    m_resultHost->addWidget(card);
}

#include "moc_TextEncodingConverterView.cpp"
