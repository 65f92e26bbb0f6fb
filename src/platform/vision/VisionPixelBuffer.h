#pragma once

#include <cstdint>
#include <vector>

// A bitmap in one of the pixel formats analyses hand back, rows stored back to back.
struct VisionPixelBuffer
{
    enum class Format { oneComponent8, oneComponent32Float, bgra32, other };

    int width = 0;
    int height = 0;
    Format format = Format::oneComponent8;
    int bytesPerRow = 0;
    std::vector<std::uint8_t> bytes;
};
