/*
 * Pure functions that fit the photo into the canvas, convert between canvas and normalized points,
 * and place the magnifier.
 */
#include "shared/scanner/QuadCropGeometry.h"

#include <algorithm>

namespace QuadCropGeometry {

QRectF imageRect(const QSizeF &imageSize, const QSizeF &canvasSize)
{
    const double w = imageSize.width(), h = imageSize.height();
    const double W = canvasSize.width(), H = canvasSize.height();
    // Written as a negated test so that sizes that are not a number also take this branch, ahead
    // of the divisions below.
    if (!(w > 0 && h > 0 && W > 0 && H > 0))
        return {0, 0, W, H};
    // The smaller scale keeps the whole photo visible. A 3000 x 4000 photo in a 600 x 600 canvas
    // gets 0.15, so it is 450 x 600 with its left edge at 75.
    const double s = std::min(H / h, W / w);
    return {(W - s * w) * 0.5, (H - s * h) * 0.5, s * w, s * h};
}

QPointF toNormalizedPoint(const QPointF &point, const QRectF &imageRect)
{
    if (!(imageRect.width() > 0) || !(imageRect.height() > 0))
        return {0, 0};
    return {(point.x() - imageRect.left()) / imageRect.width(), (point.y() - imageRect.top()) / imageRect.height()};
}

QPointF toCanvasPoint(const QPointF &normalized, const QRectF &imageRect)
{
    return {
        imageRect.left() + normalized.x() * imageRect.width(), imageRect.top() + normalized.y() * imageRect.height()};
}

QPointF magnifierCenter(const QPointF &corner, const QSizeF &canvasSize)
{
    const double half = magnifierDiameter / 2;
    double y = corner.y() - magnifierOffset;
    // A corner at y = 160 puts the magnifier at 65, its top just at the margin of 10; at 150 it
    // would reach 0, so it goes below, to 245.
    if (y - half < magnifierTopMargin)
        y = corner.y() + magnifierOffset;
    // On a canvas 400 wide x stays within 67 to 333. If the canvas is too narrow for both margins,
    // the outer max() lets the left one win.
    const double x
        = std::max(std::min(corner.x(), canvasSize.width() - half - magnifierSideMargin), half + magnifierSideMargin);
    return {x, y};
}

} // namespace QuadCropGeometry
