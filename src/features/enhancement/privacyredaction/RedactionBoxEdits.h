#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The two edits of a redaction box on a canvas of `canvas` points that shows the whole image.
// Rectangles are normalised to the image.
namespace RedactionBoxEdits {

inline constexpr double smallestResize = 0.05;

// `rect` centred on `pointer`, cut to at most the whole image, kept inside the image.
QRectF moved(const QRectF &rect, QPointF pointer, QSizeF canvas);

// `rect` with its bottom-right corner at `pointer`: at least 0.05 each way, unless the image's
// edge is nearer, never past the right or bottom edge; the origin stays.
QRectF resized(const QRectF &rect, QPointF pointer, QSizeF canvas);

} // namespace RedactionBoxEdits
