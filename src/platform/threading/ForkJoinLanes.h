#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <thread>
#include <utility>
#include <vector>

// Lanes a job already off the GUI thread forks and joins before it returns. Each lane has a
// thread of its own, never a pool's: a job waiting on tasks queued behind it on its own pool
// could wait for good.
namespace ForkJoinLanes {

// Threads running lane(0) … lane(count - 1) side by side until join() or destruction, which
// joins them on every way out. A lane must not throw.
class Lanes final
{
public:
    template <typename Lane> Lanes(int count, Lane lane)
    {
        m_threads.reserve(count > 0 ? std::size_t(count) : 0);
        for (int index = 0; index < count; ++index)
            m_threads.emplace_back([lane, index]() mutable { lane(index); });
    }
    Lanes(const Lanes &) = delete;
    Lanes &operator=(const Lanes &) = delete;

    void join()
    {
        for (std::jthread &thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    std::vector<std::jthread> m_threads;
};

// Runs lane(0) … lane(count - 1) and returns when all have ended: a single lane here, more
// side by side on threads of their own.
template <typename Lane> void run(int count, Lane lane)
{
    if (count == 1) {
        lane(0);
        return;
    }
    Lanes(count, std::move(lane)).join();
}

// Runs lane(0) … lane(count - 1) on `pool`'s threads and returns when all have ended: for lanes
// that keep state in their threads between calls. The caller is never one of `pool`'s threads.
template <typename Lane> void runOn(QThreadPool &pool, int count, Lane lane)
{
    std::vector<QFuture<void>> lanes;
    lanes.reserve(count > 0 ? std::size_t(count) : 0);
    for (int index = 0; index < count; ++index)
        lanes.push_back(QtConcurrent::run(&pool, [&lane, index] { lane(index); }));
    for (QFuture<void> &running : lanes)
        running.waitForFinished();
}

} // namespace ForkJoinLanes
