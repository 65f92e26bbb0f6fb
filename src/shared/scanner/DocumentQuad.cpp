/*
 * Does the plane geometry for a page outline held as fractions of an image. Most of the checks
 * walk the corners through corners(), whose order topLeft, topRight, bottomRight, bottomLeft makes
 * neighbours in the array share an edge. Convexity, area and containment all come from the sign or
 * size of cross products along that walk. Methods return new values and leave the outline they are
 * called on unchanged.
 */
#include "shared/scanner/DocumentQuad.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/vision/VisionRectangleObservation.h"

namespace {

// With y pointing down, a positive result means b turns clockwise on screen from a.
double quadCross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double quadLength(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

double clampedCoordinate(double value)
{
    // The NaN test has to come first, because std::clamp compares with < and would let NaN
    // through. Infinities end up at 0 or 1.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

QPointF clampedPoint(const QPointF &p)
{
    return {clampedCoordinate(p.x()), clampedCoordinate(p.y())};
}

bool exactlyEqual(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

std::array<QPointF, 4> corners(const DocumentQuad &q)
{
    return {q.topLeft, q.topRight, q.bottomRight, q.bottomLeft};
}

} // namespace

DocumentQuad DocumentQuad::fullImage()
{
    return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

DocumentQuad DocumentQuad::defaultInset(double margin)
{
    // The upper limit keeps the rectangle from collapsing: a margin of 0.5 becomes 0.4 and leaves
    // corners at 0.4 and 0.6.
    const double m = std::max(std::min(margin, 0.4), 0.01);
    return {{m, m}, {1 - m, m}, {1 - m, 1 - m}, {m, 1 - m}};
}

DocumentQuad DocumentQuad::fromVision(const VisionRectangleObservation &observation)
{
    // Only y changes and the labels stay, so (0.2, 0.9) near the top in Vision's system becomes
    // (0.2, 0.1).
    const auto flip = [](const QPointF &p) { return QPointF(p.x(), 1 - p.y()); };
    return {flip(observation.topLeft), flip(observation.topRight), flip(observation.bottomRight),
        flip(observation.bottomLeft)};
}

DocumentQuad DocumentQuad::clamped() const
{
    return {clampedPoint(topLeft), clampedPoint(topRight), clampedPoint(bottomRight), clampedPoint(bottomLeft)};
}

bool DocumentQuad::isConvex() const
{
    const auto p = corners(*this);
    for (const QPointF &point : p) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return false;
    }
    bool allPositive = true;
    bool allNegative = true;
    for (int i = 0; i < 4; ++i) {
        // Compares each edge with the next. All four turns must share a sign, so either winding
        // passes but a dented or self-crossing outline fails. The 0.0001 threshold also drops
        // nearly straight corners and tiny outlines: a square with sides of 0.005 has turns of
        // only 0.000025.
        const double turn = quadCross(p[(i + 1) % 4] - p[i], p[(i + 2) % 4] - p[(i + 1) % 4]);
        allPositive = allPositive && turn > 0.0001;
        allNegative = allNegative && turn < -0.0001;
    }
    return allPositive || allNegative;
}

double DocumentQuad::areaRatio() const
{
    const auto p = corners(*this);
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += quadCross(p[i], p[(i + 1) % 4]);
    // Shoelace formula; the absolute value makes the winding irrelevant. The full image sums to 2
    // and gives 1.
    return std::abs(sum) / 2;
}

double DocumentQuad::aspectRatio() const
{
    const double left = quadLength(bottomLeft - topLeft);
    return left > 0 ? quadLength(topRight - topLeft) / left : 0.0;
}

double DocumentQuad::aspectRatio(const QSizeF &size) const
{
    // Scaling comes before measuring because fractions of x and y differ in length on a non-square
    // image: the full outline of 4000 x 3000 gives about 1.33 here but 1 in the overload without a
    // size.
    const auto scaled = [&size](const QPointF &p) { return QPointF(p.x() * size.width(), p.y() * size.height()); };
    const QPointF tl = scaled(topLeft), tr = scaled(topRight), br = scaled(bottomRight), bl = scaled(bottomLeft);
    const double width = (quadLength(tr - tl) + quadLength(br - bl)) / 2;
    const double height = (quadLength(bl - tl) + quadLength(br - tr)) / 2;
    return height > 0 ? width / height : 0.0;
}

DocumentQuad DocumentQuad::rotatedClockwise() const
{
    const auto turned = [](const QPointF &p) { return QPointF(1 - p.y(), p.x()); };
    // The labels move along with the points: the old bottom left (0, 1) lands on (0, 0) and so has
    // to become topLeft.
    return {turned(bottomLeft), turned(topLeft), turned(topRight), turned(bottomRight)};
}

QPointF DocumentQuad::center() const
{
    return {(topLeft.x() + topRight.x() + bottomRight.x() + bottomLeft.x()) * 0.25,
        (topLeft.y() + topRight.y() + bottomRight.y() + bottomLeft.y()) * 0.25};
}

DocumentQuad DocumentQuad::orderedForImage(const QSizeF &size) const
{
    const auto p = corners(*this);
    int first = 0;
    double smallest = p[0].x() * size.width() + p[0].y() * size.height();
    for (int i = 1; i < 4; ++i) {
        const double value = p[i].x() * size.width() + p[i].y() * size.height();
        // Picks the smallest x + y in pixels, and a tie keeps the earlier corner. At 1000 x 2000,
        // (0.5, 0.1) scores 700 and loses to (0.1, 0.2) with 500. The result is a cyclic shift, so
        // the winding is kept.
        if (value < smallest) {
            smallest = value;
            first = i;
        }
    }
    return {p[first], p[(first + 1) % 4], p[(first + 2) % 4], p[(first + 3) % 4]};
}

bool DocumentQuad::contains(const DocumentQuad &other, double tolerance) const
{
    const auto edges = corners(*this);
    for (const QPointF &point : corners(other)) {
        for (int i = 0; i < 4; ++i) {
            const QPointF a = edges[i];
            const QPointF b = edges[(i + 1) % 4];
            // The cross product is the distance from the edge times the edge's length, so the
            // tolerance is multiplied by that length instead of dividing, which also copes with an
            // edge of length zero. Inside is the positive side only for a clockwise outline. For
            // the full image's top edge, (0.5, -0.01) gives -0.01 and passes with a tolerance of
            // 0.02 but not 0.005.
            if (quadCross(b - a, point - a) < -tolerance * quadLength(b - a))
                return false;
        }
    }
    return true;
}

bool operator==(const DocumentQuad &a, const DocumentQuad &b)
{
    return exactlyEqual(a.topLeft, b.topLeft) && exactlyEqual(a.topRight, b.topRight)
        && exactlyEqual(a.bottomRight, b.bottomRight) && exactlyEqual(a.bottomLeft, b.bottomLeft);
}
