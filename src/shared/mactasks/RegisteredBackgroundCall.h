#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

#include "platform/threading/BackgroundCall.h"
#include "shared/mactasks/DesktopActivityRegistry.h"

// BackgroundCall::run for work that cannot be stopped part-way: registered with the quit prompt
// (with nothing to cancel, so the prompt waits) from the start until the job itself has ended,
// even when `context` goes first. GUI thread only.
namespace RegisteredBackgroundCall {

template <typename Job, typename Done>
void run(QObject *context, Job job, Done done)
{
    const QUuid activity = DesktopActivityRegistry::shared().add([] {});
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
        std::move(done));
}

} // namespace RegisteredBackgroundCall
