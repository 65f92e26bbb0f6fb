#include "platform/threading/ClockTimer.h"

ClockTimer::ClockTimer(const QObject *context, std::function<void()> timeout, Clock &clock)
    : m_context(context)
    , m_timeout(std::move(timeout))
    , m_clock(&clock)
{ }

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::start(int delayMs)
{
    const quint64 generation = ++m_armed->generation;
    m_armed->active = true;
    m_clock->singleShot(delayMs, m_context, [this, armed = std::weak_ptr<Armed>(m_armed), generation] {
        const std::shared_ptr<Armed> alive = armed.lock();
        if (!alive || alive->generation != generation || !alive->active)
            return;
        alive->active = false;
        m_timeout();
    });
}

void ClockTimer::stop()
{
    ++m_armed->generation;
    m_armed->active = false;
}
