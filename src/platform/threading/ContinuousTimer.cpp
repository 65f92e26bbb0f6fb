#include "platform/threading/ContinuousTimer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

ContinuousTimer::ContinuousTimer(QObject *parent)
    : QObject(parent)
{
    m_fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        std::uint64_t expirations = 0;
        if (::read(m_fd, &expirations, sizeof expirations) <= 0 || !m_active)
            return;
        m_active = false;
        emit timeout();
    });
}

ContinuousTimer::~ContinuousTimer()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void ContinuousTimer::start(qint64 milliseconds)
{
    // A zero value would disarm the timer: the shortest wait is one nanosecond.
    const qint64 nanoseconds = std::max<qint64>(milliseconds * 1'000'000, 1);
    itimerspec spec {};
    spec.it_value.tv_sec = time_t(nanoseconds / 1'000'000'000);
    spec.it_value.tv_nsec = long(nanoseconds % 1'000'000'000);
    m_active = m_fd >= 0 && ::timerfd_settime(m_fd, 0, &spec, nullptr) == 0;
}

void ContinuousTimer::stop()
{
    m_active = false;
    if (m_fd >= 0) {
        itimerspec disarmed {};
        ::timerfd_settime(m_fd, 0, &disarmed, nullptr);
    }
}

#include "moc_ContinuousTimer.cpp"
