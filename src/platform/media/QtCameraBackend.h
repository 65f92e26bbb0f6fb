#pragma once

#include <QObject>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/media/CameraBackends.h"

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// CameraBackend on Qt Multimedia (QCamera, QMediaCaptureSession, QVideoSink, QImageCapture),
// inside the camera module. Everything lives on the GUI thread; answers are queued to it.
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
    void answerPhoto(int id, std::optional<QImage> image);

    CameraBackends::Options m_options;
    std::unique_ptr<QMediaCaptureSession> m_session;
    QCamera *m_camera = nullptr;
    QImageCapture *m_imageCapture = nullptr;
    QVideoSink *m_sink = nullptr;
    // Read on the thread that delivers frames.
    std::atomic<bool> m_running { false };
    std::mutex m_handlerLock;
    FrameHandler m_frameHandler;
    std::map<int, PhotoDone> m_pendingPhotos;
};
