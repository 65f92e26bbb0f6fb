#include "features/documents/pdftoimages/PDFToImagesView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/pdf/PDFToImagesService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdftoimages/PDFToImagesOptionsCard.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/ImportFromRecentButton.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/RecentFilesImportSheet.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// The page count an import reports for a PDF that needs a password.
constexpr int lockedPDF = -1;

const QColor clearRed(255, 59, 48);

} // namespace

QString PDFToImagesView::toolID()
{
    return QStringLiteral("pdf-to-images");
}

PDFToImagesView::PDFToImagesView(ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox)
    : QWidget(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("pdf-to-images"));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20, QStringLiteral("pdf-to-images-content"));

    column->addWidget(new ToolScreenHero(QStringLiteral("pdf-to-images.hero-title"),
        QStringLiteral("pdf-to-images.hero-subtitle"), QStringLiteral("photo.on.rectangle.angled"),
        ToolCategory::documents, ToolArtwork {QStringLiteral("ToolArtPDFToImages"), 1, 1, 0}, content));
    column->addWidget(new DocumentImportActionButton(
        QStringLiteral("pdf-to-images.select"), QStringLiteral("doc.badge.plus"), [this] { pickPDF(); }, content));
    auto *recent = new ImportFromRecentButton(DocumentImportActionButton::blue(), content);
    connect(recent, &QPushButton::clicked, this, &PDFToImagesView::openRecentImport);
    column->addWidget(recent);

    // The selected file: name, clear button, page count.
    m_fileCard = new ToolSurfaceCard(DocumentImportActionButton::blue(), content);
    m_fileCard->setObjectName(QStringLiteral("pdf-to-images-file-card"));
    auto *fileRow = new QHBoxLayout;
    auto *fileIcon = new QLabel(m_fileCard);
    fileIcon->setPixmap(SystemSymbols::tinted(
        QStringLiteral("doc.richtext"), 18, DocumentImportActionButton::blue(), devicePixelRatioF()));
    fileRow->addWidget(fileIcon);
    m_fileName = new LineLimitedLabel(QString(), 1, m_fileCard);
    m_fileName->setObjectName(QStringLiteral("pdf-to-images-file-name"));
    m_fileName->setFont(ComponentFont::headline());
    fileRow->addWidget(m_fileName, 1);
    const QString clearText = AppLocalization::string(QStringLiteral("common.clear"));
    auto *clearButton = new QPushButton(clearText, m_fileCard);
    clearButton->setObjectName(QStringLiteral("pdf-to-images-clear"));
    clearButton->setAccessibleName(clearText);
    clearButton->setFlat(true);
    clearButton->setCursor(Qt::PointingHandCursor);
    clearButton->setFont(ComponentFont::footnote(QFont::Medium));
    clearButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }").arg(clearRed.name()));
    connect(clearButton, &QPushButton::clicked, this, &PDFToImagesView::clear);
    fileRow->addWidget(clearButton);
    m_fileCard->contentLayout()->addLayout(fileRow);
    m_pageCountLabel = new QLabel(m_fileCard);
    m_pageCountLabel->setObjectName(QStringLiteral("pdf-to-images-page-count"));
    m_pageCountLabel->setTextFormat(Qt::PlainText);
    m_pageCountLabel->setFont(ComponentFont::footnote());
    QPalette muted = m_pageCountLabel->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_pageCountLabel->setPalette(muted);
    m_fileCard->contentLayout()->addWidget(m_pageCountLabel);
    column->addWidget(m_fileCard);

    m_options = new PDFToImagesOptionsCard(content);
    m_options->setFormat(m_format);
    m_options->setDPI(m_dpi);
    connect(m_options, &PDFToImagesOptionsCard::formatChosen, this, &PDFToImagesView::setFormat);
    connect(m_options, &PDFToImagesOptionsCard::dpiChosen, this, &PDFToImagesView::setDPI);
    column->addWidget(m_options);

    m_startButton = new PrimaryToolActionButton(
        QStringLiteral("pdf-to-images.start"), QStringLiteral("photo.on.rectangle.angled"), AppTheme::teal(),
        [this] { start(); }, content);
    m_startButton->setObjectName(QStringLiteral("pdf-to-images-start"));
    column->addWidget(m_startButton);

    m_resultCard
        = new ProcessingResultCard({}, QStringLiteral("pdf-to-images.result-title"), std::nullopt, {}, {}, content);
    column->addWidget(m_resultCard);
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setObjectName(QStringLiteral("pdf-to-images-scroll"));

    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);

    m_inbox = new MacFileImportInboxConsumer(
        toolID(),
        [this](const QStringList &paths) {
            if (!paths.isEmpty())
                importPDF(paths.first());
        },
        inbox ? *inbox : MacFileImportInbox::shared(), this);

    refresh();
}

PDFToImagesView::~PDFToImagesView()
{
    // A render still going stops at its next page; its outcome has nowhere to go.
    if (m_cancellation)
        m_cancellation->cancel();
}

void PDFToImagesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID()); handed && !handed->isEmpty())
        importPDF(handed->first());
    m_inbox->setActive(true);
}

void PDFToImagesView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    QWidget::hideEvent(event);
}

