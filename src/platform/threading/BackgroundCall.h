#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>

// The one way work leaves the GUI thread and comes back: `job` runs on a thread pool, and its
// result reaches `done` by a queued call in `context`'s thread, unless `context` is gone by
// then (the watcher that carries the result is its child and goes with it). A job that throws
// hands back a default-made result. `context` must live in a thread with an event loop.
namespace BackgroundCall {

template <typename Job, typename Done>
void run(QObject *context, Job job, Done done, QThreadPool *pool = QThreadPool::globalInstance())
{
    using Result = std::invoke_result_t<Job &>;
    static_assert(std::is_default_constructible_v<Result>, "a job's result needs a default for failures");
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(pool, [job = std::move(job)]() mutable -> Result {
        try {
            return job();
        } catch (const std::exception &) {
            return Result {};
        }
    }));
}

} // namespace BackgroundCall
