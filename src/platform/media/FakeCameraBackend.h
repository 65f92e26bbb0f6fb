#pragma once

#include <QImage>
#include <QObject>

#include <optional>

#include "platform/media/CameraBackend.h"

// A camera driven by its owner, for tests and demonstrations: frames are handed in with
// deliver(), the photo is whatever was set, and every call is counted. Answers are queued like
// a real camera's.
class FakeCameraBackend final : public QObject, public CameraBackend
{
public:
    struct Options
    {
        bool accessGranted = true;
        bool configured = true;
        bool hasTorch = false;
    };

    explicit FakeCameraBackend(const Options &options);
    FakeCameraBackend();

    bool accessGranted() override { return m_options.accessGranted; }
    void configure(std::function<void(Setup)> done) override;
    void start(std::function<void(bool)> done) override;
    void stop(std::function<void()> done) override;
    void setFrameHandler(FrameHandler handler) override { m_handler = std::move(handler); }
    void capture(bool flash, PhotoDone done) override;
    bool setTorch(bool enabled) override;

    // Hands `picture` to the frame handler at once, running or not, as a frame in flight would.
    void deliver(const QImage &picture, double time = 0);
    // The photo of the next captures (absent: the capture fails).
    void setPhoto(const std::optional<QImage> &photo) { m_photo = photo; }
    // Captures stay unanswered until answerPendingPhoto().
    void setSilent(bool silent) { m_silent = silent; }
    void answerPendingPhoto();

    bool isRunning() const { return m_running; }
    int starts() const { return m_starts; }
    int stops() const { return m_stops; }
    int captures() const { return m_captures; }
    bool lastFlash() const { return m_lastFlash; }

private:
    Options m_options;
    FrameHandler m_handler;
    std::optional<QImage> m_photo;
    PhotoDone m_pending;
    bool m_silent = false;
    bool m_running = false;
    bool m_lastFlash = false;
    int m_starts = 0;
    int m_stops = 0;
    int m_captures = 0;
};
