/*
 * Lays out the PDF compression screen and keeps it in step with a PDFCompressionState that it
 * owns. User actions and incoming files go to the state, and its signals come back: a general
 * change rewrites the fixed widgets, a changed result replaces the result section, and a ready
 * result is scrolled into view. Files arrive from the picker, the recent files sheet, the handoff
 * from elsewhere in the application and the import inbox, and each route ends in one of the
 * state's import methods. The fixed widgets are built once, while the result section is thrown
 * away and rebuilt.
 */
#include "features/documents/pdfcompression/PDFCompressionView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdfcompression/PDFCompressionOptionsCard.h"
#include "features/documents/pdfcompression/PDFCompressionSavingsCard.h"
#include "features/documents/pdfcompression/PDFCompressionState.h"
#include "features/documents/pdfcompression/PDFCompressionWidgets.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/ImportFromRecentButton.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/RecentFilesImportSheet.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

using AppTheme::rgba;
using PDFCompressionWidgets::plainLabel;
using PDFCompressionWidgets::symbolRow;

namespace {

QColor documentsAccent()
{
    return AppTheme::accent(ToolCategory::documents);
}

QString formattedBytes(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

} // namespace

// Builds the column from top to bottom, then connects the state, and calls refresh() last because
// that writes to nearly every widget made here. With no input yet, this first refresh hides the
// input section, leaving the hero and the import buttons. Without an `inbox` the shared one is
// used.
PDFCompressionView::PDFCompressionView(ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox)
    : QWidget(parent)
    , m_history(history)
    , m_state(new PDFCompressionState(history, this))
{
    setObjectName(QStringLiteral("pdf-compression-view"));
    setWindowTitle(AppLocalization::string(QStringLiteral("PDF 压缩")));
    const auto [content, column] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16);

    column->addWidget(new ToolScreenHero(AppLocalization::string(QStringLiteral("缩小 PDF 体积")),
        AppLocalization::string(QStringLiteral("仅在本机重新渲染页面，方便分享与存储。")),
        QStringLiteral("arrow.down.right.and.arrow.up.left"), ToolCategory::documents, std::nullopt, content));

    m_importButton = new DocumentImportActionButton(
        AppLocalization::string(QStringLiteral("pdf-compression.select-pdf")), QStringLiteral("doc.badge.plus"),
        [this] { showImporter(); }, content);
    column->addWidget(m_importButton);
    auto *recent = new ImportFromRecentButton(documentsAccent(), content);
    connect(recent, &QPushButton::clicked, this, &PDFCompressionView::showRecentImport);
    column->addWidget(recent);

    m_inputSection = new QWidget(content);
    auto *input = ToolScreenCanvas::section(m_inputSection, 16);
    input->addWidget(buildFileCard(m_inputSection));
    m_options = new PDFCompressionOptionsCard(m_state->compressionLevel(), m_inputSection);
    // The card sends the chosen level straight to the state, and the state's changed signal brings
    // it back through refresh(), so the state stays the one place that decides the level.
    connect(m_options, &PDFCompressionOptionsCard::levelChosen, m_state, &PDFCompressionState::setCompressionLevel);
    input->addWidget(m_options);
    input->addWidget(buildLossyNotice(m_inputSection));
    m_progressCard = buildProgressCard(m_inputSection);
    input->addWidget(m_progressCard);
    const QString runSymbol = QStringLiteral("arrow.down.right.and.arrow.up.left");
    m_runButton = new PrimaryToolActionButton(
        AppLocalization::string(QStringLiteral("pdf-compression.compress")), runSymbol, AppTheme::teal(),
        [this] { m_state->startCompression(); }, m_inputSection);
    m_runButton->setObjectName(QStringLiteral("pdf-compression-run"));
    input->addWidget(m_runButton);
    column->addWidget(m_inputSection);

    // An empty slot that keeps the result's place between the input section and the closing
    // stretch; rebuildResultSection() fills it, so the rest of the column need not be touched.
    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultLayout);
    column->addStretch(1);

    // Kept because revealResult() needs the scroll area's content, viewport and bar to work out
    // how far to scroll.
    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setObjectName(QStringLiteral("pdf-compression-scroll"));
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    m_inboxConsumer = new MacFileImportInboxConsumer(
        QString::fromLatin1(toolID), [this](const QStringList &paths) { m_state->importFirstPDF(paths); },
        inbox ? *inbox : MacFileImportInbox::shared(), this);

    // refresh() runs for each page reported, so the costly rebuilding of the result hangs on its
    // own signal. On success resultChanged and resultReady both come before the final changed,
    // while the state still counts as processing.
    connect(m_state, &PDFCompressionState::changed, this, &PDFCompressionView::refresh);
    connect(m_state, &PDFCompressionState::resultChanged, this, &PDFCompressionView::rebuildResultSection);
    connect(m_state, &PDFCompressionState::resultReady, this, &PDFCompressionView::revealResult);
    connect(&m_state->errors(), &ErrorChannel::changed, this, &PDFCompressionView::errorChanged);
    refresh();
}

