#include "platform/threading/BackgroundCall.h"

#include "platform/threading/WorkerThreads.h"

namespace BackgroundCall {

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
