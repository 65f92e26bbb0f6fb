#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>

#include <QVideoFrame>

#include "platform/media/CameraBackends.h"
#include "platform/threading/DedicatedThread.h"
#include "platform/threading/LoopThread.h"

class QCamera;
class QCameraDevice;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

// CameraBackend on Qt Multimedia (QCamera, QMediaCaptureSession, QVideoSink, QImageCapture),
// inside the camera module. It lives on the GUI thread and answers are queued to it; the preview
// sink takes frames on a thread of its own, and another turns them into pictures and hands them
// to the frame handler.
class QtCameraBackend final : public QObject, public CameraBackend
{
public:
    explicit QtCameraBackend(const CameraBackends::Options &options);
    ~QtCameraBackend() override;

    bool accessGranted() override;
    void configure(std::function<void(Setup)> done) override;
    void start(std::function<void(bool)> done) override;
    void stop(std::function<void()> done) override;
    void setFrameHandler(FrameHandler handler) override;
    void capture(bool flash, PhotoDone done) override;
    bool setTorch(bool enabled) override;

private:
    void offer(const QVideoFrame &frame);
    void convertFrames(std::stop_token stop);
    void restartQuietStream();
    void buildSession(const QCameraDevice &device);
    void dismantleSession();
    void answerPhoto(int id, std::optional<QImage> image);

    CameraBackends::Options m_options;
    // A child, so the capture session and its outputs are found among the backend's children.
    QMediaCaptureSession *m_session = nullptr;
    QCamera *m_camera = nullptr;
    QImageCapture *m_imageCapture = nullptr;
    // Made, and deleted, on the preview thread; m_sinkHome stands on it to run code there.
    QVideoSink *m_sink = nullptr;
    DedicatedThread m_sinkThread {QStringLiteral("camera preview")};
    QObject m_sinkHome;
    bool m_torch = false;
    // Read on the thread that delivers frames.
    std::atomic<bool> m_running {false};
    std::mutex m_handlerLock;
    FrameHandler m_frameHandler;
    // The latest frame not yet converted, a copy of the camera's, and when it arrived.
    std::mutex m_frameLock;
    std::condition_variable_any m_frameArrived;
    QVideoFrame m_pendingFrame;
    double m_pendingTime = 0;
    LoopThread m_converter;
    std::map<int, PhotoDone> m_pendingPhotos;
    // A photo asked of a session made anew, taken once its capture is ready.
    PhotoDone m_photoToRetake;
    // Restarts a starting stream when no frame has come for m_quietLimit seconds; the limit
    // doubles after each restart, up to a bound. Stops once the stream has settled.
    QTimer m_watchdog;
    std::atomic<double> m_lastFrameTime {0};
    std::atomic<int> m_framesSinceStart {0};
    double m_quietLimit = 0;
};
