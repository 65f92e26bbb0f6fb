#pragma once

#include <QImage>
#include <QImageIOHandler>

// The orientation tag under which stored pixels are shown: left shows them turned 90°
// counter-clockwise, right 90° clockwise.
enum class ImageOrientation { Up = 0, Down = 1, Left = 2, Right = 3 };

namespace ImageOrientations {

// The stored image as it is shown under `orientation`.
QImage shown(const QImage &stored, ImageOrientation orientation);
// The pixels to store so that `shownImage` is shown under `orientation` (the inverse of shown).
QImage stored(const QImage &shownImage, ImageOrientation orientation);
// The same turn as an image-reader transformation.
QImageIOHandler::Transformations transformation(ImageOrientation orientation);

} // namespace ImageOrientations
