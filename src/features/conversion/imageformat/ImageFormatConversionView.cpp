/*
 * Builds the conversion screen and keeps it in step with its state object. The import card and the
 * controls call into the state; its signals come back here and rebuild the selection summary, the
 * results or the busy display. Summary and results are thrown away and recreated rather than
 * updated, and either may be null. After such a change, or when the width crosses the threshold,
 * arrangeWorkspace() refills the layouts from scratch, so it is the one place that decides where a
 * panel goes.
 */
#include "features/conversion/imageformat/ImageFormatConversionView.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>

#include "core/localization/AppLocalization.h"
#include "features/conversion/imageformat/ImageFormatConversionRegistration.h"
#include "features/conversion/imageformat/ImageFormatConversionResults.h"
#include "features/conversion/imageformat/ImageFormatConversionService.h"
#include "features/conversion/imageformat/ImageFormatProcessingControls.h"
#include "features/conversion/imageformat/ImageFormatSelectionSummary.h"
#include "features/conversion/imageformat/ImageToPDFHandoff.h"
#include "shared/AppTheme.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// Deletes the layout items, not the widgets they hold: those remain children of their parent and
// can be added again. Spacers, such as the stretch in the left column, are gone and must be added
// anew.
void takeAll(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

// Out of the layout at once, deleted once control is back in the event loop.
void discard(QWidget *widget)
{
    // Accepts null, which is the normal case before the first summary or results exist.
    if (!widget)
        return;
    widget->hide();
    // Deferred, so a widget whose own handler led here is not destroyed while that handler is
    // running. Callers must clear their pointer themselves, or the next arrangement would use the
    // old widget.
    widget->deleteLater();
}

} // namespace

QColor ImageFormatConversionView::cardTint()
{
    return AppTheme::accent(ToolCategory::conversion);
}

QString ImageFormatConversionView::toolID()
{
    return ImageFormatConversionService::toolID();
}

ImageFormatConversionView::ImageFormatConversionView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new ImageFormatConversionState(history, this))
{
    setObjectName(QString::fromLatin1(ImageFormatConversionRegistration::id));
    setWindowTitle(AppLocalization::string(QStringLiteral("图片格式转换")));
    const auto [page, pageLayout] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    m_pageLayout = pageLayout;

    m_pageLayout->addWidget(
        new ToolScreenHero(QStringLiteral("批量转换图片格式"), QStringLiteral("转换过程完全在设备本地完成。"),
            QStringLiteral("arrow.triangle.2.circlepath"), ToolCategory::conversion, std::nullopt, page));

    m_importCard = new MacImageImportCard(toolID(), maximumImages, page);
    m_importCard->setObjectName(QStringLiteral("image-format.import"));
    // The session's ownership passes straight to the state; the view keeps no copy of it.
    m_importCard->setOnImport([this](std::shared_ptr<DesktopImageImportSession> session, bool append) {
        m_state->importSession(std::move(session), append);
    });
    connect(m_importCard, &MacImageImportCard::importingChanged, m_state, &ImageFormatConversionState::setLoading);
    m_pageLayout->addWidget(m_importCard);

    m_workspace = new QWidget(page);
    m_workspace->setObjectName(QStringLiteral("image-format.workspace"));
    m_workspaceLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_workspace);
    m_workspaceLayout->setContentsMargins(0, 0, 0, 0);
    m_leftColumn = new QWidget(m_workspace);
    m_leftLayout = ToolScreenCanvas::section(m_leftColumn, 20);
    // Starts from the state's format, since formatChanged is not emitted for the initial value.
    m_controls = new ImageFormatProcessingControls(m_state->format(), m_workspace);
    connect(m_controls, &ImageFormatProcessingControls::formatChosen, m_state, &ImageFormatConversionState::setFormat);
    connect(
        m_controls, &ImageFormatProcessingControls::convertRequested, m_state, &ImageFormatConversionState::convert);
    m_pageLayout->addWidget(m_workspace);
    m_pageLayout->addStretch(1);
    QScrollArea *scroll = ToolScreenCanvas::scrollArea(page);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);

    // Connected after the widgets are built, because these slots use the controls, the import card
    // and the wait host without null checks.
    connect(m_state, &ImageFormatConversionState::inputsChanged, this, &ImageFormatConversionView::showInputs);
    connect(m_state, &ImageFormatConversionState::formatChanged, this,
        [this] { m_controls->setFormat(m_state->format()); });
    connect(m_state, &ImageFormatConversionState::resultsChanged, this, &ImageFormatConversionView::rebuildResults);
    connect(m_state, &ImageFormatConversionState::busyChanged, this, &ImageFormatConversionView::updateBusy);
    connect(m_state, &ImageFormatConversionState::errorChanged, this, &ImageFormatConversionView::showError);
    // Sets the first layout and m_wide, which resizeEvent() compares against. No images are loaded
    // yet, so the controls begin hidden.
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
    return m_error.view();
}

