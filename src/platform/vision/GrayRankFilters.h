#pragma once

#include <cstdint>

// Grayscale maximum and minimum over a k × k square, positions past the picture taking the
// nearest edge pixel. Source and destination are width × height bytes, rows packed. Return 0 on
// success, an error code otherwise.
namespace GrayRankFilters {

int maximum(const std::uint8_t *source, std::uint8_t *destination, int width, int height, int kernel);
int minimum(const std::uint8_t *source, std::uint8_t *destination, int width, int height, int kernel);

} // namespace GrayRankFilters
