#include "platform/media/QtCameraBackend.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// The first back-facing input, else the default one (webcams rarely say where they face).
QCameraDevice chosenDevice()
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    for (const QCameraDevice &device : inputs) {
        if (device.position() == QCameraDevice::BackFace)
            return device;
    }
    return inputs.isEmpty() ? QCameraDevice() : QMediaDevices::defaultVideoInput();
}

// NV12 at the largest size up to 1280 by 720 (what live detection is measured on) when offered.
std::optional<QCameraFormat> analysisFormat(const QCameraDevice &device)
{
    std::optional<QCameraFormat> best;
    for (const QCameraFormat &format : device.videoFormats()) {
        const QSize size = format.resolution();
        if (format.pixelFormat() != QVideoFrameFormat::Format_NV12 || size.width() * size.height() > 1280 * 720)
            continue;
        if (!best || size.width() * size.height() > best->resolution().width() * best->resolution().height())
            best = format;
    }
    return best;
}

QSize largestPhotoResolution(const QCameraDevice &device)
{
    QSize largest;
    for (const QSize &size : device.photoResolutions()) {
        if (qint64(size.width()) * size.height() > qint64(largest.width()) * largest.height())
            largest = size;
    }
    return largest;
}

// The luma plane of an NV12 frame as a grey image; null for other formats.
QImage lumaPlane(QVideoFrame frame)
{
    if (frame.pixelFormat() != QVideoFrameFormat::Format_NV12 || !frame.map(QVideoFrame::ReadOnly))
        return {};
    const QImage plane(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), QImage::Format_Grayscale8);
    QImage copy = plane.copy();
    frame.unmap();
    return copy;
}

// The frame's planes copied into memory of its own, so the camera's buffer goes back to it at once.
QVideoFrame detachedCopy(QVideoFrame frame)
{
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    QVideoFrame copy(QVideoFrameFormat(frame.size(), frame.pixelFormat()));
    if (copy.map(QVideoFrame::WriteOnly)) {
        for (int plane = 0; plane < std::min(frame.planeCount(), copy.planeCount()); ++plane) {
            const qsizetype from = frame.bytesPerLine(plane);
            const qsizetype to = copy.bytesPerLine(plane);
            const qsizetype rows = std::min(frame.mappedBytes(plane) / from, copy.mappedBytes(plane) / to);
            for (qsizetype row = 0; row < rows; ++row)
                std::memcpy(
                    copy.bits(plane) + row * to, frame.bits(plane) + row * from, std::size_t(std::min(from, to)));
        }
        copy.unmap();
    } else {
        copy = {};
    }
    frame.unmap();
    return copy;
}

double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds without a frame before a starting stream counts as ended: longer than a camera takes
// to send its first frames, and the bound of the doubling after restarts. A stream that has sent
// this many frames has passed its start, where a late hand-over ends it, and is left alone: the
// test pattern pauses for seconds on its own.
constexpr double firstQuietLimit = 4.0;
constexpr double longestQuietLimit = 16.0;
constexpr int settledFrames = 10;

} // namespace

QtCameraBackend::QtCameraBackend(const CameraBackends::Options &options)
    : m_options(options)
    , m_converter([this](std::stop_token stop) { convertFrames(stop); })
{
    m_watchdog.setInterval(std::chrono::milliseconds(500));
    connect(&m_watchdog, &QTimer::timeout, this, &QtCameraBackend::restartQuietStream);
}

QtCameraBackend::~QtCameraBackend()
{
    m_running = false;
    setFrameHandler({});
    m_converter.stop();
    dismantleSession();
    m_sinkThread.stop();
}

bool QtCameraBackend::accessGranted()
{
    // A V4L2 device that will not open for lack of rights is the only refusal there is.
    const QByteArray path = chosenDevice().id();
    if (!path.startsWith("/dev/"))
        return true;
    const int descriptor = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    return errno != EACCES && errno != EPERM;
}

void QtCameraBackend::configure(std::function<void(Setup)> done)
{
    Setup setup;
    if (!m_camera) {
        const QCameraDevice device = chosenDevice();
        // Without a device a QCamera plays a test pattern; that is no camera.
        if (!device.isNull() || m_options.acceptsTestSource)
            buildSession(device);
    }
    if (m_camera) {
        setup.configured = true;
        setup.hasTorch = m_camera->isTorchModeSupported(QCamera::TorchOn);
    }
    QTimer::singleShot(0, this, [done = std::move(done), setup] { done(setup); });
}