void ImageFormatConversionView::showInputs()
{
    // Tells the card how many images and bytes are already held, across the appended sessions.
    m_importCard->setExisting(int(m_state->inputURLs().size()), m_state->existingBytes());
    rebuildSummary();
}

void ImageFormatConversionView::showError()
{
    m_error.follow(m_state->error());
}

void ImageFormatConversionView::openMergedPDF()
{
    // Merging needs at least two images, and a run or an import under way blocks it. The check is
    // made at the click, so it uses the current inputs.
    if (m_state->inputURLs().size() < 2 || m_state->isBusy())
        return;
    ImageToPDFHandoff::open(m_state->inputURLs(), m_state->desktopImports());
}

void ImageFormatConversionView::rebuildSummary()
{
    discard(m_summary);
    // Cleared before arranging, which would otherwise put the discarded widget back and show it.
    m_summary = nullptr;
    if (!m_state->inputURLs().isEmpty())
        m_summary = new ImageFormatSelectionSummary(
            m_state->inputURLs(), [this] { openMergedPDF(); }, m_workspace);
    arrangeWorkspace();
}

void ImageFormatConversionView::rebuildResults()
{
    discard(m_conversionResults);
    m_conversionResults = nullptr;
    // An empty list means the results were reset, so no panel is made. Retry converts the state's
    // current inputs and format, not just the entries that failed.
    if (!m_state->results().isEmpty())
        m_conversionResults = new ImageFormatConversionResults(
            m_state->results(), [this] { m_state->convert(); }, m_workspace);
    arrangeWorkspace();
}

void ImageFormatConversionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rearranges only when the threshold is crossed; other resizes are left to the existing
    // layouts. A width equal to the threshold counts as narrow.
    if ((event->size().width() > wideLayoutThreshold) != m_wide)
        arrangeWorkspace();
}

void ImageFormatConversionView::arrangeWorkspace()
{
    m_wide = width() > wideLayoutThreshold;
    // Both layouts are emptied first, as the summary and the results move between them and must
    // not be left in the old one.
    takeAll(m_workspaceLayout);
    takeAll(m_leftLayout);
    const bool loaded = !m_state->inputURLs().isEmpty();

    if (m_wide) {
        m_workspaceLayout->setDirection(QBoxLayout::LeftToRight);
        m_workspaceLayout->setSpacing(24);
        if (m_summary)
            m_leftLayout->addWidget(m_summary);
        if (m_conversionResults)
            m_leftLayout->addWidget(m_conversionResults);
        // Takes up spare height below the panels, keeping them at the top of the column.
        m_leftLayout->addStretch(1);
        m_workspaceLayout->addWidget(m_leftColumn, 1, Qt::AlignTop);
        // Fixes the minimum and the maximum width at once, so the left column, with stretch 1,
        // gets the remaining space.
        m_controls->setFixedWidth(controlsColumnWidth);
        m_workspaceLayout->addWidget(m_controls, 0, Qt::AlignTop);
    } else {
        m_workspaceLayout->setDirection(QBoxLayout::TopToBottom);
        m_workspaceLayout->setSpacing(20);
        // Not part of the narrow layout, so it is hidden; the summary and the results are moved
        // out to the workspace below.
        m_leftColumn->hide();
        if (m_summary)
            m_workspaceLayout->addWidget(m_summary);
        // Undoes the fixed width of the wide layout. Resetting just one of the two limits would
        // still hold the controls to their column width.
        m_controls->setMinimumWidth(0);
        m_controls->setMaximumWidth(QWIDGETSIZE_MAX);
        m_workspaceLayout->addWidget(m_controls);
        if (m_conversionResults)
            m_workspaceLayout->addWidget(m_conversionResults);
    }
    // Moving into another layout hides a widget until it is shown again.
    if (m_wide)
        m_leftColumn->show();
    // Also needed for freshly created panels: a child added to a parent that is already visible
    // stays hidden until shown.
    if (m_summary)
        m_summary->show();
    if (m_conversionResults)
        m_conversionResults->show();
    // The controls are kept for the view's whole life and hidden while there is nothing to
    // convert.
    m_controls->setVisible(loaded);
}

void ImageFormatConversionView::updateBusy()
{
    const bool busy = m_state->isBusy();
    // Waiting covers both importing and converting, whereas the two calls that use isProcessing()
    // react to a conversion alone.
    m_waitHost->toolWaiting(busy, ToolWaitRequest {});
    m_controls->setBusy(busy);
    m_controls->setProcessing(m_state->isProcessing());
    // Importing does not disable the card from here, since the card itself is what reports it.
    m_importCard->setDisabledByScreen(m_state->isProcessing());
}

#include "moc_ImageFormatConversionView.cpp"
