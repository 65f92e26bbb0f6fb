#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QtGlobal>

// JPEG decoding straight into the pixels of a QImage. Callable from any thread.
namespace JpegDecoder {

// Whether `data` is a JPEG in several scans (progressive, or components scanned one after
// another) of more pixels than images are decoded at
// (SharedImageProcessingContext::maximumDecodedPixelCount). libjpeg keeps the coefficients of
// the whole image for such a JPEG, whatever the output size, so no decoder here takes it, nor
// should Qt's reader, which would hold the same.
bool exceedsDecodingBound(const QByteArray &data);

// The memory libjpeg holds while decode() or decodeReducedOnWhite() decode `data`, besides the
// output, in bytes: the whole image's coefficients for a JPEG in several scans; 0 for one scan
// (decoded a row of blocks at a time), for data refused by exceedsDecodingBound() and for data
// whose header cannot be read.
qint64 bufferBytes(const QByteArray &data);

// The most bytes of bufferBytes() that decoders of this process have held at one time so far.
qint64 largestBufferBytesAtOnce();

// The 8-bit grey or colour JPEG `data` as Qt's JPEG reader gives it when told `scaledSize`
// (an invalid size: as stored): shrunk by libjpeg while decoding where that helps, then
// stretched smoothly to the exact size; the same pixels, but decoded into 32-bit words at once
// rather than through a row of 24-bit ones. RGB32 for colour, Grayscale8 for grey; no colour
// space, density or text. Null for any other form (CMYK, 12-bit, ...), for data libjpeg
// cannot decode and past exceedsDecodingBound().
QImage decode(const QByteArray &data, QSize scaledSize = {});

// The same JPEG over `placed` (output pixels, y down) on a `size` picture of white paper, as
// PlacedScaling::onWhite() draws its decoded picture, without that picture in memory: libjpeg
// shrinks it while decoding by halves only, keeping at least twice the pixels of its place on
// each side, and each row is reduced as it comes. Null for what decode() refuses and when
// the picture would be enlarged.
QImage decodeReducedOnWhite(const QByteArray &data, QSize size, const QRectF &placed);

} // namespace JpegDecoder
