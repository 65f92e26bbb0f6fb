#pragma once

#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include "core/services/ProcessingError.h"

// The worker boundary of the image runs: work on the shared thread pool, its outcome
// handed to the application's thread by a queued call.
namespace ImageWorker {

// Runs `work` on the global thread pool, then `done` with its result on the thread of the
// application object (the GUI thread). `work` must not throw: it catches at its own
// boundary. `done` is destroyed on that thread too, so it may hold objects of that thread.
template<typename Work, typename Done>
void run(Work work, Done done)
{
    QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::QueuedConnection);
    });
}

// Calls `call` on the GUI thread, later; from any thread.
template<typename Call>
void post(Call call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

} // namespace ImageWorker
