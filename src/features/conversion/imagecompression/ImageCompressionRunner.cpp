#include "features/conversion/imagecompression/ImageCompressionRunner.h"

#include <QPointer>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/DeferredRun.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/imagecompression/ImageCompressionService.h"
#include "platform/threading/BackgroundCall.h"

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

    const QPointer<ImageCompressionRunner> runner(this);
    const QPointer<ProcessingHistoryStore> history(store);
    const bool recording = store != nullptr;
    DeferredRun::start<ImageCompressionResult>(
        cancellation,
        [runner](const TaskProgress &progress) {
            if (runner)
                Q_EMIT runner->progressChanged(int(progress.completed), int(progress.total));
        },
        [parameters, cancellation](ImageCompressionResult &made, const BackgroundCall::ProgressReport &report) {
            ImageCompressionService::run(
                parameters, made,
                [&report](int done, int total) {
                    report({done, total});
                },
                cancellation);
        },
        // The outputs are recorded even when the runner is gone.
        [history, recording](ImageCompressionResult &result) {
            if (result.outputPaths.isEmpty())
                return;
            if (history || recording)
                ImageCompressionService::record(result, history.data());
        },
        [runner](ImageCompressionResult result, const ProcessingOutcome<std::monostate> &outcome) {
            if (runner)
                runner->finish(std::move(result), outcome);
        });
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
