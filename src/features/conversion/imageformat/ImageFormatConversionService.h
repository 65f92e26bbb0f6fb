#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imageformat/ImageFormatConversionParameters.h"
#include "features/conversion/imageformat/ImageFormatConversionResult.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// The work of the format conversion tool: every input, in order, converted by
// ImageConversionService::convert into the export folder. A failing input gets an entry
// with its failure text and the run goes on with the next one.
class ImageFormatConversionService final
{
public:
    // Called after each handled input with (inputs done, input count), on the calling thread.
    using ProgressHandler = std::function<void(int done, int total)>;
    // Called with each output as soon as it is written, before the next input starts.
    using OutputHandler = std::function<void(const QString &outputPath)>;

    // "image-format", the tool identifier of its history records.
    static QString toolID();

    // The run itself, synchronous; for a worker thread. Cancellation is checked before
    // each input: an input under way is finished and kept, the rest get no entry. The
    // export folder is looked up for every input. Each handled input's entry goes into
    // `result` at once, so the entries made stay there when the run leaves by exception
    // (CancellationError, or a failure outside any one input).
    static void run(const ImageFormatConversionParameters &parameters, ImageFormatConversionResult &result,
        const OutputHandler &output = {}, const ProgressHandler &progress = {},
        const CancellationToken &cancellation = {});

    // The failure text of an input: the error's localized description, or the localized
    // "image-format.failed" when it has none.
    static QString failureMessage(const std::optional<ProcessingError> &error);

    // Records one output in `store` (null: gone) with the current time; a refusal keeps the
    // output on show without a word. On the store's thread.
    static void record(const QString &outputPath, ProcessingHistoryStore *store,
        const QDateTime &createdAt = QDateTime::currentDateTimeUtc());
};
