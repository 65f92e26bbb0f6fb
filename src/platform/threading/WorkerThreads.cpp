/*
 * Holds one thread count for the whole process, where 0 means that nothing was requested.
 */
#include "platform/threading/WorkerThreads.h"

#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> requested {0};

} // namespace

namespace WorkerThreads {

int idealCount()
{
    // Read once, so the test and the returned value agree even if another thread sets it
    // meanwhile.
    const int count = requested.load(std::memory_order_relaxed);
    return count > 0 ? count : std::max(1, QThread::idealThreadCount());
}

void setIdealCount(int count)
{
    requested.store(std::max(0, count), std::memory_order_relaxed);
}

} // namespace WorkerThreads
