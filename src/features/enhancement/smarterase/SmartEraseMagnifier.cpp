/*
 * Paints a round, enlarged cut-out of the image with the chosen point at its centre. The fields
 * are plain data, so whoever sets them must call update() afterwards.
 */
#include "features/enhancement/smarterase/SmartEraseMagnifier.h"

#include <QPainter>
#include <QPainterPath>

SmartEraseMagnifier::SmartEraseMagnifier(QWidget *parent)
    : QWidget(parent)
{
    // Mouse events pass through to the widget below, so a stroke can go on under the loupe.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("smart-erase-magnifier"));
    resize(side, side);
}

void SmartEraseMagnifier::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    QPainterPath circle;
    // The inset is half the 3-wide rim, which keeps the rim inside the widget.
    circle.addEllipse(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
    painter.setClipPath(circle);
    painter.fillRect(bounds, palette().color(QPalette::AlternateBase));
    if (!image.isNull()) {
        const double w = image.width() * imageScale;
        const double h = image.height() * imageScale;
        // `point` is a fraction of the image. With a 1000 x 500 image at scale 0.5 and point (0.5,
        // 0.2), the drawn image is 500 x 250 and starts at (48 - 250, 48 - 50) = (-202, -2).
        painter.drawImage(QRectF(bounds.center().x() - point.x * w, bounds.center().y() - point.y * h, w, h), image);
    }
    // The clip runs along the middle of the rim and would cut off its outer half.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(bounds.center(), 5, 5);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
}

#include "moc_SmartEraseMagnifier.cpp"
