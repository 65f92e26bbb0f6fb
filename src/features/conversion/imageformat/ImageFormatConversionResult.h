#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "features/conversion/imageformat/ImageFormatConversionEntry.h"

// What one format conversion run made, also when it failed or was cancelled.
struct ImageFormatConversionResult
{
    // One entry per input handled, in input order; after a cancellation, the inputs
    // handled before it.
    QList<ImageFormatConversionEntry> entries;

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
