#pragma once

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <utility>

#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"

// Values computed once per key on a thread pool and kept in a cache bounded by cost. Lives on
// the GUI thread: requests, answers and the cache are touched only there. A request for a key
// being computed waits for that same run; an answer reaches a requester only while its
// context object is alive.
template <typename Value> class KeyedBackgroundJobs final
{
public:
    using Handler = std::function<void(const Value &)>;
    using Job = std::function<Value()>;
    using Cost = std::function<qint64(const Value &)>;

    // Continuations run in `owner`'s thread; `owner` must outlive these jobs' answers.
    KeyedBackgroundJobs(QObject *owner, QThreadPool *pool, qint64 maximumCost, Cost cost)
        : m_owner(owner)
        , m_pool(pool)
        , m_cost(std::move(cost))
    {
        m_finished.setMaxCost(maximumCost);
    }

    // Answers at once when the value is kept, else runs `job` (once for all who ask meanwhile)
    // and answers from the event loop. A job that throws answers a default value.
    void request(const QString &key, QObject *context, Handler handler, Job job)
    {
        if (const Value *kept = m_finished.object(key)) {
            if (handler)
                handler(*kept);
            return;
        }
        QList<Waiter> &waiters = m_waiting[key];
        const bool first = waiters.isEmpty();
        waiters.append({QPointer<QObject>(context), std::move(handler)});
        if (!first)
            return;
        ++m_startedJobs;
        BackgroundCall::Options options;
        options.pool = m_pool;
        // A failure has nobody to tell: its key answers a default value.
        BackgroundCall::start<ProcessingError>(
            m_owner, CancellationToken(), std::move(job),
            [this, key](const ProcessingOutcome<Value> &outcome) { finish(key, outcome.valueOr(Value {})); },
            std::move(options));
    }

    int waitingKeyCount() const { return int(m_waiting.size()); }
    int startedJobCount() const { return m_startedJobs; }

private:
    struct Waiter
    {
        QPointer<QObject> context;
        Handler handler;
    };

    void finish(const QString &key, const Value &value)
    {
        m_finished.insert(key, new Value(value), qMax<qint64>(1, m_cost ? m_cost(value) : 1));
        const QList<Waiter> waiters = m_waiting.take(key);
        for (const Waiter &waiter : waiters) {
            if (waiter.context && waiter.handler)
                waiter.handler(value);
        }
    }

    QObject *m_owner;
    QThreadPool *m_pool;
    Cost m_cost;
    QCache<QString, Value> m_finished;
    QHash<QString, QList<Waiter>> m_waiting;
    int m_startedJobs = 0;
};