PDFCompressionView::~PDFCompressionView() = default;

// Creates the labels empty; refresh() fills them once there is an input. The notice about several
// files starts hidden and is shown only while the state names a file taken out of several.
QWidget *PDFCompressionView::buildFileCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(documentsAccent(), parent);
    card->setObjectName(QStringLiteral("pdf-compression-selected-file"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(6);
    layout->addWidget(symbolRow(QStringLiteral("doc.fill"), AppLocalization::string(QStringLiteral("待压缩 PDF")),
        documentsAccent(), QStringLiteral("pdf-compression-file-caption"), card));
    m_fileName = plainLabel(QString(), card, false);
    m_fileName->setObjectName(QStringLiteral("pdf-compression-file-name"));
    m_fileName->setFont(ComponentFont::headline());
    // An unwrapped label normally asks for the full width of its text; this minimum lets a long
    // file name be cut off instead of widening the whole screen. The full path is in the tooltip.
    m_fileName->setMinimumWidth(1);
    layout->addWidget(m_fileName);
    m_fileSize = plainLabel(QString(), card);
    m_fileSize->setObjectName(QStringLiteral("pdf-compression-original-size"));
    m_fileSize->setFont(ComponentFont::footnote());
    QPalette muted = m_fileSize->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_fileSize->setPalette(muted);
    layout->addWidget(m_fileSize);
    m_singleFileNotice = symbolRow(QStringLiteral("info.circle"), QString(), AppTheme::mutedInk(),
        QStringLiteral("pdf-compression-single-file-notice"), card);
    // The row is shown and hidden as a whole, but its text changes with the file name, so the
    // label inside is looked up by the name passed to symbolRow().
    m_singleFileText = m_singleFileNotice->findChild<QLabel *>(QStringLiteral("pdf-compression-single-file-notice"));
    m_singleFileNotice->hide();
    layout->addWidget(m_singleFileNotice);
    return card;
}

QWidget *PDFCompressionView::buildLossyNotice(QWidget *parent)
{
    auto *notice = new QFrame(parent);
    notice->setObjectName(QStringLiteral("pdf-compression-lossy-notice"));
    // The selector names this one frame, so the background and rounded corners do not spread to
    // the widgets inside it.
    notice->setStyleSheet(QStringLiteral("#pdf-compression-lossy-notice { background: %1; border-radius: 12px; }")
                              .arg(rgba(documentsAccent(), 26)));
    auto *layout = new QHBoxLayout(notice);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(symbolRow(QStringLiteral("exclamationmark.triangle.fill"),
        AppLocalization::string(QStringLiteral("pdf-compression.lossy-notice")), AppTheme::ink(),
        QStringLiteral("pdf-compression-lossy-text"), notice));
    return notice;
}

QWidget *PDFCompressionView::buildProgressCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->setObjectName(QStringLiteral("pdf-compression-progress"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->addWidget(plainLabel(AppLocalization::string(QStringLiteral("pdf.processing")), card, false));
    row->addStretch(1);
    m_pageProgress = plainLabel(QString(), card, false);
    m_pageProgress->setObjectName(QStringLiteral("pdf-compression-page-progress"));
    // Fixed-width digits keep the count from jittering as pages go by; the label's own point size
    // is carried over so that it still matches the text beside it.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(m_pageProgress->font().pointSizeF());
    m_pageProgress->setFont(digits);
    row->addWidget(m_pageProgress);
    layout->addLayout(row);
    m_progressBar = new QProgressBar(card);
    m_progressBar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
    m_progressBar->setObjectName(QStringLiteral("pdf-compression-progress-bar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(6);
    layout->addWidget(m_progressBar);
    return card;
}

// Looks for handed-over input each time the screen is shown, not just the first time, so a screen
// that was hidden and comes back picks up a new file. The inbox consumer is active only between
// show and hide, which keeps a hidden screen from taking files.
void PDFCompressionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    consumeHandoff();
    m_inboxConsumer->setActive(true);
}

void PDFCompressionView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_inboxConsumer->setActive(false);
}

// The handoff is asked for under this tool's identifier. An empty list is dropped here because
// importFirstPDF() reads the first path without checking.
void PDFCompressionView::consumeHandoff()
{
    const std::optional<QStringList> paths = ToolInputHandoff::shared().consumeInput(QString::fromLatin1(toolID));
    if (paths && !paths->isEmpty())
        m_state->importFirstPDF(*paths);
}

void PDFCompressionView::showImporter()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("pdf-compression.select-pdf"));
    request.nameFilter = FileDialogs::pdfNameFilter;
    request.objectName = QStringLiteral("pdf-compression-importer");
    // A cancelled picker clears the error and shows nothing.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_state->importPDF(path); },
        [this] { m_state->errors().clear(); });
}

