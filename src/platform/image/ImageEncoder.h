#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

// JPEG and PNG encoding straight from the pixels of a QImage, without a
// converted copy of the frame: 32-bit RGB formats are handed to libjpeg and
// libpng row by row as they lie in memory. Other formats are converted once.
// Callable from any thread; each call is independent.
namespace ImageEncoder {

struct JpegOptions
{
    // 1...100, as libjpeg's quality scale.
    int qualityPercent = 75;
    // Two passes for Huffman tables made for the picture.
    bool optimizedCoding = true;
    // Progressive scans by spectral selection, each with its own tables: on photographs
    // smaller than baseline at nearly every quality (the same pixels either way).
    bool progressive = false;
    // Applied while the rows are handed over, as Qt applies a stored orientation (mirror and
    // flip, then a quarter turn clockwise): the output is the turned picture, without a turned
    // copy of the frame in memory.
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
    // ARGB32 pixels (premultiplied or not) are put on opaque white as the rows are handed
    // over, as putRowOnWhite() does, without an opaque copy of the frame.
    bool onWhite = false;
};

// `image` as JPEG. Unless `options.onWhite`, transparency is ignored (the colour channels
// are written as they are), so the caller flattens a transparent picture first. Empty when
// the image is null or encoding fails.
QByteArray jpeg(const QImage &image, const JpegOptions &options);

// `width` ARGB32 pixels of `in` (premultiplied when `premultiplied`) composited onto opaque
// white into `out` (RGB32 words), as QPainter's source-over does; `out` may be `in`.
void putRowOnWhite(const QRgb *in, QRgb *out, int width, bool premultiplied);

// `prepared` on opaque white at `size` (stretched when the size differs), as RGB32 without a
// colour space tag: the form every JPEG output of ours takes, so transparency turns white rather
// than black. Null when `prepared` is null, `size` is empty or memory runs out.
QImage opaqueImage(const QImage &prepared, const QSize &size);

// The zlib level and row filters of PNG output. The default is fast: level 3
// with the Up filter alone, which suits pages of text and drawings (runs of
// paper colour) and costs little on photographs. On rendered pages it writes
// about 5% more bytes than libpng's default (level 6, every filter tried on
// every row) in a fifth of the time.
struct PngOptions
{
    int zlibLevel = 3;
    // PNG_FILTER_* bits of libpng; 0 for libpng's own choice.
    int filters = 0x20; // PNG_FILTER_UP
};

// `image` as an 8-bit PNG written to a new file at `path` (opened exclusively):
// RGB for opaque images, RGBA for images with transparency, grey for
// Grayscale8. Returns false, and leaves no file, when writing fails.
bool writePng(const QImage &image, const QString &path, const PngOptions &options = {});

// The same PNG as bytes in memory; empty when encoding fails.
QByteArray png(const QImage &image, const PngOptions &options = {});

} // namespace ImageEncoder
