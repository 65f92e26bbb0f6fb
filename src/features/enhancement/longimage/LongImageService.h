#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/longimage/LongImageSeamMode.h"

// Joins images into one long JPEG ("long-image-<UUID>.jpg", or "long-image-horizontal-<UUID>.jpg")
// in the export folder: at most 2048 pixels across and 16384 along, each seam kept, overlapped by
// a given count or by an overlap found by comparing the two edges. Callable from any thread.
class LongImageService final
{
public:
    explicit LongImageService(FileExportService exporter);

    // `seams[i]` joins image i and i + 1. Throws ProcessingError: noInput (no images, or not one
    // seam fewer than images), unreadableFile (the first file that is no image), invalidImageDimensions
    // (a side of 0 or a length past 16384) or unableToWrite.
    QString stitch(const QStringList &paths, const std::vector<LongImageSeamMode> &seams, LongImageLayout layout) const;

    // The overlap found between the end of `top` and the start of `bottom`, both shown `width`
    // pixels wide: `trim` is what the bottom image moves up by, `skip` the part of it that
    // repeats nothing (its own header), both in output pixels of the bottom image; 0 when none.
    struct Overlap
    {
        double trim = 0;
        double skip = 0;
    };
    static Overlap automaticOverlap(const QImage &top, const QImage &bottom, double width);
    // Rows of grey values (the plain mean of the three channels) of `image` stretched to width × height.
    static std::vector<std::vector<int>> grayscaleRows(const QImage &image, int width, int height);
    // `image` turned a quarter turn clockwise: its left edge at the top.
    static QImage rotatedClockwise(const QImage &image);

private:
    FileExportService m_exporter;
};
