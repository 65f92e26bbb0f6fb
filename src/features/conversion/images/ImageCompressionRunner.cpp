#include "features/conversion/images/ImageCompressionRunner.h"

#include <QPointer>

#include "core/services/ProcessingHistoryStore.h"
#include "features/conversion/images/ImageCompressionService.h"
#include "features/conversion/images/ImageRunHistory.h"
#include "features/conversion/images/ImageWorker.h"
#include "platform/threading/DesktopActivityRegistry.h"

ImageCompressionRunner::ImageCompressionRunner(QObject *parent)
    : QObject(parent)
{
}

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
    // On the GUI thread: record, leave the registry, report.
    const auto complete = [runner, history, recording, activity](ImageCompressionResult result) {
        if (!result.outputPaths.isEmpty()) {
            if (history)
                ImageCompressionService::record(result, *history);
            else if (recording)
                result.historyError = ImageRunHistory::recordFailed();
        }
        DesktopActivityRegistry::shared().remove(activity);
        if (runner)
            runner->finish(std::move(result));
    };

    ImageWorker::post([parameters, cancellation, runner, complete] {
        if (cancellation.isCancelled()) {
            ImageCompressionResult result;
            result.cancelled = true;
            complete(std::move(result));
            return;
        }
        ImageWorker::run(
            [parameters, cancellation, runner] {
                const auto progress = [runner](int done, int total) {
                    ImageWorker::post([runner, done, total] {
                        if (runner)
                            Q_EMIT runner->progressChanged(done, total);
                    });
                };
                return ImageCompressionService::run(parameters, progress, cancellation);
            },
            complete);
    });
    return true;
}

void ImageCompressionRunner::cancel()
{
    m_cancellation.cancel();
}

void ImageCompressionRunner::finish(ImageCompressionResult result)
{
    m_result = std::move(result);
    m_processing = false;
    Q_EMIT finished();
}

#include "moc_ImageCompressionRunner.cpp"
