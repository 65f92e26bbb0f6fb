/*
 * Runs one round of a thread's event loop per processEvents() call: it delivers posted events,
 * polls the wake descriptor and the watched sockets until the nearest timer is due, then activates
 * sockets, fires timers and delivers posted events again. Another thread ends a blocking poll by
 * writing to the eventfd, while the loop's own thread only sets a flag that keeps the round from
 * blocking. Handlers may change the notifier and timer lists during a round, so both activation
 * steps walk a snapshot and check each entry against the live list.
 */
#include "platform/threading/PollEventDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimerEvent>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// The eventfd is closed on exec, so programs started from this process do not inherit it.
PollEventDispatcher::PollEventDispatcher(QObject *parent)
    : QAbstractEventDispatcher(parent)
    , m_wakeDescriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    m_clock.start();
}

PollEventDispatcher::~PollEventDispatcher()
{
    if (m_wakeDescriptor >= 0)
        ::close(m_wakeDescriptor);
}

bool PollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    m_interrupted.store(false);
    m_loopThread.store(QThread::currentThreadId(), std::memory_order_relaxed);
    // Cleared before the posted events are sent, so that an event posted by one of their handlers
    // sets it again and keeps this round from blocking.
    m_selfWoken = false;
    Q_EMIT awake();
    QCoreApplication::sendPostedEvents();

    const bool sockets = !flags.testFlag(QEventLoop::ExcludeSocketNotifiers);
    const bool timers = !flags.testFlag(QEventLoop::X11ExcludeTimers);
    // Events posted meanwhile by this thread wait for the next round, which must not block.
    const bool wait = flags.testFlag(QEventLoop::WaitForMoreEvents) && !m_interrupted.load() && !m_selfWoken;

    // On the stack: a round allocates nothing for the few descriptors a server thread watches.
    QVarLengthArray<pollfd, 32> descriptors;
    // A QPointer turns null when its notifier is deleted, which a raw pointer would not show after
    // a handler has run.
    QVarLengthArray<QPointer<QSocketNotifier>, 32> watched;
    // The wake descriptor stays at index 0, even without sockets, so watched[i] belongs to
    // descriptors[i + 1].
    descriptors.append({m_wakeDescriptor, POLLIN, 0});
    if (sockets) {
        for (QSocketNotifier *notifier : std::as_const(m_notifiers)) {
            short events = POLLIN;
            if (notifier->type() == QSocketNotifier::Write)
                events = POLLOUT;
            else if (notifier->type() == QSocketNotifier::Exception)
                events = POLLPRI;
            descriptors.append({int(notifier->socket()), events, 0});
            watched.append(notifier);
        }
    }
    int timeout = 0;
    if (wait) {
        // Without timers the poll blocks until a descriptor is ready. With the nearest timer due
        // at 1500 and the clock at 1200 it waits at most 300 ms, and an overdue timer gives 0.
        timeout = -1;
        if (timers && !m_timers.isEmpty()) {
            const qint64 now = m_clock.elapsed();
            qint64 nearest = std::numeric_limits<qint64>::max();
            for (const Timer &timer : std::as_const(m_timers))
                nearest = std::min(nearest, timer.due);
            timeout = int(std::clamp<qint64>(nearest - now, 0, std::numeric_limits<int>::max()));
        }
        Q_EMIT aboutToBlock();
    }
    int ready = ::poll(descriptors.data(), nfds_t(descriptors.size()), timeout);
    if (wait)
        Q_EMIT awake();
    // A signal that interrupts the poll is no failure; the round goes on to the timers.
    if (ready < 0 && errno != EINTR)
        qWarning("PollEventDispatcher: poll failed (%d)", errno);

    bool processed = false;
    if (ready > 0 && descriptors[0].revents) {
        // The read sets the eventfd's counter back to zero, so several wake-ups end in one round
        // and the next poll can block again.
        eventfd_t value = 0;
        ::eventfd_read(m_wakeDescriptor, &value);
        processed = true;
    }
    // The call stands left of || so that it runs even when processed is already true; the same
    // holds for the timers below.
    if (ready > 0 && sockets)
        processed = activateSockets(watched.constData(), watched.size(), descriptors.constData() + 1) || processed;
    if (timers)
        processed = fireTimers() || processed;
    QCoreApplication::sendPostedEvents();
    return processed;
}

