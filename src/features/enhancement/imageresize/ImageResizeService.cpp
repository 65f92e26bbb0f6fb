/*
 * Turns a picture file into a JPEG of an exact pixel size. resize() checks the requested sides
 * before it reads the file, turns the picture and only then maps the crop box to pixels, so the
 * box refers to the turned picture. Scaling, flattening, conversion to sRGB and encoding follow in
 * memory. The file is created last, so a failure in an earlier step leaves no output.
 */
#include "features/enhancement/imageresize/ImageResizeService.h"

#include <QColorSpace>
#include <QDir>
#include <QPainter>
#include <cmath>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imageresize/ImageCropHelpers.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"

namespace {

// Absorbs the rounding noise of normalized coordinates so an exact edge stays exact.
constexpr double kEdgeTolerance = 1e-7;

// JPEG has no transparency, so see-through pixels are blended onto white. The colour space is
// carried over because resize() converts to sRGB afterwards and needs to know the source space.
QImage opaqueOnWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setColorSpace(image.colorSpace());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

} // namespace

ImageResizeService::ImageResizeService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QRect ImageResizeService::pixelCropRect(const QRectF &cropRect, const QSize &pictureSize)
{
    const QRectF box = cropRect.normalized();
    const double x = box.x() * pictureSize.width();
    const double y = box.y() * pictureSize.height();
    const double right = x + box.width() * pictureSize.width();
    const double bottom = y + box.height() * pictureSize.height();
    // NaN and infinity have no integer pixel value; the empty result makes resize() throw.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(right) || !std::isfinite(bottom))
        return {};
    // A near edge computed as 299.99999999 stays at 300 instead of dropping to 299, while a real
    // 299.5 still goes down to 299 and a far edge of 700.5 up to 701.
    const auto down = [](double v) { return std::floor(v + kEdgeTolerance); };
    const auto up = [](double v) { return std::ceil(v - kEdgeTolerance); };
    const QRectF integral(QPointF(down(x), down(y)), QPointF(up(right), up(bottom)));
    return integral.intersected(QRectF(QPointF(0, 0), QSizeF(pictureSize))).toRect();
}

QString ImageResizeService::resize(
    const QString &path, qint64 width, qint64 height, const QRectF &cropRect, int quarterTurns) const
{
    if (width < 1 || width > maximumSide || height < 1 || height > maximumSide)
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);

    QImage picture = ImageFileRenderer::normalizedCGImage(path);
    if (ImageCropHelpers::normalizedQuarterTurns(quarterTurns) != 0) {
        picture = ImageCropHelpers::makeRotatedImage(picture, quarterTurns);
        if (picture.isNull())
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }

    const QRect cut = pixelCropRect(cropRect, picture.size());
    if (cut.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    QImage output = picture.copy(cut).scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Releases the full-size picture before the remaining steps allocate more memory.
    picture = QImage();
    // A failed copy or scale gives a null image, whose size of 0 × 0 is caught here.
    if (output.size() != QSize(int(width), int(height)))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    output = opaqueOnWhite(output);
    const QColorSpace colorSpace = output.colorSpace();
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb))
        output.convertToColorSpace(QColorSpace::SRgb);

    const QByteArray bytes = ImageEncoder::jpeg(output, {jpegQuality, true, false});
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    // A new UUID for each call keeps concurrent runs from sharing a file name.
    const QString outputPath
        = QDir(m_exporter.directoryPath())
              .filePath(QStringLiteral("resized-") + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    try {
        OutputFile::create(outputPath, bytes);
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return outputPath;
}
