/*
 * Replays the finished strokes and then the one in progress into a layer, scaling their fractional
 * points and widths to the content size.
 */
#include "features/enhancement/smarterase/SmartEraseMaskOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QColor SmartEraseMaskOverlay::tint()
{
    QColor pink(255, 45, 85);
    pink.setAlphaF(0.48F);
    return pink;
}

void SmartEraseMaskOverlay::draw(QPainter &layer, QSizeF contentSize) const
{
    QList<SmartEraseStroke> all = strokes;
    if (active)
        all.append(*active);
    const double longer = std::max(contentSize.width(), contentSize.height());
    QColor opaque = tint();
    opaque.setAlpha(255);
    layer.save();
    // Order matters: an eraser stroke clears only what was drawn before it, and a later brush
    // stroke can cover the same place again.
    for (const SmartEraseStroke &stroke : all) {
        if (stroke.points.isEmpty())
            continue;
        layer.setCompositionMode(
            stroke.isEraser ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
        // Widths are fractions of the longer side: 0.05 on 600 x 400 content is 30.
        const double width = longer * stroke.width;
        const auto place = [contentSize](const SmartEraseStroke::Point &point) {
            return QPointF(point.x * contentSize.width(), point.y * contentSize.height());
        };
        QPainterPath path(place(stroke.points.first()));
        for (qsizetype i = 1; i < stroke.points.size(); ++i)
            path.lineTo(place(stroke.points.at(i)));
        layer.setPen(QPen(opaque, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        layer.setBrush(Qt::NoBrush);
        if (stroke.points.size() > 1)
            layer.drawPath(path);
        layer.setPen(Qt::NoPen);
        layer.setBrush(opaque);
        // A single tap has no line to draw, so this dot gives it the full brush width. For longer
        // strokes it lies under the round cap.
        layer.drawEllipse(place(stroke.points.first()), width / 2, width / 2);
    }
    layer.restore();
}
