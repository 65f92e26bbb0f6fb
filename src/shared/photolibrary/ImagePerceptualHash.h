#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

// The difference hash of an image: 8 bytes from a 9 × 8 grey drawing; bit c of byte r is 1
// when the pixel in column c + 1 of row r is strictly darker than the one in column c.
namespace ImagePerceptualHash {

std::optional<std::vector<std::uint8_t>> make(const QImage &image);

} // namespace ImagePerceptualHash
