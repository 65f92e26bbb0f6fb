#include "core/services/ImageFileRenderer.h"

#include <QImageReader>
#include <QTransform>

#include "core/services/ProcessingError.h"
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
    ImageFormats::ensureRegistered();
    // Qt falls back to the content when the handler the file name suggests cannot read it.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw ProcessingError::unreadableFile(path);
    return image;
}

std::optional<ImageMetadata> metadataWithoutOrientation(const QString &path)
{
    std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
    if (metadata)
        metadata->removeOrientation();
    return metadata;
}

} // namespace ImageFileRenderer
