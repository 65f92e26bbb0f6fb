/*
 * Measures an image before and after compression. Pixel sizes decide whether there is a summary at
 * all, while an unreadable byte count only becomes 0.
 */
#include "features/conversion/imagecompression/CompressionResultSummary.h"

#include <QImageReader>

#include "platform/files/FileOperations.h"
#include "platform/image/ImageFormats.h"

std::optional<QSize> CompressionResultSummary::pixelSize(const QString &path)
{
    // Must come before the reader is used, so that the registered formats are there when it looks
    // for a decoder.
    ImageFormats::ensureRegistered();
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return std::nullopt;
    // This flag is part of the 90 and 270 degree turns, mirrored or not, and these swap the sides:
    // 4000x3000 stored is 3000x4000 upright. Half turns and plain mirroring keep the size.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        return stored.transposed();
    return stored;
}

std::optional<CompressionResultSummary> CompressionResultSummary::make(
    const QString &inputPath, const QString &resultPath)
{
    const std::optional<QSize> input = pixelSize(inputPath);
    if (!input)
        return std::nullopt;
    const std::optional<QSize> result = pixelSize(resultPath);
    if (!result)
        return std::nullopt;
    CompressionResultSummary summary;
    summary.inputBytes = FileOperations::fileSize(inputPath).value_or(0);
    summary.resultBytes = FileOperations::fileSize(resultPath).value_or(0);
    summary.inputPixelSize = QSizeF(*input);
    summary.resultPixelSize = QSizeF(*result);
    return summary;
}
