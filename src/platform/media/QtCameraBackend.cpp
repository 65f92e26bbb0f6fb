#include "platform/media/QtCameraBackend.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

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

double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

QtCameraBackend::QtCameraBackend(const CameraBackends::Options &options)
    : m_options(options)
{
}

QtCameraBackend::~QtCameraBackend()
{
    m_running = false;
    setFrameHandler({});
    if (!m_session)
        return;
    // Taken apart from the outputs inwards. Qt 6.4's GStreamer session stops the camera first
    // when it is destroyed, and a preview sink still holding a frame to preroll then keeps the
    // camera's streaming thread, and the destructor, waiting for ever; a sink taken out first
    // lets go of its frame.
    m_session->setImageCapture(nullptr);
    m_session->setVideoSink(nullptr);
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_session.reset();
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
        if (!device.isNull() || m_options.acceptsTestSource) {
            m_session = std::make_unique<QMediaCaptureSession>();
            m_camera = device.isNull() ? new QCamera(m_session.get()) : new QCamera(device, m_session.get());
            if (const auto format = analysisFormat(device))
                m_camera->setCameraFormat(*format);
            if (m_camera->isFocusModeSupported(QCamera::FocusModeAuto))
                m_camera->setFocusMode(QCamera::FocusModeAuto);
            if (m_camera->isExposureModeSupported(QCamera::ExposureAuto))
                m_camera->setExposureMode(QCamera::ExposureAuto);
            m_imageCapture = new QImageCapture(m_session.get());
            m_imageCapture->setQuality(QImageCapture::VeryHighQuality);
            if (const QSize largest = largestPhotoResolution(device); !largest.isEmpty())
                m_imageCapture->setResolution(largest);
            m_sink = new QVideoSink(m_session.get());
            m_session->setCamera(m_camera);
            m_session->setImageCapture(m_imageCapture);
            m_session->setVideoSink(m_sink);
            connect(m_sink, &QVideoSink::videoFrameChanged, m_sink, [this](const QVideoFrame &frame) { offer(frame); },
                Qt::DirectConnection);
            connect(m_imageCapture, &QImageCapture::imageCaptured, this,
                [this](int id, const QImage &image) { answerPhoto(id, image.isNull() ? std::nullopt : std::optional(image)); });
            connect(m_imageCapture, &QImageCapture::errorOccurred, this,
                [this](int id, QImageCapture::Error, const QString &) { answerPhoto(id, std::nullopt); });
        }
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
    if (m_camera)
        m_camera->start();
    m_running = m_camera != nullptr;
    const bool running = m_running;
    QTimer::singleShot(0, this, [done = std::move(done), running] { done(running); });
}

void QtCameraBackend::stop(std::function<void()> done)
{
    m_running = false;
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

void QtCameraBackend::offer(const QVideoFrame &frame)
{
    if (!frame.isValid() || !m_running)
        return;
    CameraFrame out;
    out.time = monotonicSeconds();
    out.picture = frame.toImage();
    out.analysis = lumaPlane(frame);
    if (out.analysis.isNull())
        out.analysis = out.picture;
    const std::lock_guard guard(m_handlerLock);
    if (m_frameHandler)
        m_frameHandler(out);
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
    return enabled;
}