void QtCameraBackend::start(std::function<void(bool)> done)
{
    // QCamera::isActive() stays false on the test source even while frames flow, so the
    // camera counts as running once started.
    if (m_camera) {
        m_camera->start();
        m_lastFrameTime = monotonicSeconds();
        m_framesSinceStart = 0;
        m_quietLimit = firstQuietLimit;
        m_watchdog.start();
    }
    m_running = m_camera != nullptr;
    const bool running = m_running;
    QTimer::singleShot(0, this, [done = std::move(done), running] { done(running); });
}

void QtCameraBackend::stop(std::function<void()> done)
{
    m_running = false;
    m_watchdog.stop();
    if (m_camera)
        m_camera->stop();
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done();
    });
}

void QtCameraBackend::setFrameHandler(FrameHandler handler)
{
    // Once this returns, the old handler is not called again.
    const std::lock_guard guard(m_handlerLock);
    m_frameHandler = std::move(handler);
}

// On the preview thread. Qt's GStreamer sink waits at most 300 ms for each frame's hand-over to
// end; when it ends later, the sink ends the stream with an error and the camera sends no more
// frames. So the hand-over only copies the frame and leaves the rest to the converter.
void QtCameraBackend::offer(const QVideoFrame &frame)
{
    if (!frame.isValid() || !m_running)
        return;
    const double time = monotonicSeconds();
    m_lastFrameTime = time;
    ++m_framesSinceStart;
    QVideoFrame copy = detachedCopy(frame);
    if (!copy.isValid())
        return;
    {
        const std::lock_guard guard(m_frameLock);
        m_pendingFrame = std::move(copy);
        m_pendingTime = time;
    }
    m_frameArrived.notify_one();
}

// Converts the latest frame each time round; frames arriving meanwhile replace one another.
void QtCameraBackend::convertFrames(std::stop_token stop)
{
    for (;;) {
        QVideoFrame frame;
        CameraFrame out;
        {
            std::unique_lock lock(m_frameLock);
            if (!m_frameArrived.wait(lock, stop, [this] { return m_pendingFrame.isValid(); }))
                return;
            frame = std::exchange(m_pendingFrame, QVideoFrame());
            out.time = m_pendingTime;
        }
        out.picture = frame.toImage();
        out.analysis = lumaPlane(frame);
        if (out.analysis.isNull())
            out.analysis = out.picture;
        const std::lock_guard guard(m_handlerLock);
        if (m_frameHandler && m_running)
            m_frameHandler(out);
    }
}

// Qt's GStreamer preview ends the stream for good, and says nothing, when handing a frame over
// outlasts the sink's wait, as the first hand-overs can on a loaded machine; a first frame lost
// so leaves the pipeline short of playing, which attaching the camera again does not mend. So
// the session is made anew, and a photo pending in the old one is asked of the new one.
void QtCameraBackend::restartQuietStream()
{
    if (m_framesSinceStart >= settledFrames) {
        m_watchdog.stop();
        return;
    }
    const double now = monotonicSeconds();
    if (!m_running || now - m_lastFrameTime < m_quietLimit)
        return;
    const QCameraDevice device = m_camera->cameraDevice();
    dismantleSession();
    buildSession(device);
    if (m_torch)
        m_camera->setTorchMode(QCamera::TorchOn);
    m_camera->start();
    m_lastFrameTime = now;
    m_framesSinceStart = 0;
    m_quietLimit = std::min(m_quietLimit * 2, longestQuietLimit);
    // The old capture's photo is taken again once the new one can take it; any other is lost.
    for (auto &[id, done] : m_pendingPhotos) {
        if (!m_photoToRetake)
            m_photoToRetake = std::move(done);
        else
            QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
    }
    m_pendingPhotos.clear();
}

