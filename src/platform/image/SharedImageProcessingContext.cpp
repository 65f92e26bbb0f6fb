#include "platform/image/SharedImageProcessingContext.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QImageReader>

#include "platform/image/ImageFormats.h"

namespace SharedImageProcessingContext {

namespace {

// RGBA with 16 bits a channel, what Qt decodes 16-bit PNG and TIFF to.
constexpr qint64 widestBytesPerPixel = 8;

} // namespace

const ImageRenderContext &renderContext()
{
    return ImageRenderContext::shared();
}

int decodingAllocationLimitMegabytes()
{
    constexpr qint64 megabyte = 1024 * 1024;
    constexpr qint64 bytes = maximumDecodedPixelCount * widestBytesPerPixel;
    return int((bytes + megabyte - 1) / megabyte);
}

void configureDecoding()
{
    ImageFormats::ensureRegistered();
    QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), decodingAllocationLimitMegabytes()));
}

QSize downsampledSize(const QSize &size, double maxPixelDimension)
{
    const int longer = std::max(size.width(), size.height());
    if (size.isEmpty() || std::isnan(maxPixelDimension) || longer <= maxPixelDimension)
        return size;
    const double factor = maxPixelDimension / longer;
    const auto side = [factor](int length) { return std::max(1, int(std::round(length * factor))); };
    return {side(size.width()), side(size.height())};
}

QImage downsampled(const QImage &image, double maxPixelDimension)
{
    const QSize target = downsampledSize(image.size(), maxPixelDimension);
    if (target == image.size())
        return image;
    QImage result = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(1.0);
    return result;
}

bool isWithinFileLimit(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() <= maximumFileBytes;
}

QSize uprightSize(const QString &path)
{
    ImageFormats::ensureRegistered();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

std::optional<QImage> downsampledImage(const QString &path, double maxPixelDimension)
{
    ImageFormats::ensureRegistered();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const bool bounded = maxPixelDimension > 0;
    // The stored size, before the orientation is applied; the longer side is the same either way.
    const QSize stored = reader.size();
    if (bounded && stored.isValid()) {
        const QSize target = downsampledSize(stored, maxPixelDimension);
        if (target != stored)
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Formats that cannot tell their size before decoding are shrunk afterwards.
    if (bounded)
        image = downsampled(image, maxPixelDimension);
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace SharedImageProcessingContext
