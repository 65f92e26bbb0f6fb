#pragma once

#include <QPointF>
#include <QSizeF>

class QAbstractScrollArea;

// Geometry of a picture fitted into a scroll area and zoomed: the zoomed content sits in the middle
// of the viewport while it is smaller than it and scrolls through the area's scroll bars otherwise.
// Content points passed here are in zoomed content coordinates.
namespace ZoomViewport {

// The scale that fits `content` whole into `area`.
double fitScale(QSizeF area, QSizeF content);
// Where the zoomed content's top-left corner lies in the viewport.
QPointF contentOrigin(const QAbstractScrollArea &area, QSizeF zoomedContent);
// The same for a viewport of `viewport` size scrolled by `scroll`.
QPointF contentOrigin(QSizeF viewport, QSizeF zoomedContent, QPointF scroll);
// Scroll ranges and page steps for the zoomed content.
void updateScrollRanges(QAbstractScrollArea &area, QSizeF zoomedContent);
// Scrolls so that `zoomedPoint` lies at the viewport position `at`, as far as the ranges allow.
void place(QAbstractScrollArea &area, QSizeF zoomedContent, QPointF zoomedPoint, QPointF at);

} // namespace ZoomViewport
