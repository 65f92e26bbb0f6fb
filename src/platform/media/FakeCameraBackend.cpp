#include "platform/media/FakeCameraBackend.h"

#include <QTimer>

FakeCameraBackend::FakeCameraBackend(const Options &options)
    : m_options(options)
{ }

FakeCameraBackend::FakeCameraBackend()
    : FakeCameraBackend(Options {})
{ }

void FakeCameraBackend::configure(std::function<void(Setup)> done)
{
    const Setup setup {m_options.configured, m_options.configured && m_options.hasTorch};
    QTimer::singleShot(0, this, [done = std::move(done), setup] { done(setup); });
}

void FakeCameraBackend::start(std::function<void(bool)> done)
{
    ++m_starts;
    m_running = m_options.configured;
    QTimer::singleShot(0, this, [this, done = std::move(done)] { done(m_running); });
}

void FakeCameraBackend::stop(std::function<void()> done)
{
    ++m_stops;
    m_running = false;
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done();
    });
}

void FakeCameraBackend::capture(bool flash, PhotoDone done)
{
    ++m_captures;
    m_lastFlash = flash;
    // One photo at a time, as a real camera refuses a second one.
    if (m_pending) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    m_pending = std::move(done);
    if (!m_silent)
        QTimer::singleShot(0, this, [this] { answerPendingPhoto(); });
}

void FakeCameraBackend::answerPendingPhoto()
{
    PhotoDone done = std::move(m_pending);
    m_pending = nullptr;
    if (done)
        done(m_photo);
}

bool FakeCameraBackend::setTorch(bool enabled)
{
    if (!m_options.hasTorch)
        return false;
    return enabled;
}

void FakeCameraBackend::deliver(const QImage &picture, double time)
{
    if (m_handler)
        m_handler(CameraFrame {picture, picture, time});
}
