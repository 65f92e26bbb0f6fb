#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>

// Quarter turns and the two overlays of a crop canvas.
namespace ImageCropHelpers {

// The count reduced to 0 … 3 (-1 gives 3, 4 gives 0).
int normalizedQuarterTurns(int quarterTurns);
// `image` turned clockwise by quarter turns, pixel for pixel; a null image when turning fails.
// A count of 0 (after reduction) returns the image itself.
QImage makeRotatedImage(const QImage &image, int quarterTurns);
// The frame with the crop rectangle cut out; fill it with the even-odd rule.
QPainterPath cropMaskPath(const QRectF &frame, const QRectF &cropRect);
// Rule-of-thirds lines inside the crop rectangle, none when it is 20 points or less on a side.
QPainterPath cropGridPath(const QRectF &cropRect);

} // namespace ImageCropHelpers
