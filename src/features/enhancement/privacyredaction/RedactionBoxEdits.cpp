/*
 * Both edits turn the pointer into image fractions by dividing by the canvas size, so an empty
 * canvas returns the box unchanged.
 */
#include "features/enhancement/privacyredaction/RedactionBoxEdits.h"

#include <algorithm>

namespace RedactionBoxEdits {

QRectF moved(const QRectF &rect, QPointF pointer, QSizeF canvas)
{
    if (canvas.isEmpty())
        return rect;
    const double width = std::min(1.0, rect.width());
    const double height = std::min(1.0, rect.height());
    // The size is cut first, so 1 - width is never negative. With width 0.2 and the pointer at 190
    // of 200, 0.95 - 0.1 = 0.85 is cut to 0.8.
    const double x = std::min(1.0 - width, std::max(0.0, pointer.x() / canvas.width() - width / 2));
    const double y = std::min(1.0 - height, std::max(0.0, pointer.y() / canvas.height() - height / 2));
    return QRectF(x, y, width, height);
}

QRectF resized(const QRectF &rect, QPointF pointer, QSizeF canvas)
{
    if (canvas.isEmpty())
        return rect;
    const double x = rect.x();
    const double y = rect.y();
    // The upper bound last: an origin beyond 0.95 leaves less than the floor.
    const double width = std::min(1.0 - x, std::max(smallestResize, pointer.x() / canvas.width() - x));
    const double height = std::min(1.0 - y, std::max(smallestResize, pointer.y() / canvas.height() - y));
    return QRectF(x, y, width, height);
}

} // namespace RedactionBoxEdits
