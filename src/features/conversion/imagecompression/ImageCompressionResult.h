#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imagecompression/CompressionResultSummary.h"

// The outcome of one image compression run.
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
    // unableToWrite when the run found no output folder or stopped at an image it could not
    // compress or write; the outputs made before it are kept.
    std::optional<ProcessingError> error;
    // The input the run stopped at, with what went wrong with it.
    std::optional<qsizetype> failedInputIndex;
    std::optional<ProcessingError> failureCause;
    // The run stopped early because it was cancelled (no error then).
    bool cancelled = false;
    // Set when the outputs could not be recorded in the history; the files stay.
    std::optional<ProcessingError> historyError;

    bool operator==(const ImageCompressionResult &) const = default;
};
