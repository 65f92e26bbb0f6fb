#include "features/conversion/imageformat/ImageFormatConversionView.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>

#include "core/localization/AppLocalization.h"
#include "features/conversion/imageformat/ImageFormatConversionResults.h"
#include "features/conversion/imageformat/ImageFormatConversionRunner.h"
#include "features/conversion/imageformat/ImageFormatConversionService.h"
#include "features/conversion/imageformat/ImageFormatProcessingControls.h"
#include "features/conversion/imageformat/ImageFormatSelectionSummary.h"
#include "features/conversion/imageformat/ImageToPDFHandoff.h"
#include "shared/AppTheme.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"

namespace {

void takeAll(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

// Out of the layout at once, deleted once control is back in the event loop.
void discard(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace

QColor ImageFormatConversionView::cardTint()
{
    return QColor::fromRgbF(0.3f, 0.46f, 0.88f);
}

QString ImageFormatConversionView::toolID()
{
    return ImageFormatConversionService::toolID();
}

ImageFormatConversionView::ImageFormatConversionView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("image-format"));
    setWindowTitle(AppLocalization::string(QStringLiteral("图片格式转换")));
    const auto [page, pageLayout] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    m_pageLayout = pageLayout;

    m_pageLayout->addWidget(
        new ToolScreenHero(QStringLiteral("批量转换图片格式"), QStringLiteral("转换过程完全在设备本地完成。"),
            QStringLiteral("arrow.triangle.2.circlepath"), ToolCategory::conversion, std::nullopt, page));

    m_importCard = new MacImageImportCard(toolID(), maximumImages, page);
    m_importCard->setObjectName(QStringLiteral("image-format.import"));
    m_importCard->setOnImport([this](std::shared_ptr<DesktopImageImportSession> session, bool append) {
        handleImport(std::move(session), append);
    });
    connect(m_importCard, &MacImageImportCard::importingChanged, this, [this](bool importing) {
        m_isLoading = importing;
        updateBusy();
    });
    m_pageLayout->addWidget(m_importCard);

    m_workspace = new QWidget(page);
    m_workspace->setObjectName(QStringLiteral("image-format.workspace"));
    m_workspaceLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_workspace);
    m_workspaceLayout->setContentsMargins(0, 0, 0, 0);
    m_leftColumn = new QWidget(m_workspace);
    m_leftLayout = ToolScreenCanvas::section(m_leftColumn, 20);
    m_controls = new ImageFormatProcessingControls(m_format, m_workspace);
    connect(m_controls, &ImageFormatProcessingControls::formatChosen, this, &ImageFormatConversionView::setFormat);
    connect(m_controls, &ImageFormatProcessingControls::convertRequested, this, &ImageFormatConversionView::convert);
    m_pageLayout->addWidget(m_workspace);
    m_pageLayout->addStretch(1);
    QScrollArea *scroll = ToolScreenCanvas::scrollArea(page);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);

    arrangeWorkspace();
    updateBusy();
}

ImageFormatConversionView::~ImageFormatConversionView() = default;

ImageFormatSelectionSummary *ImageFormatConversionView::selectionSummary() const
{
    return m_summary;
}

ImageFormatConversionResults *ImageFormatConversionView::conversionResults() const
{
    return m_conversionResults;
}

ProcessingErrorView *ImageFormatConversionView::errorView() const
{
    return m_errorView;
}

qint64 ImageFormatConversionView::existingBytes() const
{
    qint64 total = 0;
    for (const auto &session : m_desktopImports)
        total += session->totalBytes();
    return total;
}

void ImageFormatConversionView::setFormat(ImageOutputFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    m_controls->setFormat(format);
    setResults({});
}

void ImageFormatConversionView::handleImport(std::shared_ptr<DesktopImageImportSession> session, bool append)
{
    if (!session)
        return;
    if (append) {
        m_inputURLs.append(session->urls());
        m_desktopImports.push_back(std::move(session));
    } else {
        m_inputURLs = session->urls();
        m_desktopImports = {std::move(session)};
    }
    m_importCard->setExisting(int(m_inputURLs.size()), existingBytes());
    rebuildSummary();
    setResults({});
}

