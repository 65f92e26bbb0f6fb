/*
 * Sends each camera frame along two paths: offerFrame() stores the picture for a queued
 * showFrame(), and posts one analysis at a time to the worker, whose result returns queued to
 * deliver(). A mode change or stop() replaces the active snapshot through the box shared with the
 * tracker, and deliver() publishes only results that carry the current one. Backend answers hold a
 * QPointer, so they do nothing once the session is gone. start() has no effect until
 * checkPermissionAndSetup() has found access.
 */
#include "shared/scanner/DocumentCameraSession.h"

#include <QPointer>
#include <QTimer>

#include <mutex>

// Hands frames from whatever thread the camera uses to the analysis thread and the preview:
// a frame arriving while one is being analysed is dropped; the preview keeps only the latest.
struct DocumentCameraSession::FrameSlot
{
    std::atomic<bool> analysing {false};
    std::mutex lock;
    QImage preview;
    bool previewPending = false;
};

DocumentCameraSession::DocumentCameraSession(std::unique_ptr<CameraBackend> backend)
    : DocumentCameraSession(std::move(backend), Options {})
{ }

DocumentCameraSession::DocumentCameraSession(std::unique_ptr<CameraBackend> backend, Options options, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_options(std::move(options))
    , m_box(std::make_shared<ScanModeBox>())
    , m_slot(std::make_shared<FrameSlot>())
    , m_worker(new QObject)
    , m_tracker(std::make_shared<LiveQuadTracker>(m_box, m_options.detect, m_options.clock))
{
    m_thread.adopt(m_worker);
    m_thread.start();
    // Frames may arrive from here on, so the handler is set once the analysis thread runs.
    m_backend->setFrameHandler([this](const CameraFrame &frame) { offerFrame(frame); });
}

DocumentCameraSession::~DocumentCameraSession()
{
    // The handler holds a plain pointer to the session, so it is removed before the camera and the
    // thread are stopped.
    m_backend->setFrameHandler({});
    m_backend->stop({});
    m_thread.stop();
}

void DocumentCameraSession::offerFrame(const CameraFrame &frame)
{
    {
        const std::lock_guard guard(m_slot->lock);
        m_slot->preview = frame.picture;
        // Only one showFrame() is queued at a time: three frames arriving before it runs cause one
        // call, which shows the third. Picture and flag change under the same lock, so no frame is
        // left without a call to show it.
        if (!m_slot->previewPending) {
            m_slot->previewPending = true;
            QMetaObject::invokeMethod(
                this, [this] { showFrame(); }, Qt::QueuedConnection);
        }
    }
    // exchange() tests and sets in one step, so two camera threads cannot both start an analysis.
    // The preview was stored above, so it also gets the frames skipped here.
    if (m_slot->analysing.exchange(true))
        return;
    const QImage analysis = frame.analysis.isNull() ? frame.picture : frame.analysis;
    // The session waits for this thread when it goes, so it outlives every analysis; a result
    // posted to it is discarded with it.
    DocumentCameraSession *session = this;
    QMetaObject::invokeMethod(
        m_worker,
        [tracker = m_tracker, slot = m_slot, analysis, session] {
            const std::optional<LiveQuadTracker::Result> result = tracker->process(analysis);
            // Cleared with or without a result; otherwise one frame without a result would end
            // tracking for good.
            slot->analysing = false;
            if (result)
                QMetaObject::invokeMethod(
                    session, [session, result] { session->deliver(*result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void DocumentCameraSession::showFrame()
{
    {
        // The lock ends before frameChanged() is emitted, so slow receivers do not hold up the
        // camera's thread.
        const std::lock_guard guard(m_slot->lock);
        m_previewFrame = m_slot->preview;
        m_slot->previewPending = false;
    }
    Q_EMIT frameChanged();
}

void DocumentCameraSession::deliver(const LiveQuadTracker::Result &result)
{
    ++m_liveResults;
    // A result may already be queued when the mode changes or the session stops; its old snapshot
    // or the flag drops it here.
    if (!m_acceptsLiveDetections || result.snapshot != m_activeModeSnapshot)
        return;
    m_detectedLiveQuad = result.quad;
    m_liveQuadAspect = result.aspect;
    Q_EMIT changed();
}

void DocumentCameraSession::invalidate(ScanMode mode)
{
    m_activeModeSnapshot = m_box->invalidate(mode);
}

void DocumentCameraSession::setScanMode(ScanMode mode)
{
    if (mode == m_scanMode)
        return;
    m_scanMode = mode;
    invalidate(mode);
    m_detectedLiveQuad.reset();
    Q_EMIT changed();
}

void DocumentCameraSession::checkPermissionAndSetup(std::function<void()> done)
{
    const bool granted = m_backend->accessGranted();
    QPointer<DocumentCameraSession> session(this);
    // The set-up's answer and the access answer below arrive independently, so isSetUp() and
    // isAuthorized() may change in separate changed() signals.
    if (granted) {
        m_backend->configure([session](CameraBackend::Setup setup) {
            if (!session)
                return;
            session->m_hasTorch = setup.hasTorch;
            session->m_hasCamera = setup.configured;
            session->m_isSetUp = true;
            Q_EMIT session->changed();
        });
    }
    // The answer comes on a later turn, as a permission prompt's would.
    QTimer::singleShot(0, this, [this, granted, done = std::move(done)] {
        m_isAuthorized = granted;
        Q_EMIT changed();
        if (done)
            done();
    });
}

void DocumentCameraSession::start()
{
    if (!m_isAuthorized)
        return;
    // Results are accepted before the camera confirms that it runs; m_isRunning waits for that
    // answer.
    m_acceptsLiveDetections = true;
    QPointer<DocumentCameraSession> session(this);
    m_backend->start([session](bool running) {
        if (!session)
            return;
        session->m_isRunning = running;
        Q_EMIT session->changed();
    });
}

void DocumentCameraSession::stop()
{
    // Results are refused at once, while isRunning() stays as it was until the backend has
    // answered.
    m_acceptsLiveDetections = false;
    invalidate(m_scanMode);
    m_detectedLiveQuad.reset();
    Q_EMIT changed();
    QPointer<DocumentCameraSession> session(this);
    m_backend->stop([session] {
        if (!session)
            return;
        session->m_isRunning = false;
        session->m_detectedLiveQuad.reset();
        Q_EMIT session->changed();
    });
}

void DocumentCameraSession::toggleTorch()
{
    // The state is what the backend returns, not what was asked for.
    m_isTorchOn = m_backend->setTorch(!m_isTorchOn);
    Q_EMIT changed();
}

void DocumentCameraSession::capturePhoto(PhotoDone done)
{
    if (m_isCapturing) {
        done(std::nullopt);
        return;
    }
    m_isCapturing = true;
    Q_EMIT changed();
    // The camera's answer, its refusal and the time limit race; the first one ends the capture.
    auto pending = std::make_shared<PhotoDone>(std::move(done));
    QPointer<DocumentCameraSession> session(this);
    const auto finish = [session, pending](std::optional<QImage> image) {
        // With a photo after 3 s, the timer at 10 s finds the callback gone and leaves alone a
        // second capture begun meanwhile. Once the session is destroyed, the callback is not run.
        if (!*pending || !session)
            return;
        // The callback is taken out and the capturing flag cleared before it runs, so it can
        // itself start the next photo. A moved-from std::function has no specified content, hence
        // the explicit null.
        const PhotoDone answer = std::move(*pending);
        *pending = nullptr;
        session->m_isCapturing = false;
        Q_EMIT session->changed();
        answer(std::move(image));
    };
    QTimer::singleShot(m_options.captureLimit, this, [finish] { finish(std::nullopt); });
    m_backend->capture(m_isTorchOn, finish);
}

#include "moc_DocumentCameraSession.cpp"