// Offers PDFs from the processing history. Every item handed back goes through importPDF(), which
// replaces the input, so of several readable files the last would stand and no single-file notice
// would appear.
void PDFCompressionView::showRecentImport()
{
    auto *sheet = new RecentFilesImportSheet(
        m_history, {QStringLiteral("pdf")}, false,
        [this](const QList<ProcessedItem> &items) {
            for (const ProcessedItem &item : items)
                m_state->importPDF(item.filePath);
        },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Does nothing without a result or while a preview is still held, so repeated clicks do not stack
// sheets. The sheet is given only the output path, not the original.
void PDFCompressionView::showPreview()
{
    if (!m_state->result() || m_preview)
        return;
    auto *sheet = new MacResultQuickLookSheet({m_state->result()->outputPath}, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_preview = sheet;
    sheet->open();
}

void PDFCompressionView::revealResult()
{
    // The result lies below the controls: scroll until its end, the sizes saved, is in view.
    QTimer::singleShot(0, this, [this] {
        // The result may have been dropped between the signal and this call, for instance by a new
        // level.
        if (!m_resultSection)
            return;
        // The scroll area sizes its content to the grown column and updates its range first.
        QEvent relayout(QEvent::LayoutRequest);
        // sendEvent() handles the event before it returns, so the position and the scroll range
        // read next already belong to the new layout.
        QCoreApplication::sendEvent(m_scroll, &relayout);
        const int bottom = m_resultSection->mapTo(m_scroll->widget(), QPoint(0, m_resultSection->height())).y();
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // Leaves a margin of 16 under the section and never scrolls back up. With the section
        // ending at 1200 in a viewport 700 high the target is 516: a bar at 300 moves there, one
        // at 600 stays. The bar itself limits the value to its range.
        bar->setValue(std::max(bar->value(), bottom + 16 - m_scroll->viewport()->height()));
    });
}

// Replaces the section as a whole, since its widgets differ between a smaller copy and one that is
// not smaller. Without a result it only removes the old section.
void PDFCompressionView::rebuildResultSection()
{
    if (m_resultSection) {
        // deleteLater() acts only once control is back in the event loop; hiding the section now
        // keeps the old and new ones from showing together until then.
        m_resultSection->hide();
        m_resultSection->deleteLater();
    }
    // Both pointers are cleared before the early return, so resultCard() and a pending
    // revealResult() see null and not a widget about to be deleted.
    m_resultSection = nullptr;
    m_resultCard = nullptr;
    if (!m_state->result())
        return;

    const PDFCompressionResult &result = *m_state->result();
    // Empty when the output is as large as the original or larger. An output of 1000 bytes from
    // 1000 thus gets the other title and the notice to keep the original, and no savings card; the
    // result card and the preview button appear either way.
    const std::optional<PDFCompressionSavings> savings
        = PDFCompressionSavings::of(result.originalSize, result.outputSize);
    auto *section = new QWidget(m_inputSection->parentWidget());
    section->setObjectName(QStringLiteral("pdf-compression-result"));
    auto *layout = ToolScreenCanvas::section(section, 12);

    const QString title = savings ? AppLocalization::string(QStringLiteral("pdf-compression.result-title"))
                                  : AppLocalization::string(QStringLiteral("pdf-compression.no-smaller-copy"));
    // The action given to the card starts a new run with the input and level the state holds at
    // that moment, not with those that made this result.
    m_resultCard = new ProcessingResultCard(
        {result.outputPath}, title, std::nullopt, [this] { m_state->startCompression(); }, {}, section);
    layout->addWidget(m_resultCard);

    const QString previewText = AppLocalization::string(QStringLiteral("查看压缩后画质效果"));
    auto *preview = new QPushButton(previewText, section);
    preview->setObjectName(QStringLiteral("pdf-compression-preview"));
    preview->setAccessibleName(previewText);
    preview->setIcon(QIcon(
        SystemSymbols::tinted(QStringLiteral("doc.text.magnifyingglass"), 16, AppTheme::teal(), devicePixelRatioF())));
    preview->setCursor(Qt::PointingHandCursor);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    preview->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 8px; }"
                       "QPushButton:hover { background: %2; border-radius: 10px; }")
            .arg(AppTheme::teal().name(), rgba(AppTheme::teal(), 20)));
    connect(preview, &QPushButton::clicked, this, &PDFCompressionView::showPreview);
    layout->addWidget(preview);

    if (savings) {
        layout->addWidget(new PDFCompressionSavingsCard(result.originalSize, result.outputSize, *savings, section));
    } else {
        auto *notice = new ToolSurfaceCard(AppTheme::teal(), section);
        notice->setObjectName(QStringLiteral("pdf-compression-keep-original"));
        notice->contentLayout()->addWidget(symbolRow(QStringLiteral("doc.badge.exclamationmark"),
            AppLocalization::string(QStringLiteral("pdf-compression.keep-original")), AppTheme::ink(),
            QStringLiteral("pdf-compression-keep-original-title"), notice));
        QLabel *hint = plainLabel(AppLocalization::string(QStringLiteral("pdf-compression.not-smaller-hint")), notice);
        QPalette muted = hint->palette();
        muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
        hint->setPalette(muted);
        notice->contentLayout()->addWidget(hint);
        layout->addWidget(notice);
    }
    m_resultLayout->addWidget(section);
    m_resultSection = section;
}

