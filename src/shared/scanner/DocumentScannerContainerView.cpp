/*
 * Builds the scanner screen once, then keeps it in step with the scanner state object. The
 * constructor stacks three pages (checking, permission, viewfinder), connects the state's signals
 * and calls refresh() once to set the first page. From then on a changed signal redraws the
 * controls, a new frame goes straight to the preview, and the crop signals create or remove the
 * editor that lies over the pages. Showing and hiding the widget tell the state to appear and
 * disappear. Results leave through whichever callbacks the host has set.
 */
#include "shared/scanner/DocumentScannerContainerView.h"

#include <QImageReader>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/services/processing/ProcessingOutcome.h"
#include "shared/scanner/BookPageCropGuide.h"
#include "shared/scanner/CameraPreviewView.h"
#include "shared/scanner/QuadCropView.h"
#include "platform/media/CameraBackends.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ToolWaitHost.h"

DocumentScannerContainerView::DocumentScannerContainerView(DocumentFilterMode initialFilter,
    PagesCallback onCompletePages, std::function<void()> onCancel, ErrorCallback onError, QWidget *parent,
    Environment environment)
    : DocumentScannerContainerView(initialFilter, std::move(onCompletePages), {}, std::move(onCancel),
        std::move(onError), parent, std::move(environment))
{ }

// The image flavour has no filter argument, so its editor opens with the enhanced filter. The
// pages callback stays empty, and finishScanning() skips it.
DocumentScannerContainerView::DocumentScannerContainerView(ImagesCallback onComplete, std::function<void()> onCancel,
    ErrorCallback onError, QWidget *parent, Environment environment)
    : DocumentScannerContainerView(DocumentFilterMode::enhanced, {}, std::move(onComplete), std::move(onCancel),
        std::move(onError), parent, std::move(environment))
{ }

DocumentScannerContainerView::DocumentScannerContainerView(DocumentFilterMode initialFilter,
    PagesCallback onCompletePages, ImagesCallback onComplete, std::function<void()> onCancel, ErrorCallback onError,
    QWidget *parent, Environment environment)
    : QWidget(parent)
    , m_initialFilter(initialFilter)
    , m_onCompletePages(std::move(onCompletePages))
    , m_onComplete(std::move(onComplete))
    , m_onCancel(std::move(onCancel))
    , m_onError(std::move(onError))
    , m_scanner(std::move(environment))
{
    setObjectName(QStringLiteral("scanner.screen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    m_stack = new QWidget;
    m_stack->setObjectName(QStringLiteral("scanner.stack"));
    m_pages = new QStackedLayout(m_stack);
    m_checking = new QWidget;
    m_checking->setObjectName(QStringLiteral("scanner.checking"));
    auto *checkingColumn = new QVBoxLayout(m_checking);
    checkingColumn->addWidget(new ActivitySpinner(Qt::white, 28), 0, Qt::AlignCenter);
    m_permission = buildPermissionView();
    m_pages->addWidget(m_checking);
    m_pages->addWidget(m_permission);
    // The viewfinder must stay the third page, because refresh() finds it by index 2. Building it
    // also fills the control pointers that refreshControls() uses unchecked, so it has to come
    // before the first refresh().
    m_pages->addWidget(buildViewfinder());

    connect(&m_scanner, &DocumentScannerState::changed, this, &DocumentScannerContainerView::refresh);
    connect(&m_scanner, &DocumentScannerState::frameChanged, this,
        [this] { m_preview->setFrame(m_scanner.session()->previewFrame()); });
    connect(&m_scanner, &DocumentScannerState::cropOpened, this, &DocumentScannerContainerView::openCropEditor);
    connect(&m_scanner, &DocumentScannerState::cropClosed, this, &DocumentScannerContainerView::closeCropEditor);

    m_waitHost = new ToolWaitHost(m_stack, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_waitHost);
    refresh();
}

// Left to the QWidget base destructor, the editor would be deleted after m_scanner and the other
// members are gone.
DocumentScannerContainerView::~DocumentScannerContainerView()
{
    // The editor answers into this screen; it goes first.
    delete m_cropEditor.data();
}

void DocumentScannerContainerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when the window is restored, and
    // leave the scanner as it is.
    if (!event->spontaneous())
        m_scanner.appear();
}

void DocumentScannerContainerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_scanner.disappear();
}

void DocumentScannerContainerView::openCropEditor()
{
    // The editor's callbacks hold a guarded pointer, so an answer that comes after the screen is
    // gone does nothing.
    QPointer<DocumentScannerContainerView> screen(this);
    const auto back = [screen] {
        if (screen)
            screen->m_scanner.closeCrop();
    };
    // The pending image is dereferenced unchecked, so it must be set before cropOpened is emitted.
    // The filter is read here, so a later setInitialFilter() counts from the next photo on.
    m_cropEditor = new QuadCropView(
        *m_scanner.pendingCropImage(), m_scanner.pendingInitialQuad(), m_initialFilter, QUuid::createUuid(),
        m_scanner.pendingCropScanMode(),
        [screen](const ScannedDocumentPage &page) {
            if (screen)
                screen->m_scanner.acceptPage(page);
        },
        back, back, m_stack, QImageIOHandler::TransformationNone, m_scanner.environment().workers);
    m_cropEditor->show();
}

void DocumentScannerContainerView::closeCropEditor()
{
    if (m_cropEditor) {
        m_cropEditor->hide();
        // Closing can be started by the editor's own callback, so it is hidden now and deleted
        // once control is back in the event loop. Clearing the pointer makes cropEditor() null at
        // once.
        m_cropEditor->deleteLater();
        m_cropEditor = nullptr;
    }
}

void DocumentScannerContainerView::finishScanning()
{
    if (m_onCompletePages)
        m_onCompletePages(m_scanner.pages());
    if (m_onComplete) {
        std::vector<QImage> images;
        images.reserve(m_scanner.pages().size());
        for (const ScannedDocumentPage &page : m_scanner.pages())
            images.push_back(page.processedImage);
        m_onComplete(images);
    }
}

void DocumentScannerContainerView::refresh()
{
    const State current = state();
    m_pages->setCurrentWidget(current == State::checking ? m_checking
            : current == State::refused                  ? m_permission
                                                         : m_pages->widget(2));
    // The page beneath is hidden while the editor is open. Selecting the page that is already
    // current does not show it again, so this line also brings it back afterwards.
    m_pages->currentWidget()->setVisible(current != State::editing);
    m_waitHost->toolWaiting(isBusy());
    refreshControls();
}

#include "moc_DocumentScannerContainerView.cpp"
