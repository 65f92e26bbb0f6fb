#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/services/health/GrayImage.h"

// Reads the numbers of a seven-segment display from a grayscale picture by the ink that covers
// seven segment zones of each digit cell. Pure functions, callable from any thread.
namespace SevenSegmentReader {

struct Row
{
    int top = 0;
    int bottom = 0; // inclusive
    std::vector<int> digits;
    std::vector<std::pair<int, int>> positions; // column span per digit, end exclusive
    bool confident = true;
};

// The rows of digits found with the ink mask `mode` selects (0..7); with `singleReading` the
// whole picture is one reading.
std::vector<Row> readRows(const GrayImage &image, int mode, bool singleReading);

// The three numbers of a straightened display whose rows stand one above another, top first;
// `labelCenters` are the label centres as fractions of the height from the top.
std::optional<std::vector<int>> stackedDisplayReadings(
    const GrayImage &image, const std::optional<std::vector<double>> &labelCenters = std::nullopt);

// The one number of two or three digits of a crop that holds only it, stable over thresholds.
std::optional<int> stableDarkReading(const GrayImage &image);

// Building blocks, public for the readers that share them.
namespace parts {

using Mask = std::vector<std::uint8_t>;

struct Region
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool operator==(const Region &) const = default;
};

// Segments as bits: a = 1, b = 2, c = 4, d = 8, e = 16, f = 32, g = 64.
enum Segment : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

struct Context
{
    Context(const GrayImage &image, bool singleReading, bool exactDigits);

    int width;
    int height;
    const std::vector<std::uint8_t> &pixels;
    std::vector<std::int64_t> integral;
    int radius;
    int minDigitHeight;
    int maxDigitHeight;
    bool singleReading;
    bool exactDigits;
};

int otsuThreshold(const GrayImage &image);
Mask globalMask(const Context &context, int threshold, bool inkIsDark);
Mask adaptiveMask(const Context &context, int delta, bool inkIsDark);
Mask dilateHorizontal(const Mask &mask, int width, int height, int radius);
Mask dilateVertical(const Mask &mask, int width, int height, int radius);
Mask erodeHorizontal(const Mask &mask, int width, int height, int radius);
Mask erodeVertical(const Mask &mask, int width, int height, int radius);
std::vector<Row> scan(const Context &context, const Mask &mask);
std::vector<Row> projectRows(const Mask &mask, const Context &context, Region region);
std::optional<Row> digitsInBand(const Mask &mask, const Context &context, int x0, int x1, int y0, int y1,
    const std::vector<std::uint8_t> &structural);
// (digit, certain) of the cell x0..x1, y0..y1 (ends excluded).
std::optional<std::pair<int, bool>> decodeDigit(
    const Mask &mask, int width, int height, int x0, int x1, int y0, int y1, bool exact, bool serifSeven);
int rowQuality(const std::vector<Row> &rows);
std::optional<Region> largestEnclosedBackground(const Mask &mask, const Context &context, Region region);

std::vector<Region> displayComponents(const Mask &mask, int width, int height);
std::optional<std::vector<int>> displayRows(
    const Mask &mask, const std::vector<Region> &boxes, const std::vector<double> &centers, int width, int height);

} // namespace parts

} // namespace SevenSegmentReader
