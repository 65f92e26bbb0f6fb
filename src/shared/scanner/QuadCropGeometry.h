#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the crop editor's canvas draws the photo and its magnifier, in the canvas's own
// coordinates, and the conversions between those and normalized image points.
namespace QuadCropGeometry {

inline constexpr double handleRadius = 16;
inline constexpr double handleTouchDiameter = 48;
inline constexpr double magnifierDiameter = 110;
inline constexpr double magnifierZoom = 2.4;
inline constexpr double magnifierOffset = 95;
inline constexpr double magnifierTopMargin = 10;
inline constexpr double magnifierSideMargin = 12;

// The photo fitted into the canvas and centred; the whole canvas when either size is empty.
QRectF imageRect(const QSizeF &imageSize, const QSizeF &canvasSize);
// A canvas point as a fraction of `imageRect` (not clamped); (0, 0) for an empty rectangle.
QPointF toNormalizedPoint(const QPointF &point, const QRectF &imageRect);
QPointF toCanvasPoint(const QPointF &normalized, const QRectF &imageRect);
// The magnifier's centre for a corner at `corner` (canvas coordinates): above the corner, below
// it near the top edge, kept off the left and right edges.
QPointF magnifierCenter(const QPointF &corner, const QSizeF &canvasSize);

} // namespace QuadCropGeometry
