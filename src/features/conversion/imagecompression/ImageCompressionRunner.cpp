#include "features/conversion/imagecompression/ImageCompressionRunner.h"

#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/imagecompression/ImageCompressionService.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/DesktopActivityRegistry.h"

ImageCompressionRunner::ImageCompressionRunner(QObject *parent)
    : QObject(parent)
{ }

bool ImageCompressionRunner::start(const ImageCompressionParameters &parameters, ProcessingHistoryStore *store)
{
    if (m_processing || parameters.inputPaths.isEmpty())
        return false;
    if (parameters.mode == CompressionMode::targetSize && parameters.targetByteCount <= 0)
        return false;
    m_processing = true;
    const CancellationToken cancellation;
    m_cancellation = cancellation;
    const QUuid activity = DesktopActivityRegistry::shared().add([cancellation] { cancellation.cancel(); });

    const QPointer<ImageCompressionRunner> runner(this);
    const QPointer<ProcessingHistoryStore> history(store);
    const bool recording = store != nullptr;
    // On the GUI thread: record what was made, leave the registry, report.
    const auto complete = [runner, history, recording, activity](
                              ImageCompressionResult result, const ProcessingOutcome<std::monostate> &outcome) {
        if (!result.outputPaths.isEmpty()) {
            if (history)
                ImageCompressionService::record(result, *history);
            else if (recording)
                result.historyError = RunCompletion::recordFailed();
        }
        DesktopActivityRegistry::shared().remove(activity);
        if (runner)
            runner->finish(std::move(result), outcome);
    };

    // Started from the event loop, so a cancel right after `start` still counts. The run records
    // its outputs even when the runner is gone: its calls go to the application object.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [parameters, cancellation, runner, complete] {
            if (cancellation.isCancelled()) {
                complete({}, ProcessingOutcome<std::monostate>::cancelled());
                return;
            }
            BackgroundCall::Options options;
            options.progress = [runner](const TaskProgress &progress) {
                if (runner)
                    Q_EMIT runner->progressChanged(int(progress.completed), int(progress.total));
            };
            // Filled as images are written; read once the call has ended.
            const auto made = std::make_shared<ImageCompressionResult>();
            BackgroundCall::start<ProcessingError>(
                QCoreApplication::instance(), cancellation,
                [parameters, cancellation, made](const BackgroundCall::ProgressReport &report) {
                    ImageCompressionService::run(
                        parameters, *made,
                        [&report](int done, int total) {
                            report({done, total});
                        },
                        cancellation);
                },
                [complete, made](const ProcessingOutcome<std::monostate> &outcome) { complete(*made, outcome); },
                options);
        },
        Qt::QueuedConnection);
    return true;
}

void ImageCompressionRunner::cancel()
{
    m_cancellation.cancel();
}

void ImageCompressionRunner::finish(ImageCompressionResult result, const ProcessingOutcome<std::monostate> &outcome)
{
    m_result = std::move(result);
    m_error = outcome.isError() ? std::optional(outcome.error()) : std::nullopt;
    m_cancelled = outcome.isCancelled();
    m_processing = false;
    Q_EMIT finished();
}

#include "moc_ImageCompressionRunner.cpp"
