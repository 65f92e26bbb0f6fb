#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

#include "platform/threading/BackgroundCall.h"
#include "shared/mactasks/DesktopActivityRegistry.h"

// BackgroundCall::run registered with the quit prompt from the start until the job itself has
// ended, even when `context` goes first, on `pool`. The prompt calls `cancel`; work that cannot be stopped
// part-way passes nothing, so the prompt waits. GUI thread only.
namespace RegisteredBackgroundCall {

template <typename Job, typename Done>
void run(QObject *context, Job job, Done done, DesktopActivityRegistry::CancelAction cancel = [] {},
         QThreadPool *pool = QThreadPool::globalInstance())
{
    const QUuid activity = DesktopActivityRegistry::shared().add(std::move(cancel));
    BackgroundCall::run(context,
        [job = std::move(job), activity]() mutable {
            struct Unregister
            {
                QUuid id;
                ~Unregister()
                {
                    QMetaObject::invokeMethod(QCoreApplication::instance(),
                        [id = id] { DesktopActivityRegistry::shared().remove(id); }, Qt::QueuedConnection);
                }
            } unregister {activity};
            return job();
        },
        std::move(done), pool);
}

} // namespace RegisteredBackgroundCall
