/*
 * Paints the shared card surface: `paint` lays down the shadow and then calls `paintFlat`, which
 * adds fill and outline and can be used alone.
 */
#include "shared/components/ToolSurfaceStyle.h"

#include <QPainter>

#include "shared/AppTheme.h"
#include "shared/components/SoftShadow.h"

namespace ToolSurfaceStyle {

QColor fill()
{
    return AppTheme::card();
}

QColor outline()
{
    QColor color(Qt::black);
    color.setAlphaF(0.06f);
    return color;
}

QMargins shadowMargins()
{
    return {0, 0, 0, 8};
}

void paintFlat(QPainter &painter, const QRectF &surface)
{
    // Save and restore keep the pen, brush and render hint from leaking to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(surface, cornerRadius, cornerRadius);
    // A one-pixel line centred half a pixel inside, so it stays crisp and within the shape.
    painter.setPen(QPen(outline(), 1.0));
    painter.setBrush(Qt::NoBrush);
    const QRectF line = surface.adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius shrinks by the same half pixel, from 14 to 13.5, so the line runs parallel to the
    // fill's edge.
    painter.drawRoundedRect(line, cornerRadius - 0.5, cornerRadius - 0.5);
    painter.restore();
}

void paint(QPainter &painter, const QRectF &surface)
{
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.04f);
    SoftShadow::paint(painter, surface, cornerRadius, shadow, 6, QPointF(0, 2));
    paintFlat(painter, surface);
}

} // namespace ToolSurfaceStyle