void QtCameraBackend::buildSession(const QCameraDevice &device)
{
    m_session = new QMediaCaptureSession(this);
    m_camera = device.isNull() ? new QCamera(m_session) : new QCamera(device, m_session);
    if (const auto format = analysisFormat(device))
        m_camera->setCameraFormat(*format);
    if (m_camera->isFocusModeSupported(QCamera::FocusModeAuto))
        m_camera->setFocusMode(QCamera::FocusModeAuto);
    if (m_camera->isExposureModeSupported(QCamera::ExposureAuto))
        m_camera->setExposureMode(QCamera::ExposureAuto);
    m_imageCapture = new QImageCapture(m_session);
    m_imageCapture->setQuality(QImageCapture::VeryHighQuality);
    if (const QSize largest = largestPhotoResolution(device); !largest.isEmpty())
        m_imageCapture->setResolution(largest);
    // The sink's renderer lives on the thread the sink is made on, and Qt's GStreamer sink waits
    // only 300 ms for it to take each frame: a thread of its own takes frames however busy the
    // GUI thread is.
    if (!m_sinkThread.isRunning()) {
        m_sinkThread.host(m_sinkHome);
        m_sinkThread.start();
    }
    QMetaObject::invokeMethod(
        &m_sinkHome, [this] { m_sink = new QVideoSink; }, Qt::BlockingQueuedConnection);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_imageCapture);
    m_session->setVideoOutput(m_sink);
    connect(
        m_sink, &QVideoSink::videoFrameChanged, m_sink, [this](const QVideoFrame &frame) { offer(frame); },
        Qt::DirectConnection);
    connect(m_imageCapture, &QImageCapture::imageCaptured, this,
        [this](int id, const QImage &image) { answerPhoto(id, image.isNull() ? std::nullopt : std::optional(image)); });
    connect(m_imageCapture, &QImageCapture::errorOccurred, this,
        [this](int id, QImageCapture::Error, const QString &) { answerPhoto(id, std::nullopt); });
    connect(m_imageCapture, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
        if (!ready || !m_photoToRetake)
            return;
        if (const int id = m_imageCapture->capture(); id >= 0)
            m_pendingPhotos.emplace(id, std::exchange(m_photoToRetake, {}));
    });
}

void QtCameraBackend::dismantleSession()
{
    if (!m_session)
        return;
    // Taken apart from the outputs inwards. Qt 6.4's GStreamer session stops the camera first
    // when it is destroyed, and a preview sink still holding a frame to preroll then keeps the
    // camera's streaming thread, and the destructor, waiting for ever; a sink taken out first
    // lets go of its frame.
    m_session->setImageCapture(nullptr);
    m_session->setVideoOutput(nullptr);
    m_camera->stop();
    m_session->setCamera(nullptr);
    delete std::exchange(m_session, nullptr);
    m_camera = nullptr;
    m_imageCapture = nullptr;
    QMetaObject::invokeMethod(
        &m_sinkHome, [sink = std::exchange(m_sink, nullptr)] { delete sink; }, Qt::BlockingQueuedConnection);
}

void QtCameraBackend::capture(bool flash, PhotoDone done)
{
    int id = -1;
    if (m_camera && m_imageCapture) {
        const QCamera::FlashMode mode = flash ? QCamera::FlashOn : QCamera::FlashOff;
        if (m_camera->isFlashModeSupported(mode))
            m_camera->setFlashMode(mode);
        // Refused (-1) while another photo is pending or the camera is not ready.
        id = m_imageCapture->capture();
    }
    if (id < 0 || m_pendingPhotos.count(id) != 0) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    m_pendingPhotos.emplace(id, std::move(done));
}

void QtCameraBackend::answerPhoto(int id, std::optional<QImage> image)
{
    const auto found = m_pendingPhotos.find(id);
    if (found == m_pendingPhotos.end())
        return;
    PhotoDone done = std::move(found->second);
    m_pendingPhotos.erase(found);
    // Webcam stills arrive upright; a stored orientation is not part of a QImage here.
    if (image)
        *image = image->convertToFormat(QImage::Format_RGB32);
    done(std::move(image));
}

bool QtCameraBackend::setTorch(bool enabled)
{
    if (!m_camera || !m_camera->isTorchModeSupported(QCamera::TorchOn))
        return false;
    const QCamera::TorchMode mode = enabled ? QCamera::TorchOn : QCamera::TorchOff;
    if (!m_camera->isTorchModeSupported(mode))
        return false;
    m_camera->setTorchMode(mode);
    m_torch = enabled;
    return enabled;
}
