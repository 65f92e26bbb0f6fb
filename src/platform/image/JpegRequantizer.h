#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// A JPEG brought to another quality without leaving the frequency domain: its quantized
// coefficients are scaled from the stored tables onto the new ones and coded again. No
// inverse or forward transform, no colour conversion and no resampling, so the picture keeps
// its pixels, subsampling and size. Callable from any thread; each call is independent.
namespace JpegRequantizer {

// `jpeg` with libjpeg's tables for `qualityPercent` (1...100) and Huffman codes made for it,
// when it is an undamaged 8-bit JPEG of `size` pixels stored as grey or as YCbCr with the
// chroma halved both ways (4:2:0). nullopt for any other data, which the caller decodes
// instead.
std::optional<QByteArray> requantize(const QByteArray &jpeg, QSize size, int qualityPercent);

} // namespace JpegRequantizer
