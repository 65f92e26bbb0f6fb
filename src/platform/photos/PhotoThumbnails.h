#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Small images of library files. Callable from any thread.
namespace PhotoThumbnails {

// The image at `path` scaled to cover `target` (aspect fill, never larger than the file),
// upright by its orientation; for a video its first picture. Of a picture much longer than the
// box on one side only its middle comes, at most three boxes long on each side. A null image when it cannot be
// decoded, or when an image file is past the picked-image size.
QImage aspectFill(const QString &path, QSize target);

// Whether the file's extension is one of the library's video kinds (MP4 and QuickTime family).
bool isVideoFile(const QString &path);

} // namespace PhotoThumbnails
