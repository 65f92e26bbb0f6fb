#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <optional>

#include "platform/image/ImageMetadata.h"

// Bakes an image's stored orientation into its pixels before any tool measures, crops,
// filters or encodes it, and reads a file's metadata without its orientation entries.
// Stateless; callable from any thread.
namespace ImageFileRenderer {

// `image` drawn upright, given the `orientation` it is stored with. An image stored upright
// comes back as the very same image, without a copy of its pixels.
QImage normalizedImage(const QImage &image, QImageIOHandler::Transformations orientation);

// The image file at `path` decoded upright, orientation applied and transparency kept.
// The file's content decides its format, whatever its name says.
// Throws ProcessingError::unreadableFile(path) for a missing file or one that is no image.
QImage normalizedImage(const QString &path);
// The same, decoded into `pixels` when their size and format fit and nothing else shares them (a
// batch of pictures of one size then fills memory already in use rather than fresh pages); the
// result shares `pixels`. `pixels` is left null when reading fails.
QImage normalizedImage(const QString &path, QImage &pixels);
// The same decode without the orientation applied: the pixels as stored, and in `orientation`
// what turns them upright, for a caller that applies it itself (an encoder turning the rows as
// it writes them).
QImage storedImage(const QString &path, QImage &pixels, QImageIOHandler::Transformations &orientation);

// The same operation under the name other tools know it by.
inline QImage normalizedCGImage(const QString &path)
{
    return normalizedImage(path);
}

// The metadata of the file at `path` with every orientation entry removed, so an upright
// output that carries it is never turned again; nothing when the file cannot be read.
std::optional<ImageMetadata> metadataWithoutOrientation(const QString &path);

} // namespace ImageFileRenderer
