#pragma once

#include <QImage>
#include <QPointF>

#include <array>

// Pixel filters of the page pipeline. Every function takes any QImage and returns an opaque
// RGB image, or a null image when it cannot work (a null or empty input, a value that is
// not a number). Stateless; callable from any thread at once.
namespace PageImageFilters {

// The region inside `corners` (top left, top right, bottom right, bottom left, in pixels of
// `image`, y down) straightened to a rectangle as wide as the longer of the top and bottom
// edges and as high as the longer of the left and right edges, each at most the image's
// diagonal. A positive `maximumDimension` scales the result down within the same warp so
// its longer side is at most that many pixels (sizes rounded down).
QImage perspectiveCorrected(const QImage &image, const std::array<QPointF, 4> &corners, double maximumDimension);

// Saturation mixed with luminance, then brightness added, then contrast about the middle.
QImage colorControls(const QImage &image, double brightness, double contrast, double saturation);

// The image plus `intensity` times its difference from a Gaussian blur of `radius`.
QImage unsharpMask(const QImage &image, double radius, double intensity);

// Luminance with a gentle tone curve.
QImage photoEffectMono(const QImage &image);

// Luminance with a strong tone curve.
QImage photoEffectNoir(const QImage &image);

// Each pixel divided by a Gaussian blur of `radius` of the image (edges replicated), which
// flattens uneven lighting; the blur runs on a reduced copy.
QImage dividedByBlur(const QImage &image, double radius);

} // namespace PageImageFilters
