#include "features/conversion/imagecompression/ImageCompressionService.h"

#include "core/services/processing/ProcessingError.h"
#include "core/services/image/ImageConversionService.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/imagecompression/ImageCompressionRegistration.h"
#include "platform/files/FileOperations.h"

QString ImageCompressionService::toolID()
{
    return QString::fromLatin1(ImageCompressionRegistration::id);
}

void ImageCompressionService::run(const ImageCompressionParameters &parameters, ImageCompressionResult &result,
    const ProgressHandler &progress, const CancellationToken &cancellation)
{
    const auto stop = [&result](std::optional<qsizetype> input) {
        result.failedInputIndex = input;
        result.failureCause = ProcessingError::from(std::current_exception());
        return ProcessingError(ProcessingError::Kind::unableToWrite);
    };

    std::optional<ImageConversionService> service;
    try {
        service.emplace(parameters.exporter ? *parameters.exporter : FileExportService::live());
    } catch (...) {
        throw stop(std::nullopt);
    }

    // One picture's memory serves every input of its size in turn.
    ImageConversionService::DecodeMemory memory;
    const auto total = int(parameters.inputPaths.size());
    for (int index = 0; index < total; ++index) {
        cancellation.throwIfCancelled();
        const QString &input = parameters.inputPaths[index];
        QString output;
        try {
            output = parameters.mode == CompressionMode::targetSize
                ? service->compress(input, parameters.targetByteCount)
                : service->write(input, ImageConversionService::ImageType::jpeg,
                    CompressionLevels::jpegQuality(parameters.level), QStringLiteral("compressed"), &memory);
        } catch (...) {
            throw stop(index);
        }
        result.outputPaths.append(output);
        result.inputPaths.append(input);
        result.summaries.append(CompressionResultSummary::make(input, output));
        result.inputBytes += FileOperations::fileSize(input).value_or(0);
        result.outputBytes += FileOperations::fileSize(output).value_or(0);
        if (progress)
            progress(index + 1, total);
    }
}

void ImageCompressionService::record(
    const ImageCompressionResult &result, ProcessingHistoryStore *store, const QDateTime &createdAt)
{
    RunCompletion::complete(store, result.outputPaths, toolID(), RefusedRecordPolicy::keepSilently, createdAt);
}
