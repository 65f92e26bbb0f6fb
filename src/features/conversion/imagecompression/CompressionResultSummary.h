#pragma once

#include <optional>

#include <QSize>
#include <QSizeF>
#include <QString>

// The before-and-after figures of one compressed image: file sizes and pixel sizes, both
// pixel sizes upright (the input's stored orientation applied), so they compare directly.
struct CompressionResultSummary
{
    // Bytes of the input file; 0 when its size cannot be read.
    qint64 inputBytes = 0;
    // Bytes of the output file; 0 when its size cannot be read.
    qint64 resultBytes = 0;
    QSizeF inputPixelSize;
    QSizeF resultPixelSize;

    // Nothing when either file's pixel size cannot be read.
    static std::optional<CompressionResultSummary> make(const QString &inputPath, const QString &resultPath);

    // The upright pixel size of the image file at `path`, read from its header; nothing
    // when it is missing or no image.
    static std::optional<QSize> pixelSize(const QString &path);

    bool operator==(const CompressionResultSummary &) const = default;
};
