#pragma once

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "platform/threading/WorkerThreads.h"

// Runs jobs on a private pool and hands their results back, in the order the
// jobs were submitted, to `consume` on the thread that owns the queue. At most
// `maxInFlight` jobs are pending at once, and no more than `costBudget` of
// their declared costs (bytes, say) unless the queue is empty, so memory stays
// bounded however large each job is. A job's exception is rethrown on the
// owner's thread when its turn comes. Leaving the queue (finished, or by an
// exception) waits for running jobs and drops results not yet consumed.
template <typename Result> class OrderedWorkQueue final
{
public:
    using Consume = std::function<void(Result &&)>;

    // The number of jobs worth running side by side on this machine.
    static int defaultWidth() { return WorkerThreads::idealCount(); }

    OrderedWorkQueue(int maxInFlight, qint64 costBudget, Consume consume)
        : m_maxInFlight(std::max(1, maxInFlight))
        , m_costBudget(costBudget)
        , m_consume(std::move(consume))
    {
        m_pool.setMaxThreadCount(m_maxInFlight);
    }

    ~OrderedWorkQueue() { m_pool.waitForDone(); }

    OrderedWorkQueue(const OrderedWorkQueue &) = delete;
    OrderedWorkQueue &operator=(const OrderedWorkQueue &) = delete;

    // Consumes finished results in order while the bounds leave no room, then starts `job`.
    void submit(std::function<Result()> job, qint64 cost = 0)
    {
        while (!m_pending.empty() && (int(m_pending.size()) >= m_maxInFlight || m_pendingCost + cost > m_costBudget))
            consumeFront();
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        m_pending.push_back({task->get_future(), cost});
        m_pendingCost += cost;
        m_pool.start([task] { (*task)(); });
        consumeReady();
    }

    // Consumes every remaining result, in order.
    void finish()
    {
        while (!m_pending.empty())
            consumeFront();
    }

private:
    struct Pending
    {
        std::future<Result> result;
        qint64 cost = 0;
    };

    void consumeFront()
    {
        Pending front = std::move(m_pending.front());
        m_pending.pop_front();
        m_pendingCost -= front.cost;
        m_consume(front.result.get());
    }

    // Results already done, without waiting.
    void consumeReady()
    {
        while (!m_pending.empty()
            && m_pending.front().result.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            consumeFront();
    }

    const int m_maxInFlight;
    const qint64 m_costBudget;
    Consume m_consume;
    std::deque<Pending> m_pending;
    qint64 m_pendingCost = 0;
    // Declared last: destroyed first, so running jobs end before their futures go.
    QThreadPool m_pool;
};
