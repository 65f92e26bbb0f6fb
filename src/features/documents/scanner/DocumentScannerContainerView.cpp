#include "features/documents/scanner/DocumentScannerContainerView.h"

#include <QImageReader>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/scanner/BookPageCropGuide.h"
#include "features/documents/scanner/CameraPreviewView.h"
#include "features/documents/scanner/QuadCropView.h"
#include "platform/media/CameraBackends.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QImage decodedUpright(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

DocumentScannerContainerView::Environment DocumentScannerContainerView::Environment::standard()
{
    Environment environment;
    environment.makeCamera = [] { return CameraBackends::create(); };
    return environment;
}

DocumentScannerContainerView::DocumentScannerContainerView(DocumentFilterMode initialFilter,
    PagesCallback onCompletePages, std::function<void()> onCancel, ErrorCallback onError, QWidget *parent,
    Environment environment)
    : DocumentScannerContainerView(initialFilter, std::move(onCompletePages), {}, std::move(onCancel),
        std::move(onError), parent, std::move(environment))
{ }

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
    , m_environment(std::move(environment))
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
    m_pages->addWidget(buildViewfinder());

    m_waitHost = new ToolWaitHost(m_stack, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_waitHost);
    refresh();
}

DocumentScannerContainerView::~DocumentScannerContainerView()
{
    // The editor answers into this screen; it goes first.
    delete m_cropEditor.data();
}

DocumentScannerContainerView::State DocumentScannerContainerView::state() const
{
    if (m_pendingCropImage)
        return State::editing;
    if (m_session && m_session->isAuthorized())
        return State::live;
    return m_hasRequestedPermission ? State::refused : State::checking;
}

bool DocumentScannerContainerView::isBusy() const
{
    return m_isLoadingInput || (m_session && m_session->isCapturing());
}

void DocumentScannerContainerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        appear();
}

void DocumentScannerContainerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    ++m_appearance;
    if (m_session)
        m_session->stop();
}

void DocumentScannerContainerView::appear()
{
    if (!m_session) {
        m_session = std::make_unique<DocumentCameraSession>(m_environment.makeCamera(), m_environment.session);
        connect(m_session.get(), &DocumentCameraSession::changed, this, &DocumentScannerContainerView::refresh);
        connect(m_session.get(), &DocumentCameraSession::frameChanged, this,
            [this] { m_preview->setFrame(m_session->previewFrame()); });
    }
    const int appearance = ++m_appearance;
    QPointer<DocumentScannerContainerView> screen(this);
    m_session->checkPermissionAndSetup([screen, appearance] {
        // Gone, or hidden meanwhile: this appearance is over.
        if (!screen || screen->m_appearance != appearance)
            return;
        if (screen->m_session->isAuthorized() && !screen->m_pendingCropImage)
            screen->m_session->start();
        screen->m_hasRequestedPermission = true;
        screen->refresh();
    });
}

void DocumentScannerContainerView::captureAndProceed()
{
    if (isBusy() || m_pendingCropImage || !m_session)
        return;
    const ScanMode mode = m_session->scanMode();
    m_isLoadingInput = true;
    m_haptics.play(HapticFeedback::Event::heavy);
    refresh();
    QPointer<DocumentScannerContainerView> screen(this);
    m_session->capturePhoto([screen, mode](std::optional<QImage> photo) {
        if (!screen)
            return;
        if (!photo) {
            screen->m_isLoadingInput = false;
            screen->refresh();
            return;
        }
        const QImage image = *photo;
        screen->m_environment.workers.detect(
            image, mode, screen, [screen, image, mode](std::optional<DocumentQuad> quad) {
                if (!screen)
                    return;
                screen->m_session->stop();
                screen->openCropEditor(image, quad ? *quad : BookPageCropGuide::suggestedQuad(mode), mode);
            });
    });
}

void DocumentScannerContainerView::importPhoto(const QString &path)
{
    if (path.isEmpty() || !m_session)
        return;
    if (isBusy() || m_pendingCropImage)
        return;
    const ScanMode mode = m_session->scanMode();
    m_isLoadingInput = true;
    refresh();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return decodedUpright(path); },
        [this, mode](const ProcessingOutcome<QImage> &decoded) {
            const QImage image = decoded.valueOr(QImage());
            if (image.isNull()) {
                m_isLoadingInput = false;
                refresh();
                return;
            }
            m_session->stop();
            openCropEditor(image, std::nullopt, mode);
        });
}

void DocumentScannerContainerView::openCropEditor(
    const QImage &photo, const std::optional<DocumentQuad> &quad, ScanMode mode)
{
    m_pendingCropScanMode = mode;
    m_pendingInitialQuad = quad;
    m_pendingCropImage = photo;
    m_isLoadingInput = false;
    QPointer<DocumentScannerContainerView> screen(this);
    const auto back = [screen] {
        if (screen)
            screen->closeCropEditor();
    };
    m_cropEditor = new QuadCropView(
        photo, quad, m_initialFilter, QUuid::createUuid(), mode,
        [screen](const ScannedDocumentPage &page) {
            if (!screen)
                return;
            screen->m_scannedPages.push_back(page);
            screen->closeCropEditor();
        },
        back, back, m_stack, QImageIOHandler::TransformationNone, m_environment.workers);
    m_cropEditor->show();
    refresh();
}

void DocumentScannerContainerView::closeCropEditor()
{
    m_pendingCropImage.reset();
    m_pendingInitialQuad.reset();
    if (m_cropEditor) {
        m_cropEditor->hide();
        m_cropEditor->deleteLater();
        m_cropEditor = nullptr;
    }
    if (m_session && m_session->isAuthorized())
        m_session->start();
    refresh();
}

void DocumentScannerContainerView::finishScanning()
{
    if (m_onCompletePages)
        m_onCompletePages(m_scannedPages);
    if (m_onComplete) {
        std::vector<QImage> images;
        images.reserve(m_scannedPages.size());
        for (const ScannedDocumentPage &page : m_scannedPages)
            images.push_back(page.processedImage);
        m_onComplete(images);
    }
}

void DocumentScannerContainerView::selectScanMode(ScanMode mode)
{
    if (isBusy() || !m_session)
        return;
    if (ScanModes::isPageMode(mode))
        m_bookScanMode = mode;
    else if (mode == ScanMode::screen || mode == ScanMode::object)
        m_frameScanMode = mode;
    m_session->setScanMode(mode);
    refresh();
}

void DocumentScannerContainerView::toggleGrid()
{
    m_isShowingGrid = !m_isShowingGrid;
    refresh();
}

void DocumentScannerContainerView::refresh()
{
    const State current = state();
    m_pages->setCurrentWidget(current == State::checking ? m_checking
            : current == State::refused                  ? m_permission
                                                         : m_pages->widget(2));
    m_pages->currentWidget()->setVisible(current != State::editing);
    m_waitHost->toolWaiting(isBusy());
    refreshControls();
}

#include "moc_DocumentScannerContainerView.cpp"
