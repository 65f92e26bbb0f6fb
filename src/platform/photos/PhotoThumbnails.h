#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Small images of library files. Callable from any thread.
namespace PhotoThumbnails {

// The image at `path` scaled to cover `target` (aspect fill, never larger than the file),
// upright by its orientation; a null image when it cannot be decoded.
QImage aspectFill(const QString &path, QSize target);

} // namespace PhotoThumbnails
