#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

// A 240 x 160 photo whose subject is known: a checked red and yellow disc of radius 40 at
// (120, 80) on a soft green-to-blue backdrop.
inline QImage discPhoto()
{
    QImage image(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(70, 140 + 40 * y / image.height(), 100 + 60 * x / image.width()));
    QImage texture(80, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            texture.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(230, 40, 30) : qRgb(250, 210, 60));
    QPainter painter(&image);
    QPainterPath disc;
    disc.addEllipse(QPoint(120, 80), 40, 40);
    painter.setClipPath(disc);
    painter.drawImage(80, 40, texture);
    painter.end();
    return image;
}
