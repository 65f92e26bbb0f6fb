#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <QImageIOHandler>

#include "platform/image/ImageEncoder.h"

// What the JPEG encoder and the JPEG transcoder share of libjpeg.
namespace JpegCodecSupport {

// libjpeg's error manager, with a way back to the caller: an error long-jumps to `jump`, a
// warning (damaged data libjpeg made up for) is counted. Functions that set `jump` keep no
// objects with destructors alive across libjpeg calls.
struct Failure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings = 0;
};

// The error manager to give libjpeg's structures (several may share one).
jpeg_error_mgr *errorManager(Failure &failure);

// Destroys a decoder and an encoder used together (either may not be created yet); false, for
// the caller's failure return.
bool destroyBoth(jpeg_decompress_struct &decoder, jpeg_compress_struct &encoder);

// jpeg_set_defaults, then `options`' quality, Huffman optimisation and scan script, and the
// density: dots per inch from dots per metre, left unset when either is not positive. The input
// colour space and component count are set before.
void configure(
    jpeg_compress_struct &info, const ImageEncoder::JpegOptions &options, int dotsPerMeterX, int dotsPerMeterY);

// Where the pixel (x, y) of a transformed picture lies in the source: sx = x0 + xx * x + xy * y,
// sy = y0 + yx * x + yy * y.
struct SourceMap
{
    qsizetype x0 = 0, xx = 1, xy = 0;
    qsizetype y0 = 0, yx = 0, yy = 1;
};

// The map for `transformation` of a source of `width` × `height`, composed as Qt composes a
// stored orientation: mirror and flip first, then a quarter turn clockwise.
SourceMap sourceMap(QImageIOHandler::Transformations transformation, int width, int height);

} // namespace JpegCodecSupport
