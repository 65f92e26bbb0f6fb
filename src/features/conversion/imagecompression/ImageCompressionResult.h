#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imagecompression/CompressionResultSummary.h"

// What one image compression run made, also when it failed or was cancelled.
struct ImageCompressionResult
{
    // The written JPEG files, in input order.
    QStringList outputPaths;
    // The inputs they were made from: the first inputs of the run, as many as outputs.
    QStringList inputPaths;
    // Per pair, the before-and-after figures; nothing where a pixel size cannot be read.
    QList<std::optional<CompressionResultSummary>> summaries;
    // Total bytes of `inputPaths` and of `outputPaths` (a file that cannot be read counts 0).
    qint64 inputBytes = 0;
    qint64 outputBytes = 0;
    // The input a failed run stopped at (none when it found no output folder), with what
    // went wrong with it.
    std::optional<qsizetype> failedInputIndex;
    std::optional<ProcessingError> failureCause;

    bool operator==(const ImageCompressionResult &) const = default;
};
