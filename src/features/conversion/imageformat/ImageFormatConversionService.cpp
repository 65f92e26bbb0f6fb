/*
 * Converts a list of images one by one and reports what became of them through the result and two
 * optional handlers. Failures of a single image turn into texts in its entry, while cancellation
 * leaves the loop as an exception. Recording in the history is a separate step for the caller.
 */
#include "features/conversion/imageformat/ImageFormatConversionService.h"

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/image/ImageConversionService.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/imageformat/ImageFormatConversionRegistration.h"

QString ImageFormatConversionService::toolID()
{
    return QString::fromLatin1(ImageFormatConversionRegistration::id);
}

QString ImageFormatConversionService::failureMessage(const std::optional<ProcessingError> &error)
{
    if (error) {
        const QString description = error->errorDescription();
        // An error with an empty description falls through to the general text, so the message is
        // not left blank.
        if (!description.isEmpty())
            return description;
    }
    return AppLocalization::string(QStringLiteral("image-format.failed"));
}

void ImageFormatConversionService::run(const ImageFormatConversionParameters &parameters,
    ImageFormatConversionResult &result, const OutputHandler &output, const ProgressHandler &progress,
    const CancellationToken &cancellation)
{
    const auto total = int(parameters.inputPaths.size());
    for (int index = 0; index < total; ++index) {
        // Outside the try block on purpose: inside, the catch-all would turn a cancellation into a
        // failed entry and the loop would go on.
        cancellation.throwIfCancelled();
        ImageFormatConversionEntry entry;
        entry.inputPath = parameters.inputPaths[index];
        try {
            const ImageConversionService service(
                parameters.exporter ? *parameters.exporter : FileExportService::live());
            entry.outputPath = service.convert(entry.inputPath, parameters.format);
        } catch (const ProcessingError &error) {
            entry.errorMessage = failureMessage(error);
        } catch (...) {
            entry.errorMessage = failureMessage(std::nullopt);
        }
        // Stored before the handlers run, so an exception from one of them does not lose this
        // entry.
        result.entries.append(entry);
        if (entry.outputPath && output)
            output(*entry.outputPath);
        // Failed inputs count too: three inputs report (1, 3), (2, 3), (3, 3) whatever their
        // outcome.
        if (progress)
            progress(index + 1, total);
    }
}

void ImageFormatConversionService::record(
    const QString &outputPath, ProcessingHistoryStore *store, const QDateTime &createdAt)
{
    RunCompletion::complete(store, {outputPath}, toolID(), RefusedRecordPolicy::keepSilently, createdAt);
}
