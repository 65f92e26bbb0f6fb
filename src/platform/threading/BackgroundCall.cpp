#include "platform/threading/BackgroundCall.h"

#include <QHash>

#include <mutex>

#include "platform/threading/WorkerThreads.h"

namespace BackgroundCall {

namespace {

struct RunningCalls
{
    std::mutex mutex;
    quint64 last = 0;
    QHash<quint64, CancellationToken> tokens;
};

RunningCalls &runningCalls()
{
    // Never destroyed: a job may end after the static data is gone.
    static auto *calls = new RunningCalls;
    return *calls;
}

} // namespace

quint64 Detail::addRunning(const CancellationToken &token)
{
    RunningCalls &calls = runningCalls();
    const std::lock_guard lock(calls.mutex);
    const quint64 id = ++calls.last;
    calls.tokens.insert(id, token);
    return id;
}

void Detail::removeRunning(quint64 id)
{
    if (id == 0)
        return;
    RunningCalls &calls = runningCalls();
    const std::lock_guard lock(calls.mutex);
    calls.tokens.remove(id);
}

void cancelRunning()
{
    RunningCalls &calls = runningCalls();
    const std::lock_guard lock(calls.mutex);
    for (const CancellationToken &token : std::as_const(calls.tokens))
        token.cancel();
}

QThreadPool &sharedPool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("orvanta-work"));
        made->setMaxThreadCount(WorkerThreads::idealCount());
        // As Qt does for its global pool: the jobs end with the application, not in the middle
        // of the program's exit. A program that holds databases waits before that, as they close
        // in the application's own clean-up.
        qAddPostRoutine([] { sharedPool().waitForDone(); });
        return made;
    }();
    return *pool;
}

} // namespace BackgroundCall
