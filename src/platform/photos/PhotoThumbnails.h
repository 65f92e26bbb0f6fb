#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Small images of library files. Callable from any thread.
namespace PhotoThumbnails {

// How much of a picture much longer than its box on one side a fill thumbnail keeps.
enum class FillExtent {
    // Its middle, at most three boxes long on each side: what a view filling the box shows.
    middle,
    // All of it, for analysis that reads the whole picture.
    whole,
};

// The image at `path` scaled to cover `target` (aspect fill, never larger than the file),
// upright by its orientation; for a video its first picture. A null image when it cannot be
// decoded, or when an image file is past the picked-image size.
QImage aspectFill(const QString &path, QSize target, FillExtent extent = FillExtent::middle);

// Whether the file's extension is one of the library's video kinds (MP4 and QuickTime family).
bool isVideoFile(const QString &path);

} // namespace PhotoThumbnails
