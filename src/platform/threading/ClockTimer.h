#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "platform/threading/Clock.h"

// A single-shot timer on a Clock: start() arms it anew, stop() disarms it, and `timeout` runs
// on `context`'s thread once the delay since the last start() has passed, unless `context` or
// the timer is gone. One thread only.
class ClockTimer final
{
public:
    ClockTimer(const QObject *context, std::function<void()> timeout, Clock &clock = Clock::system());
    ~ClockTimer();

    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;

    void start(int delayMs);
    void stop();
    bool isActive() const { return m_armed->active; }

private:
    struct Armed
    {
        quint64 generation = 0;
        bool active = false;
    };

    const QObject *m_context;
    std::function<void()> m_timeout;
    Clock *m_clock;
    std::shared_ptr<Armed> m_armed = std::make_shared<Armed>();
};
