#include "features/conversion/imagecompression/ImageCompressionRunner.h"

#include <QPointer>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/imagecompression/ImageCompressionService.h"

ImageCompressionRunner::ImageCompressionRunner(QObject *parent)
    : ImageBatchRunnerFor(parent)
{ }

bool ImageCompressionRunner::start(const ImageCompressionParameters &parameters, ProcessingHistoryStore *store)
{
    if (isProcessing() || parameters.inputPaths.isEmpty())
        return false;
    if (parameters.mode == CompressionMode::targetSize && parameters.targetByteCount <= 0)
        return false;
    const QPointer<ProcessingHistoryStore> history(store);
    const bool recording = store != nullptr;
    launch(
        [parameters](ImageCompressionResult &made, const std::function<void(int, int)> &progress,
            const CancellationToken &cancellation) {
            ImageCompressionService::run(parameters, made, progress, cancellation);
        },
        // The outputs are recorded even when the runner is gone.
        [history, recording](ImageCompressionResult &result) {
            if (result.outputPaths.isEmpty())
                return;
            if (history || recording)
                ImageCompressionService::record(result, history.data());
        });
    return true;
}