bool PollEventDispatcher::activateSockets(
    const QPointer<QSocketNotifier> *watched, qsizetype count, const void *pollResults)
{
    const auto *results = static_cast<const pollfd *>(pollResults);
    bool activated = false;
    for (qsizetype i = 0; i < count; ++i) {
        if (!results[i].revents)
            continue;
        QSocketNotifier *notifier = watched[i];
        // A handler before this one may have disabled or deleted it.
        if (!notifier || !m_notifiers.contains(notifier))
            continue;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &event);
        activated = true;
    }
    return activated;
}

bool PollEventDispatcher::fireTimers()
{
    // One reading serves the whole pass, so a timer that comes due while handlers run waits for
    // the next round.
    const qint64 now = m_clock.elapsed();
    QVarLengthArray<int, 16> due;
    for (const Timer &timer : std::as_const(m_timers)) {
        if (timer.due <= now)
            due.append(timer.id);
    }
    for (int id : std::as_const(due)) {
        // An earlier timer's handler may have stopped this one.
        const auto timer = std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer &t) { return t.id == id; });
        if (timer == m_timers.end())
            continue;
        // Rearmed before the event is sent, since the handler may change m_timers and invalidate
        // the iterator; the object is copied out for the same reason. The next time counts from
        // now: a timer of 100 ms due at 500 but fired at 730 is next due at 830, with no burst to
        // catch up.
        timer->due = now + std::max<qint64>(timer->interval, 0);
        QObject *object = timer->object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
    }
    return !due.isEmpty();
}

void PollEventDispatcher::registerSocketNotifier(QSocketNotifier *notifier)
{
    // A notifier is listed once, so it is polled and activated once a round.
    if (!m_notifiers.contains(notifier))
        m_notifiers.append(notifier);
}

void PollEventDispatcher::unregisterSocketNotifier(QSocketNotifier *notifier)
{
    m_notifiers.removeAll(notifier);
}

void PollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object)
{
    m_timers.append({timerId, interval, timerType, object, m_clock.elapsed() + std::max<qint64>(interval, 0)});
}

bool PollEventDispatcher::unregisterTimer(int timerId)
{
    return m_timers.removeIf([timerId](const Timer &timer) { return timer.id == timerId; }) > 0;
}

bool PollEventDispatcher::unregisterTimers(QObject *object)
{
    return m_timers.removeIf([object](const Timer &timer) { return timer.object == object; }) > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> PollEventDispatcher::registeredTimers(QObject *object) const
{
    QList<TimerInfo> timers;
    for (const Timer &timer : m_timers) {
        if (timer.object == object)
            timers.append(TimerInfo(timer.id, int(timer.interval), timer.type));
    }
    return timers;
}

// Milliseconds until the timer is due, 0 when it is overdue and -1 for an unknown id.
int PollEventDispatcher::remainingTime(int timerId)
{
    for (const Timer &timer : std::as_const(m_timers)) {
        if (timer.id == timerId)
            return int(std::max<qint64>(timer.due - m_clock.elapsed(), 0));
    }
    return -1;
}

void PollEventDispatcher::wakeUp()
{
    // The plain flag is touched on the loop's thread alone. Other threads write to the descriptor,
    // whose count stays until read, so a wake-up just before the poll still ends it.
    if (QThread::currentThreadId() == m_loopThread.load(std::memory_order_relaxed)) {
        m_selfWoken = true;
        return;
    }
    ::eventfd_write(m_wakeDescriptor, 1);
}

void PollEventDispatcher::interrupt()
{
    m_interrupted.store(true);
    wakeUp();
}
