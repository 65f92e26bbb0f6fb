#pragma once

#include <optional>

#include <QStringList>

#include "core/services/files/FileExportService.h"
#include "core/services/image/ImageOutputFormat.h"

// What one format conversion run does: taken as a copy when the run starts.
struct ImageFormatConversionParameters
{
    // The images, converted one after another in this order.
    QStringList inputPaths;
    ImageOutputFormat format = ImageOutputFormat::jpeg;
    // Where outputs go; the "Processed Files" folder when absent.
    std::optional<FileExportService> exporter;

    bool operator==(const ImageFormatConversionParameters &) const = default;
};
