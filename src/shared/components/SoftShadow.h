#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// A soft shadow under a rounded rectangle, drawn as rings that fade over `blurRadius`.
namespace SoftShadow {

void paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color, qreal blurRadius,
    const QPointF &offset);

} // namespace SoftShadow
