#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

// The image as an 8-bit grey bitmap without alpha draws it: composited onto black, stretched to
// `size` whatever its aspect ratio (smooth scaling), each pixel turned grey with fixed luminance
// weights. One byte a pixel, 0 black to 255 white, rows from the top. Nothing for a null image or
// an empty size. Callable from any thread.
namespace DeviceGrayRaster {

std::optional<std::vector<std::uint8_t>> draw(const QImage &image, QSize size);

} // namespace DeviceGrayRaster
