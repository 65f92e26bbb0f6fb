/*
 * Opens an image with QImageReader and pairs the pixel size from its header with the file's byte
 * count.
 */
#include "shared/components/ImageResultSummary.h"

#include <QImageReader>

#include "platform/files/FileOperations.h"
#include "platform/image/ImageFormats.h"

std::optional<ImageResultSummary> ImageResultSummary::read(const QString &path)
{
    ImageFormats::ensureRegistered();
    QImageReader reader(path);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return std::nullopt;
    // A format that cannot tell its size gives an invalid QSize of -1 by -1, which the next check
    // turns into no result.
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    ImageResultSummary summary;
    summary.pixelWidth = size.width();
    summary.pixelHeight = size.height();
    summary.byteCount = FileOperations::fileSize(path).value_or(0);
    return summary;
}
