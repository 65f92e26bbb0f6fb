#pragma once

#include <QImage>
#include <QPointF>

#include <array>

// Straightens a four-cornered part of an image into an upright rectangle.
namespace QuadRectifier {

// The quad with corners top left, top right, bottom right, bottom left (pixels, origin top left)
// drawn as a rectangle whose sides are the longer of each pair of opposite edges; a null image
// when it cannot be made.
QImage rectified(const QImage &image, const std::array<QPointF, 4> &corners);

} // namespace QuadRectifier
