#include "shared/components/SoftShadow.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace SoftShadow {

void paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color, qreal blurRadius,
    const QPointF &offset)
{
    if (color.alpha() == 0 || shape.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = shape.translated(offset);
    const int steps = std::max(1, int(std::ceil(blurRadius)));
    // Each ring adds the same share; where all rings overlap the shadow reaches `color`.
    const qreal share = 1.0 - std::pow(1.0 - color.alphaF(), 1.0 / steps);
    QColor ring = color;
    ring.setAlphaF(float(share));
    painter.setBrush(ring);
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blurRadius * (qreal(i) - 0.5) / steps;
        const QRectF rect = base.adjusted(-grow, -grow, grow, grow);
        painter.drawRoundedRect(rect, cornerRadius + grow, cornerRadius + grow);
    }
    painter.restore();
}

} // namespace SoftShadow
