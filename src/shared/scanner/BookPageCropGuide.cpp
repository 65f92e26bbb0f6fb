/*
 * Supplies a default page outline for each scan mode and rebuilds a book page's outline around a
 * marked spine, in fractions of the image. adjustedQuad() tests the points, the mode, the spine's
 * drop and its distance from the outer edge, then the finished outline, and returns nothing at the
 * first failure.
 */
#include "shared/scanner/BookPageCropGuide.h"

#include <cmath>

namespace BookPageCropGuide {

bool isInsideImage(QPointF point)
{
    const auto inside = [](double v) { return std::isfinite(v) && v >= 0 && v <= 1; };
    return inside(point.x()) && inside(point.y());
}

DocumentQuad suggestedQuad(ScanMode mode)
{
    switch (mode) {
    case ScanMode::leftPage:
        return {{0.06, 0.1}, {0.5, 0.1}, {0.5, 0.9}, {0.06, 0.9}};
    case ScanMode::rightPage:
        return {{0.5, 0.1}, {0.94, 0.1}, {0.94, 0.9}, {0.5, 0.9}};
    case ScanMode::document:
    case ScanMode::page:
    case ScanMode::screen:
    case ScanMode::object:
        break;
    }
    return {{0.06, 0.06}, {0.94, 0.06}, {0.94, 0.94}, {0.06, 0.94}};
}

std::optional<DocumentQuad> adjustedQuad(const DocumentQuad &quad, ScanMode mode, QPointF top, QPointF bottom)
{
    if (!isInsideImage(top) || !isInsideImage(bottom))
        return std::nullopt;
    if (mode != ScanMode::leftPage && mode != ScanMode::rightPage)
        return std::nullopt;
    // Points given in the wrong order make the drop negative, so they end here too.
    if (bottom.y() - top.y() < minimumSpineDrop)
        return std::nullopt;

    DocumentQuad candidate;
    if (mode == ScanMode::leftPage) {
        // The spine is the right-hand edge.
        if (!(top.x() > quad.topLeft.x() + innerEdgeMargin) || !(bottom.x() > quad.bottomLeft.x() + innerEdgeMargin))
            return std::nullopt;
        candidate = {quad.topLeft, top, bottom, quad.bottomLeft};
    } else {
        // The spine is the left-hand edge.
        if (!(top.x() < quad.topRight.x() - innerEdgeMargin) || !(bottom.x() < quad.bottomRight.x() - innerEdgeMargin))
            return std::nullopt;
        candidate = {top, quad.topRight, quad.bottomRight, bottom};
    }
    // A spine can clear the margin and still leave a sliver: on the suggested left page, x = 0.1
    // passes 0.06 + 0.03, but 0.04 * 0.8 = 0.032 is under 0.035.
    if (!candidate.isConvex() || candidate.areaRatio() < minimumPageArea)
        return std::nullopt;
    return candidate;
}

} // namespace BookPageCropGuide
