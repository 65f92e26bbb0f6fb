#include "core/services/files/ImageFileRenderer.h"

#include <QColorSpace>
#include <QImageReader>
#include <QTransform>

#include "core/services/processing/ProcessingError.h"
#include "platform/image/ImageFormats.h"

namespace ImageFileRenderer {

QImage normalizedImage(const QImage &image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone || image.isNull())
        return image;
    // Mirror and flip first, then a quarter turn clockwise, as Qt composes the EXIF cases.
    QImage upright = image.mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
        orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        upright = upright.transformed(QTransform().rotate(90));
    return upright;
}

QImage normalizedImage(const QString &path)
{
    QImage pixels;
    return normalizedImage(path, pixels);
}

namespace {

QImage read(const QString &path, QImage &pixels, bool upright, QImageIOHandler::Transformations *orientation)
{
    ImageFormats::ensureRegistered();
    // Qt falls back to the content when the handler the file name suggests cannot read it.
    QImageReader reader(path);
    reader.setAutoTransform(upright);
    // Memory of another size goes before the picture is read, so no two are held at once.
    if (reader.size() != pixels.size())
        pixels = QImage();
    // Readers set a colour space only where the file has one: none is left from an earlier picture.
    pixels.setColorSpace(QColorSpace());
    if (!reader.read(&pixels) || pixels.isNull()) {
        pixels = QImage();
        throw ProcessingError::unreadableFile(path);
    }
    if (orientation)
        *orientation = reader.transformation();
    return pixels;
}

} // namespace

QImage normalizedImage(const QString &path, QImage &pixels)
{
    return read(path, pixels, true, nullptr);
}

QImage storedImage(const QString &path, QImage &pixels, QImageIOHandler::Transformations &orientation)
{
    return read(path, pixels, false, &orientation);
}

std::optional<ImageMetadata> metadataWithoutOrientation(const QString &path)
{
    std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
    if (metadata)
        metadata->removeOrientation();
    return metadata;
}

} // namespace ImageFileRenderer
