#include "features/conversion/imagecompression/ImageCompressionService.h"

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/images/ImageConversionService.h"
#include "features/conversion/images/ImageRunHistory.h"
#include "platform/files/FileOperations.h"

QString ImageCompressionService::toolID()
{
    return QStringLiteral("image-compress");
}

ImageCompressionResult ImageCompressionService::run(const ImageCompressionParameters &parameters,
    const ProgressHandler &progress, const CancellationToken &cancellation)
{
    ImageCompressionResult result;
    const auto stop = [&result](std::optional<qsizetype> input) {
        result.error = ProcessingError(ProcessingError::Kind::unableToWrite);
        result.failedInputIndex = input;
        result.failureCause = ProcessingError::from(std::current_exception());
    };

    std::optional<ImageConversionService> service;
    try {
        service.emplace(parameters.exporter ? *parameters.exporter : FileExportService::live());
    } catch (...) {
        stop(std::nullopt);
        return result;
    }

    try {
        // One picture's memory serves every input of its size in turn.
        ImageConversionService::DecodeMemory memory;
        const auto total = int(parameters.inputPaths.size());
        for (int index = 0; index < total; ++index) {
            if (cancellation.isCancelled()) {
                result.cancelled = true;
                break;
            }
            const QString &input = parameters.inputPaths[index];
            try {
                const QString output = parameters.mode == CompressionMode::targetSize
                    ? service->compress(input, parameters.targetByteCount)
                    : service->write(input, ImageConversionService::ImageType::jpeg,
                        CompressionLevels::jpegQuality(parameters.level), QStringLiteral("compressed"), &memory);
                result.outputPaths.append(output);
                result.inputPaths.append(input);
            } catch (...) {
                stop(index);
                break;
            }
            if (progress)
                progress(index + 1, total);
        }

        for (qsizetype i = 0; i < result.outputPaths.size(); ++i) {
            result.summaries.append(CompressionResultSummary::make(result.inputPaths[i], result.outputPaths[i]));
            result.inputBytes += FileOperations::fileSize(result.inputPaths[i]).value_or(0);
            result.outputBytes += FileOperations::fileSize(result.outputPaths[i]).value_or(0);
        }
    } catch (...) {
        if (!result.error)
            stop(std::nullopt);
    }
    return result;
}

void ImageCompressionService::record(
    ImageCompressionResult &result, ProcessingHistoryStore &store, const QDateTime &createdAt)
{
    result.historyError = ImageRunHistory::record(store, result.outputPaths, toolID(), createdAt);
}
