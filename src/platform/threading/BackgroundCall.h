#pragma once

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/threading/BackgroundOutcome.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/threading/TaskProgress.h"

// The one way work leaves the GUI thread and comes back.
namespace BackgroundCall {

// Whether the quit prompt waits for a call: not at all, until its job has ended, or it cancels
// the call's token and then waits.
enum class QuitPrompt {
    none,
    waits,
    cancels,
};

struct Options
{
    // sharedPool() when null; a private pool where limiting concurrency is the point.
    QThreadPool *pool = nullptr;
    // Receives what the job reports, in the context's thread, while the context lives.
    std::function<void(const TaskProgress &)> progress;
    QuitPrompt quitPrompt = QuitPrompt::none;

    // The options of a tool whose calls all share one quit prompt, stated once.
    static Options withQuitPrompt(QuitPrompt prompt)
    {
        Options options;
        options.quitPrompt = prompt;
        return options;
    }
};

// The error of a job whose value tells how it went: only that it threw is known.
struct Thrown
{
    static Thrown from(const std::exception_ptr &) { return {}; }
};

// The pool of our own work. Qt's global pool is left to Qt, whose smooth scaling and painting
// split their work into tasks there and wait for them: a job of ours holding its threads would
// stall the window, or a job that scales, for good.
QThreadPool &sharedPool();

// Cancels the token of every call under way except those the quit prompt waits for (they
// record outputs): the quit's first step, so no job's length holds up the exit.
void cancelRunning();

// Where a call with `options` runs: the one place that decides it.
inline QThreadPool *poolOf(const Options &options)
{
    return options.pool ? options.pool : &sharedPool();
}

namespace Detail {

// The tokens of the calls under way, for cancelRunning(); thread-safe. Id 0 is no call.
quint64 addRunning(const CancellationToken &token);
void removeRunning(quint64 id);

struct ProgressRelay
{
    std::mutex mutex;
    QObject *target = nullptr;
    std::function<void(const TaskProgress &)> progress;
};

} // namespace Detail

// Given to a job that takes it; callable from the job's thread. Reports after the context is
// gone are dropped.
class ProgressReport final
{
public:
    explicit ProgressReport(std::shared_ptr<Detail::ProgressRelay> relay)
        : m_relay(std::move(relay))
    { }

    void operator()(const TaskProgress &progress) const
    {
        if (!m_relay)
            return;
        const std::lock_guard lock(m_relay->mutex);
        if (m_relay->target)
            QMetaObject::invokeMethod(
                m_relay->target, [relay = m_relay, progress] { relay->progress(progress); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Detail::ProgressRelay> m_relay;
};

template <typename Job>
using JobResult = typename std::conditional_t<std::is_invocable_v<Job &>, std::invoke_result<Job &>,
    std::invoke_result<Job &, const ProgressReport &>>::type;

// A job's value: what it returns, or std::monostate for a job that returns nothing.
template <typename Job>
using JobValue = std::conditional_t<std::is_void_v<JobResult<Job>>, std::monostate, JobResult<Job>>;

// Runs `job` (taking nothing, or a ProgressReport) here and now and gives what it ended with:
// its value; a cancellation when it threw CancellationError; else Error::from the exception.
template <typename Error, typename Job>
BackgroundOutcome<JobValue<Job>, Error> outcomeOf(Job &job, const ProgressReport &report = ProgressReport(nullptr))
{
    using Value = JobValue<Job>;
    using Outcome = BackgroundOutcome<Value, Error>;
    try {
        if constexpr (std::is_void_v<JobResult<Job>>) {
            if constexpr (std::is_invocable_v<Job &>)
                job();
            else
                job(report);
            return Outcome::succeeded(Value {});
        } else if constexpr (std::is_invocable_v<Job &>) {
            return Outcome::succeeded(job());
        } else {
            return Outcome::succeeded(job(report));
        }
    } catch (const CancellationError &) {
        return Outcome::cancelled();
    } catch (...) {
        return Outcome::failed(Error::from(std::current_exception()));
    }
}

// Runs `job` (taking nothing, or a ProgressReport) on the pool and hands its outcome to `done`
// by a queued call in `context`'s thread, unless `context` is gone by then; the outcome is
// `outcomeOf`'s. `context` must live in a thread with an event loop; call from it.
template <typename Error, typename Job, typename Done>
void start(QObject *context, const CancellationToken &token, Job job, Done done, Options options = {})
{
    using Value = JobValue<Job>;
    using Outcome = BackgroundOutcome<Value, Error>;
    auto *watcher = new QFutureWatcher<std::optional<Outcome>>(context);
    std::shared_ptr<Detail::ProgressRelay> relay;
    if (options.progress) {
        relay = std::make_shared<Detail::ProgressRelay>();
        relay->target = watcher;
        relay->progress = std::move(options.progress);
        QObject::connect(watcher, &QObject::destroyed, [relay] {
            const std::lock_guard lock(relay->mutex);
            relay->target = nullptr;
        });
    }
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(*watcher->result());
    });
    std::optional<QUuid> activity;
    if (options.quitPrompt != QuitPrompt::none) {
        DesktopActivityRegistry::CancelAction cancel = [] {};
        if (options.quitPrompt == QuitPrompt::cancels)
            cancel = [token] { token.cancel(); };
        activity = DesktopActivityRegistry::shared().add(std::move(cancel));
    }
    // Every call but one whose outputs the quit waits for is cancelled when the application quits.
    const quint64 running = options.quitPrompt == QuitPrompt::waits ? 0 : Detail::addRunning(token);
    watcher->setFuture(QtConcurrent::run(poolOf(options),
        [job = std::move(job), report = ProgressReport(relay), activity, running]() mutable -> std::optional<Outcome> {
            // The quit prompt's entry goes when the job ends, even when the context went first.
            struct Unregister
            {
                std::optional<QUuid> id;
                quint64 running;
                ~Unregister()
                {
                    Detail::removeRunning(running);
                    if (id)
                        QMetaObject::invokeMethod(
                            QCoreApplication::instance(), [id = *id] { DesktopActivityRegistry::shared().remove(id); },
                            Qt::QueuedConnection);
                }
            } unregister {activity, running};
            return outcomeOf<Error>(job, report);
        }));
}

// Runs `job` on `pool` (sharedPool() when null) for its effect alone: nothing comes back and
// nothing waits for it. Call from any thread.
template <typename Job> void detach(Job job, QThreadPool *pool = nullptr)
{
    (pool ? pool : &sharedPool())->start(std::move(job));
}

// From a job: queues `call(*receiver)` to the application's thread, where `receiver` lives. The
// pointer is tested there, never on the job's thread; a receiver gone by then gets nothing.
template <typename Receiver, typename Call> void postWhileAlive(const QPointer<Receiver> &receiver, Call call)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, call = std::move(call)]() mutable {
            if (receiver)
                call(*receiver);
        },
        Qt::QueuedConnection);
}

// For a caller off the GUI thread that waits for a job's value, never for the GUI thread: runs
// `job` on `pool` (sharedPool() when null); its value, or what it threw, reaches the future.
template <typename Job> QFuture<std::invoke_result_t<Job &>> futureOf(Job job, QThreadPool *pool = nullptr)
{
    using Value = std::invoke_result_t<Job &>;
    auto promise = std::make_shared<QPromise<Value>>();
    QFuture<Value> future = promise->future();
    promise->start();
    detach(
        [promise, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<Value>)
                    job();
                else
                    promise->addResult(job());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        pool);
    return future;
}

} // namespace BackgroundCall
