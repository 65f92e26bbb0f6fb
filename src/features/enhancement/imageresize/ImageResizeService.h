#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

#include "core/services/files/FileExportService.h"

// Cuts the crop box out of an upright, turned picture, stretches it to an exact pixel size
// and writes it as a JPEG "resized-<UUID>.jpg". Callable from any thread.
class ImageResizeService final
{
public:
    static constexpr int maximumSide = 4096;
    static constexpr int jpegQuality = 90;

    explicit ImageResizeService(FileExportService exporter);

    // The written file's path. Throws ProcessingError: invalidImageDimensions for a side outside
    // 1 … 4096, unreadableFile for a missing or unreadable input, unableToWrite otherwise.
    QString resize(const QString &path, qint64 width, qint64 height, const QRectF &cropRect, int quarterTurns) const;

    // The normalized rectangle in pixels of a picture, origin down and far edges up, clipped.
    static QRect pixelCropRect(const QRectF &cropRect, const QSize &pictureSize);

    const FileExportService &exporter() const { return m_exporter; }

private:
    FileExportService m_exporter;
};
