#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imageformat/ImageFormatConversionEntry.h"

// The outcome of one format conversion run.
struct ImageFormatConversionResult
{
    // One entry per input handled, in input order; after a cancellation, the inputs
    // handled before it.
    QList<ImageFormatConversionEntry> entries;
    bool cancelled = false;
    // A failure of the run itself, outside any one input; the run stopped there.
    std::optional<ProcessingError> error;
    // Set when an output could not be recorded in the history; the file stays.
    std::optional<ProcessingError> historyError;

    // The outputs of the entries that have one, in entry order.
    QStringList outputPaths() const
    {
        QStringList paths;
        for (const ImageFormatConversionEntry &entry : entries) {
            if (entry.outputPath)
                paths.append(*entry.outputPath);
        }
        return paths;
    }

    bool operator==(const ImageFormatConversionResult &) const = default;
};
