#pragma once

#include <QPointF>

#include <array>
#include <optional>
#include <vector>

// Polygon routines that turn a traced region into a four-cornered outline, in pixel units
// (y down). Pure functions.
namespace PolygonRoutines {

// Monotone chain; collinear and duplicate points are dropped.
std::vector<QPointF> convexHull(std::vector<QPointF> points);
// Closed perimeter; 0 for fewer than two points.
double perimeter(const std::vector<QPointF> &points);
// Closed polygon simplified so no removed point lies farther than `epsilon` from the result.
std::vector<QPointF> douglasPeucker(const std::vector<QPointF> &points, double epsilon);
// The smallest rectangle with a side on an edge of the (convex) polygon.
std::optional<std::array<QPointF, 4>> minimumAreaRect(const std::vector<QPointF> &points);
// Four points as top left, top right, bottom right, bottom left, clockwise on screen.
std::optional<std::array<QPointF, 4>> orderedQuad(const std::vector<QPointF> &points);

} // namespace PolygonRoutines