void PDFToImagesView::importPDF(const QString &path)
{
    m_resultPath.reset();
    m_pageCount = 0;
    const quint64 generation = ++m_importGeneration;
    refresh();
    // Only the structure is read, off the GUI thread; a later import wins over an earlier one.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path]() -> int {
            try {
                return PdfDocument::open(path).pageCount();
            } catch (const PdfError &error) {
                return error.kind() == PdfError::Kind::passwordRequired ? lockedPDF : 0;
            }
        },
        [this, generation, path](
            const ProcessingOutcome<int> &pages) { finishImport(generation, path, pages.valueOr(0)); });
}

void PDFToImagesView::finishImport(quint64 generation, const QString &path, int pageCount)
{
    if (generation != m_importGeneration)
        return;
    m_appliedImportGeneration = generation;
    if (pageCount > 0) {
        m_path = path;
        m_pageCount = pageCount;
    } else if (pageCount == lockedPDF) {
        setError(ProcessingError::passwordProtectedPDF());
    } else {
        setError(ProcessingError(ProcessingError::Kind::invalidPDF));
    }
    refresh();
    Q_EMIT importFinished();
}

void PDFToImagesView::start()
{
    if (!m_path || m_isProcessing)
        return;
    const QString input = *m_path;
    const PDFToImagesOutputFormat format = m_format;
    const int dpi = PDFToImagesOutputDPIs::rawValue(m_dpi);
    const CancellationToken cancellation;
    m_cancellation = cancellation;
    m_activity = std::make_unique<DesktopActivityRegistry::Registration>([cancellation] { cancellation.cancel(); });
    m_progress = 0;
    setProcessing(true);

    BackgroundCall::Options options;
    options.progress = [this](const TaskProgress &pages) { showProgress(int(pages.completed), int(pages.total)); };
    BackgroundCall::start<ProcessingError>(
        this, cancellation,
        [input, format, dpi, cancellation](const BackgroundCall::ProgressReport &report) {
            return PDFToImagesService().render(
                input, format, dpi,
                [&report](int done, int count) {
                    report({done, count});
                },
                cancellation);
        },
        [this](const ProcessingOutcome<QString> &outcome) { finishRun(outcome); }, options);
}

void PDFToImagesView::cancelRun()
{
    if (m_cancellation)
        m_cancellation->cancel();
}

void PDFToImagesView::showProgress(int pagesDone, int pageCount)
{
    if (!m_isProcessing || pageCount <= 0)
        return;
    m_progress = double(pagesDone) / pageCount;
    setProcessing(true);
    Q_EMIT progressChanged(m_progress);
}

void PDFToImagesView::finishRun(const ProcessingOutcome<QString> &outcome)
{
    m_activity.reset();
    m_cancellation.reset();
    if (outcome.hasValue()) {
        try {
            m_history.record({outcome.value()}, toolID());
            m_resultPath = outcome.value();
        } catch (...) {
            setError(ProcessingError::from(std::current_exception()));
        }
    } else if (outcome.isError()) {
        setError(outcome.error());
    }
    setProcessing(false);
    refresh();
    Q_EMIT runFinished();
}

void PDFToImagesView::clear()
{
    m_path.reset();
    m_resultPath.reset();
    m_pageCount = 0;
    refresh();
}

void PDFToImagesView::setFormat(PDFToImagesOutputFormat format)
{
    m_format = format;
    m_options->setFormat(format);
}

void PDFToImagesView::setDPI(PDFToImagesOutputDPI dpi)
{
    m_dpi = dpi;
    m_options->setDPI(dpi);
}

void PDFToImagesView::clearError()
{
    m_error.clear();
}

void PDFToImagesView::pickPDF()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("pdf-to-images.select"));
    request.nameFilter = FileDialogs::pdfNameFilter;
    request.objectName = QStringLiteral("pdf-to-images-file-dialog");
    // Cancelling the picker shows nothing and clears an earlier error.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { importPDF(path); }, [this] { clearError(); });
}

void PDFToImagesView::openRecentImport()
{
    auto *sheet = new RecentFilesImportSheet(
        m_history, {QStringLiteral("pdf")}, false,
        [this](const QList<ProcessedItem> &items) {
            if (!items.isEmpty())
                importPDF(items.first().filePath);
        },
        this);
    sheet->setObjectName(QStringLiteral("pdf-to-images-recent-sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void PDFToImagesView::setProcessing(bool processing)
{
    m_isProcessing = processing;
    m_startButton->setLoading(processing);
    ToolWaitRequest request;
    if (processing) {
        request.progress = m_progress;
        request.cancelTitle = QStringLiteral("common.cancel");
        request.cancel = [this] { cancelRun(); };
    }
    m_waitHost->toolWaiting(processing, request);
}

void PDFToImagesView::setError(const ProcessingError &error)
{
    m_error.show(error);
}

void PDFToImagesView::refresh()
{
    const bool hasInput = m_path.has_value();
    m_fileCard->setVisible(hasInput);
    m_options->setVisible(hasInput);
    m_startButton->setVisible(hasInput);
    if (hasInput)
        m_fileName->setFullText(QFileInfo(*m_path).fileName());
    m_pageCountLabel->setVisible(m_pageCount > 0);
    m_pageCountLabel->setText(
        AppLocalization::format(QStringLiteral("result.page-count.format"), {qlonglong(m_pageCount)}));
    m_resultCard->setVisible(m_resultPath.has_value());
    m_resultCard->setPaths(m_resultPath ? QStringList {*m_resultPath} : QStringList());
}

#include "moc_PDFToImagesView.cpp"