void ImageFormatConversionView::convert()
{
    if (m_inputURLs.isEmpty() || m_isProcessing)
        return;
    ImageFormatConversionParameters parameters;
    parameters.inputPaths = m_inputURLs;
    parameters.format = m_format;

    // Without a parent: a run outlives the screen. The sessions held by this connection keep
    // the staged files on disk until the runner is gone.
    auto *runner = new ImageFormatConversionRunner;
    connect(runner, &ImageFormatConversionRunner::finished, runner,
        [runner, sessions = m_desktopImports] { runner->deleteLater(); });
    connect(runner, &ImageFormatConversionRunner::finished, this, [this, runner] { applyRun(runner->result()); });
    if (!runner->start(parameters, &m_history)) {
        delete runner;
        return;
    }
    m_isProcessing = true;
    updateBusy();
}

void ImageFormatConversionView::applyRun(const ImageFormatConversionResult &result)
{
    m_isProcessing = false;
    setResults(result.entries);
    updateBusy();
    if (result.error)
        showError(*result.error);
    else if (result.historyError)
        showError(*result.historyError);
    Q_EMIT runFinished();
}

void ImageFormatConversionView::showError(const ProcessingError &error)
{
    if (m_errorView)
        return;
    m_error = error;
    m_errorView = new ProcessingErrorView(error, [this] {
        m_error.reset();
        discard(m_errorView);
    });
    m_pageLayout->addWidget(m_errorView);
}

void ImageFormatConversionView::openMergedPDF()
{
    if (m_inputURLs.size() < 2 || isBusy())
        return;
    ImageToPDFHandoff::open(m_inputURLs, m_desktopImports);
}

void ImageFormatConversionView::setResults(QList<ImageFormatConversionEntry> results)
{
    if (results.isEmpty() && m_results.isEmpty() && !m_conversionResults)
        return;
    m_results = std::move(results);
    rebuildResults();
}

void ImageFormatConversionView::rebuildSummary()
{
    discard(m_summary);
    m_summary = nullptr;
    if (!m_inputURLs.isEmpty())
        m_summary = new ImageFormatSelectionSummary(
            m_inputURLs, [this] { openMergedPDF(); }, m_workspace);
    arrangeWorkspace();
}

void ImageFormatConversionView::rebuildResults()
{
    discard(m_conversionResults);
    m_conversionResults = nullptr;
    if (!m_results.isEmpty())
        m_conversionResults = new ImageFormatConversionResults(
            m_results, [this] { convert(); }, m_workspace);
    arrangeWorkspace();
}

void ImageFormatConversionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((event->size().width() > wideLayoutThreshold) != m_wide)
        arrangeWorkspace();
}

void ImageFormatConversionView::arrangeWorkspace()
{
    m_wide = width() > wideLayoutThreshold;
    takeAll(m_workspaceLayout);
    takeAll(m_leftLayout);
    const bool loaded = !m_inputURLs.isEmpty();

    if (m_wide) {
        m_workspaceLayout->setDirection(QBoxLayout::LeftToRight);
        m_workspaceLayout->setSpacing(24);
        if (m_summary)
            m_leftLayout->addWidget(m_summary);
        if (m_conversionResults)
            m_leftLayout->addWidget(m_conversionResults);
        m_leftLayout->addStretch(1);
        m_workspaceLayout->addWidget(m_leftColumn, 1, Qt::AlignTop);
        m_controls->setFixedWidth(controlsColumnWidth);
        m_workspaceLayout->addWidget(m_controls, 0, Qt::AlignTop);
    } else {
        m_workspaceLayout->setDirection(QBoxLayout::TopToBottom);
        m_workspaceLayout->setSpacing(20);
        m_leftColumn->hide();
        if (m_summary)
            m_workspaceLayout->addWidget(m_summary);
        m_controls->setMinimumWidth(0);
        m_controls->setMaximumWidth(QWIDGETSIZE_MAX);
        m_workspaceLayout->addWidget(m_controls);
        if (m_conversionResults)
            m_workspaceLayout->addWidget(m_conversionResults);
    }
    // Moving into another layout hides a widget until it is shown again.
    if (m_wide)
        m_leftColumn->show();
    if (m_summary)
        m_summary->show();
    if (m_conversionResults)
        m_conversionResults->show();
    m_controls->setVisible(loaded);
}

void ImageFormatConversionView::updateBusy()
{
    const bool busy = isBusy();
    m_waitHost->toolWaiting(busy, ToolWaitRequest {});
    m_controls->setBusy(busy);
    m_controls->setProcessing(m_isProcessing);
    m_importCard->setDisabledByScreen(m_isProcessing);
}

#include "moc_ImageFormatConversionView.cpp"
