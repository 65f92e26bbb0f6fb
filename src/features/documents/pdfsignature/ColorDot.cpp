/*
 * Draws a filled, antialiased circle on a transparent pixmap, sized in device pixels but painted
 * in 12-point coordinates, so ratio 2 gives 24 pixels.
 */
#include "features/documents/pdfsignature/ColorDot.h"

#include <QPainter>

QPixmap colorDot(const QColor &color, qreal ratio)
{
    QPixmap pixmap(QSize(12, 12) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, 12, 12));
    return pixmap;
}
