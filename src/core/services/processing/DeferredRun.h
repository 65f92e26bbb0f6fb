#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/DesktopActivityRegistry.h"

// The start of a screen runner's run, shared by the image runners. GUI thread only.
namespace DeferredRun {

// Lists the run in the quit prompt now, so quitting cancels `cancellation`, and starts the worker
// call on a later turn of the event loop, so a cancel right after this call stops the run before
// its first item. The call's completions go to the application object: the run ends even when its
// runner is gone. `work(Result &, const BackgroundCall::ProgressReport &)` fills a fresh `Result`
// on the pool; `progress` gets what it reports. Then, on the GUI thread, `record(Result &)` runs,
// the quit prompt's entry goes and `deliver(Result, const ProcessingOutcome<std::monostate> &)` is
// called; a run cancelled before its call started gets there with an empty `Result`.
template <typename Result, typename Work, typename Record, typename Deliver>
void start(const CancellationToken &cancellation, std::function<void(const TaskProgress &)> progress, Work work,
    Record record, Deliver deliver)
{
    const QUuid activity = DesktopActivityRegistry::shared().add([cancellation] { cancellation.cancel(); });
    const auto complete = [activity, record, deliver](Result result, const ProcessingOutcome<std::monostate> &outcome) {
        record(result);
        DesktopActivityRegistry::shared().remove(activity);
        deliver(std::move(result), outcome);
    };
    QObject *application = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        application,
        [application, cancellation, progress = std::move(progress), work = std::move(work), complete] {
            if (cancellation.isCancelled()) {
                complete({}, ProcessingOutcome<std::monostate>::cancelled());
                return;
            }
            BackgroundCall::Options options;
            options.progress = progress;
            // Filled as items are handled; read once the call has ended.
            const auto made = std::make_shared<Result>();
            BackgroundCall::start<ProcessingError>(
                application, cancellation,
                [work, made](const BackgroundCall::ProgressReport &report) { work(*made, report); },
                [complete, made](const ProcessingOutcome<std::monostate> &outcome) { complete(*made, outcome); },
                options);
        },
        Qt::QueuedConnection);
}

} // namespace DeferredRun
