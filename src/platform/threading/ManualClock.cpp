/*
 * Keeps time as a number that moves only in advance(): singleShot() queues calls with their due
 * times, and advance() steps from one due time to the next, running them on the way.
 */
#include "platform/threading/ManualClock.h"

#include <algorithm>

ManualClock::ManualClock(QObject *parent)
    : Clock(parent)
{ }

void ManualClock::singleShot(int delayMs, const QObject *context, std::function<void()> call)
{
    m_pending.push_back({m_now + std::max(delayMs, 0), m_nextOrder++, context != nullptr, context, std::move(call)});
}

void ManualClock::setCurrentDateTime(const QDateTime &dateTime)
{
    m_dateTime = dateTime;
    m_dateTimeSetAt = m_now;
}

void ManualClock::advance(qint64 milliseconds)
{
    const qint64 end = m_now + std::max<qint64>(milliseconds, 0);
    for (;;) {
        const auto next = std::min_element(m_pending.begin(), m_pending.end(),
            [](const Pending &a, const Pending &b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        if (next == m_pending.end() || next->due > end)
            break;
        // Taken out before it runs, because the call may itself add to the vector and invalidate
        // the iterator.
        Pending due = std::move(*next);
        m_pending.erase(next);
        // A call sees its own due time as now, so a singleShot(5) made by a call due at 10 falls
        // due at 15 and still runs within an advance to 20.
        m_now = due.due;
        if (!due.hasContext || due.context)
            due.call();
    }
    m_now = end;
}

#include "moc_ManualClock.cpp"
