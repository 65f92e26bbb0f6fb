#pragma once

#include <QImage>

// Blends for inpainting results; callable from any thread.
namespace InpaintingBlend {

// `patch` over `input` through a soft mask: the mask (grey, white = painted) blurred with a
// Gaussian of sigma 1 and multiplied by itself, so it is zero wherever the mask is black and
// falls below one just inside the painted edge. Pixels where the mask is black are the
// input's, byte for byte. All three images have the same size; the result has the input's
// format when it holds alpha, else RGB32.
QImage blendWithSoftMask(const QImage &input, const QImage &patch, const QImage &mask);

} // namespace InpaintingBlend
