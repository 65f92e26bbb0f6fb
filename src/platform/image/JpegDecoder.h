#pragma once

#include <QByteArray>
#include <QImage>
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

} // namespace JpegDecoder