ProcessingResultCard *PDFCompressionView::resultCard() const
{
    return m_resultCard;
}

ProcessingErrorView *PDFCompressionView::errorView() const
{
    return m_error.view();
}

// Empty until a page count is known. The percentage is cut, not rounded: 3 of 7 pages is 42.86 and
// shows 42, and 199 of 200 shows 99, so 100 is not reached before the last page. The total picks
// the plural form.
QString PDFCompressionView::pageProgressText() const
{
    const int currentPage = m_state->currentProcessingPage();
    const int totalPages = m_state->totalProcessingPages();
    if (totalPages < 1)
        return {};
    const int percent = int(double(currentPage) / double(std::max(totalPages, 1)) * 100);
    return AppLocalization::plural(QStringLiteral("pdf.page-progress"), totalPages,
        {qlonglong(currentPage), qlonglong(totalPages), qlonglong(percent)});
}

// Writes the state into the fixed widgets from scratch and keeps nothing between calls, so it can
// run after any change and in any number. It must not change the state, whose changed signal would
// call it again.
void PDFCompressionView::refresh()
{
    const std::optional<QString> &inputPath = m_state->inputPath();
    const std::optional<qint64> &inputSize = m_state->inputSize();
    const bool hasInput = inputPath.has_value();
    m_importButton->setTitle(
        hasInput ? QStringLiteral("pdf-compression.replace-pdf") : QStringLiteral("pdf-compression.select-pdf"));
    m_inputSection->setVisible(hasInput);
    if (hasInput) {
        m_fileName->setText(QFileInfo(*inputPath).fileName());
        m_fileName->setToolTip(*inputPath);
    }
    m_fileSize->setVisible(inputSize.has_value());
    if (inputSize)
        m_fileSize->setText(AppLocalization::format(
            QStringLiteral("pdf-compression.original-size.format"), {formattedBytes(*inputSize)}));
    if (const std::optional<QString> &taken = m_state->takenOfSeveral())
        m_singleFileText->setText(
            AppLocalization::format(QStringLiteral("pdf-compression.one-pdf-taken.format"), {*taken}));
    m_singleFileNotice->setVisible(m_state->takenOfSeveral().has_value());
    // A level chosen on the card is already shown there, so it is written back only when the two
    // differ.
    if (m_options->level() != m_state->compressionLevel())
        m_options->setLevel(m_state->compressionLevel());

    const bool processing = m_state->isProcessing();
    const int currentPage = m_state->currentProcessingPage();
    const int totalPages = m_state->totalProcessingPages();
    m_progressCard->setVisible(processing);
    m_pageProgress->setText(pageProgressText());
    m_pageProgress->setVisible(totalPages >= 1);
    // The upper end is at least 1 because a range of 0 to 0 turns a QProgressBar into a busy
    // indicator; before the first report the bar is simply empty. The range is set before the
    // value, since the bar ignores a value outside its current range.
    m_progressBar->setRange(0, std::max(totalPages, 1));
    m_progressBar->setValue(currentPage);
    m_runButton->setTitle(
        processing ? QStringLiteral("pdf-compression.compressing") : QStringLiteral("pdf-compression.compress"));
    m_runButton->setLoading(processing);

    ToolWaitRequest request;
    // Before the page count is known the request carries no progress, which also avoids dividing
    // by zero. After 3 of 12 pages it is 0.25.
    if (totalPages >= 1)
        request.progress = double(currentPage) / double(totalPages);
    request.cancelTitle = QStringLiteral("common.cancel");
    request.cancel = [this] { m_state->cancelCompression(); };
    // Called on every refresh, not just when a run starts or ends, so the host receives each new
    // page's progress and is told when processing is over.
    m_waitHost->toolWaiting(processing, request);
}

#include "moc_PDFCompressionView.cpp"
