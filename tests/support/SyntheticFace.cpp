/*
 * Paints pictures with QPainter from fixed ratios and no random input, so equal arguments draw
 * equal shapes. Each part of the portrait is placed from the image centre and scaled by the face's
 * width or height, and later parts cover earlier ones. faceBox works out the same chin position in
 * fractions of the side, so a change to the face's proportions has to be made in both.
 */
#include "support/SyntheticFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr double heightToWidth = 1.3;

} // namespace

QImage SyntheticFace::portrait(int side, double faceShare)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(200, 210, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double cx = side / 2.0;
    const double cy = side / 2.0;
    const double w = side * faceShare;
    // With side 500 and share 0.4 the face is 200 pixels wide and 260 high.
    const double h = w * heightToWidth;

    painter.setBrush(QColor(40, 30, 20)); // hair
    // Hair has to come before the skin: the skin starts at cy - 0.42h, which leaves a rim of 0.16h
    // of hair above the forehead.
    painter.drawEllipse(QRectF(cx - w * 0.56, cy - h * 0.58, w * 1.12, h * 0.8));
    painter.setBrush(QColor(200, 150, 120)); // neck
    painter.drawRect(QRectF(cx - w * 0.2, cy + h * 0.3, w * 0.4, h * 0.5));
    QRadialGradient skin(QPointF(cx, cy), w * 0.6);
    skin.setColorAt(0, QColor(235, 190, 160));
    skin.setColorAt(1, QColor(190, 140, 110));
    painter.setBrush(skin);
    // The lower edge falls at cy + h / 2, the chin that faceBox relies on, and covers the top of
    // the neck.
    painter.drawEllipse(QRectF(cx - w / 2, cy - h / 2 + h * 0.08, w, h * 0.92));

    painter.setBrush(QColor(60, 40, 30)); // brows
    painter.drawRect(QRectF(cx - w * 0.34, cy - h * 0.14, w * 0.22, w * 0.04));
    painter.drawRect(QRectF(cx + w * 0.12, cy - h * 0.14, w * 0.22, w * 0.04));
    for (const double sideSign : {-1.0, 1.0}) {
        const QPointF eye(cx + sideSign * w * 0.22, cy - h * 0.04);
        painter.setBrush(QColor(150, 110, 90));
        painter.drawEllipse(eye, w * 0.13, w * 0.07);
        painter.setBrush(Qt::white);
        painter.drawEllipse(eye, w * 0.1, w * 0.045);
        painter.setBrush(QColor(50, 30, 20));
        painter.drawEllipse(eye, w * 0.04, w * 0.04);
    }

    painter.setBrush(QColor(170, 120, 95)); // nostrils
    painter.drawEllipse(QPointF(cx - w * 0.05, cy + h * 0.14), w * 0.04, w * 0.025);
    painter.drawEllipse(QPointF(cx + w * 0.05, cy + h * 0.14), w * 0.04, w * 0.025);
    QLinearGradient bridge(QPointF(cx - w * 0.06, 0), QPointF(cx + w * 0.06, 0));
    bridge.setColorAt(0, QColor(200, 150, 120));
    bridge.setColorAt(1, QColor(230, 185, 155));
    painter.setBrush(bridge);
    painter.drawRect(QRectF(cx - w * 0.05, cy, w * 0.1, h * 0.12));

    painter.setBrush(QColor(150, 60, 60)); // lips
    painter.drawEllipse(QPointF(cx, cy + h * 0.27), w * 0.15, w * 0.045);
    painter.setBrush(QColor(90, 30, 30));
    painter.drawRect(QRectF(cx - w * 0.14, cy + h * 0.268, w * 0.28, w * 0.01));
    return image;
}

QRectF SyntheticFace::faceBox(double faceShare)
{
    const double w = faceShare;
    // For a share of 0.4 the chin is at 0.5 + 0.4 * 1.3 / 2 = 0.76, so the box spans 0.36 to 0.76
    // down and 0.3 to 0.7 across.
    const double chin = 0.5 + w * heightToWidth / 2;
    return QRectF(0.5 - w / 2, chin - w, w, w);
}

QImage SyntheticFace::landscape(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient sky(QPointF(0, 0), QPointF(0, height * 0.6));
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(200, 225, 245));
    // The new image has undefined pixels, so the sky is painted over all of it; below 0.6 of the
    // height the gradient keeps its last colour.
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 230, 120));
    painter.drawEllipse(QPointF(width * 0.8, height * 0.2), width * 0.06, width * 0.06);
    QPainterPath hills;
    hills.moveTo(0, height * 0.6);
    hills.cubicTo(width * 0.25, height * 0.35, width * 0.45, height * 0.7, width * 0.7, height * 0.45);
    hills.cubicTo(width * 0.85, height * 0.35, width * 0.95, height * 0.5, width, height * 0.55);
    hills.lineTo(width, height);
    hills.lineTo(0, height);
    hills.closeSubpath();
    painter.setBrush(QColor(60, 120, 60));
    painter.drawPath(hills);
    painter.setBrush(QColor(50, 90, 150));
    painter.drawRect(QRectF(0, height * 0.75, width, height * 0.25));
    return image;
}
