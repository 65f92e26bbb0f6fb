#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QSize>

// A JPEG, grey or colour (chroma halved both ways), progressive or baseline, that declares
// `pixels` but holds the scans of a 16 x 16 picture only: a few hundred bytes however large it
// says it is, since libjpeg makes up the data it lacks. Empty when it cannot be made.
inline QByteArray declaredJpeg(const QSize &pixels, bool grey, bool progressive = true)
{
    QImage picture(16, 16, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(picture))
        return {};
    // The frame header's height and width, after its marker, length and precision.
    qsizetype at = 2;
    while (at + 9 <= data.size() && quint8(data[at]) == 0xff) {
        const int marker = quint8(data[at + 1]);
        if (marker >= 0xc0 && marker <= 0xc2) {
            const auto put = [&](qsizetype offset, int value) {
                data[at + offset] = char(value >> 8);
                data[at + offset + 1] = char(value & 0xff);
            };
            put(5, pixels.height());
            put(7, pixels.width());
            return data;
        }
        at += 2 + ((quint8(data[at + 2]) << 8) | quint8(data[at + 3]));
    }
    return {};
}
