#include "platform/vision/PolygonRoutines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double pointDistance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double lengthSquared = dot(ab, ab);
    if (lengthSquared <= 0)
        return pointDistance(p, a);
    const double t = std::clamp(dot(p - a, ab) / lengthSquared, 0.0, 1.0);
    return pointDistance(p, a + ab * t);
}

std::vector<QPointF> simplify(const std::vector<QPointF> &points, double epsilon)
{
    if (points.size() < 3)
        return points;
    size_t farthest = 0;
    double largest = -1;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const double d = distanceToSegment(points[i], points.front(), points.back());
        if (d > largest) {
            largest = d;
            farthest = i;
        }
    }
    if (largest <= epsilon)
        return {points.front(), points.back()};
    std::vector<QPointF> first = simplify({points.begin(), points.begin() + static_cast<long>(farthest) + 1}, epsilon);
    const std::vector<QPointF> second = simplify({points.begin() + static_cast<long>(farthest), points.end()}, epsilon);
    first.pop_back();
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

std::vector<QPointF> PolygonRoutines::convexHull(std::vector<QPointF> points)
{
    std::stable_sort(points.begin(), points.end(),
        [](const QPointF &a, const QPointF &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    if (points.size() < 3)
        return points;
    const auto chain = [](auto begin, auto end) {
        std::vector<QPointF> result;
        for (auto it = begin; it != end; ++it) {
            while (result.size() >= 2
                && cross(result.back() - result[result.size() - 2], *it - result[result.size() - 2]) <= 0)
                result.pop_back();
            result.push_back(*it);
        }
        result.pop_back();
        return result;
    };
    std::vector<QPointF> hull = chain(points.begin(), points.end());
    const std::vector<QPointF> upper = chain(points.rbegin(), points.rend());
    hull.insert(hull.end(), upper.begin(), upper.end());
    return hull;
}

double PolygonRoutines::perimeter(const std::vector<QPointF> &points)
{
    if (points.size() < 2)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i)
        sum += pointDistance(points[i], points[(i + 1) % points.size()]);
    return sum;
}

std::vector<QPointF> PolygonRoutines::douglasPeucker(const std::vector<QPointF> &points, double epsilon)
{
    if (points.size() <= 3 || !(epsilon > 0))
        return points;
    size_t k = 0;
    double farthest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double d = pointDistance(points[i], points[0]);
        if (d > farthest) {
            farthest = d;
            k = i;
        }
    }
    if (k == 0)
        return points;
    std::vector<QPointF> first = simplify({points.begin(), points.begin() + static_cast<long>(k) + 1}, epsilon);
    std::vector<QPointF> tail(points.begin() + static_cast<long>(k), points.end());
    tail.push_back(points[0]);
    std::vector<QPointF> second = simplify(tail, epsilon);
    first.pop_back();
    second.pop_back();
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::optional<std::array<QPointF, 4>> PolygonRoutines::minimumAreaRect(const std::vector<QPointF> &points)
{
    if (points.size() <= 2)
        return std::nullopt;
    std::optional<std::array<QPointF, 4>> best;
    double bestArea = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF edge = points[(i + 1) % points.size()] - points[i];
        const double length = std::hypot(edge.x(), edge.y());
        if (!(length > 0))
            continue;
        const QPointF u = edge / length;
        const QPointF n(-u.y(), u.x());
        double minU = std::numeric_limits<double>::infinity(), maxU = -minU, minN = minU, maxN = -minU;
        for (const QPointF &p : points) {
            minU = std::min(minU, dot(p, u));
            maxU = std::max(maxU, dot(p, u));
            minN = std::min(minN, dot(p, n));
            maxN = std::max(maxN, dot(p, n));
        }
        const double area = (maxU - minU) * (maxN - minN);
        if (!best || area < bestArea) {
            bestArea = area;
            best = std::array<QPointF, 4> {
                u * minU + n * minN, u * maxU + n * minN, u * maxU + n * maxN, u * minU + n * maxN};
        }
    }
    return best;
}

std::optional<std::array<QPointF, 4>> PolygonRoutines::orderedQuad(const std::vector<QPointF> &points)
{
    if (points.size() < 4)
        return std::nullopt;
    QPointF c;
    for (const QPointF &p : points)
        c += p;
    c /= static_cast<double>(points.size());
    std::vector<QPointF> sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [&c](const QPointF &a, const QPointF &b) {
        return std::atan2(a.y() - c.y(), a.x() - c.x()) < std::atan2(b.y() - c.y(), b.x() - c.x());
    });
    size_t h = 0;
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].x() + sorted[i].y() < sorted[h].x() + sorted[h].y())
            h = i;
    }
    const size_t n = sorted.size();
    return std::array<QPointF, 4> {sorted[h % n], sorted[(h + 1) % n], sorted[(h + 2) % n], sorted[(h + 3) % n]};
}
