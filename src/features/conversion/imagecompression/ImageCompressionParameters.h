#pragma once

#include <optional>

#include <QStringList>

#include "core/services/files/FileExportService.h"
#include "features/conversion/imagecompression/CompressionLevel.h"
#include "features/conversion/imagecompression/CompressionMode.h"

// What one image compression run does: taken as a copy when the run starts, so edits made
// meanwhile count only for the next run.
struct ImageCompressionParameters
{
    // The images, compressed one after another in this order.
    QStringList inputPaths;
    CompressionMode mode = CompressionMode::preset;
    // The JPEG quality in `preset` mode.
    CompressionLevel level = CompressionLevel::standard;
    // The largest output in bytes in `targetSize` mode (see ImageConversionService::targetByteCount).
    qint64 targetByteCount = 0;
    // Where outputs go; the "Processed Files" folder when absent.
    std::optional<FileExportService> exporter;

    bool operator==(const ImageCompressionParameters &) const = default;
};
