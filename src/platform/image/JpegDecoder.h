#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

// JPEG decoding straight into the pixels of a QImage. Callable from any thread.
namespace JpegDecoder {

// The 8-bit grey or colour JPEG `data` as Qt's JPEG reader gives it when told `scaledSize`
// (an invalid size: as stored): shrunk by libjpeg while decoding where that helps, then
// stretched smoothly to the exact size; the same pixels, but decoded into 32-bit words at once
// rather than through a row of 24-bit ones. RGB32 for colour, Grayscale8 for grey; no colour
// space, density or text. Null for any other form (CMYK, 12-bit, ...) and for data libjpeg
// cannot decode.
QImage decode(const QByteArray &data, QSize scaledSize = {});

// The same JPEG over `placed` (output pixels, y down) on a `size` picture of white paper, as
// PlacedScaling::onWhite() draws its decoded picture, without that picture in memory: libjpeg
// shrinks it while decoding by halves only, keeping at least twice the pixels of its place on
// each side, and each row is reduced as it comes. Null for the forms decode() refuses and when
// the picture would be enlarged.
QImage decodeReducedOnWhite(const QByteArray &data, QSize size, const QRectF &placed);

} // namespace JpegDecoder
