#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

// A grayscale picture: one byte of luminance per pixel, row-major, row 0 at the top, 0 black
// and 255 white.
struct GrayImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // Throws std::out_of_range outside the picture.
    std::uint8_t at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            throw std::out_of_range("pixel outside the picture");
        return pixels.at(std::size_t(y) * std::size_t(width) + std::size_t(x));
    }

    // Columns x0..x1 and rows y0..y1 (ends excluded), clipped to the picture.
    GrayImage cropped(int x0, int y0, int x1, int y1) const;
};
