/*
 * Turns a grayscale picture of a seven-segment display into numbers. The picture becomes a mask of
 * ink pixels, the mask is cut into digit boxes, and decodeDigit matches the lit segments of a box
 * with the ten digit patterns. Three routes lead there: readRows cuts by ink counts per row and
 * column for one chosen mask, stableDarkReading repeats that over neighbouring thresholds for a
 * single number, and stackedDisplayReadings looks for connected shapes at three expected heights.
 * The last two return a value only when several thresholds agree on it. A mask holds one entry per
 * pixel, row by row, and goes with the width of the picture it was made from.
 */
#include "core/services/health/SevenSegmentReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/vision/GrayRankFilters.h"

GrayImage GrayImage::cropped(int x0, int y0, int x1, int y1) const
{
    // The lower corner is clamped first because it then serves as the lower bound for the upper
    // one. A box that is inverted or lies outside the picture therefore gives an empty crop: with
    // width 100, x0 = 120 and x1 = 150 both become 100.
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, x0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, y0, height);
    GrayImage crop {x1 - x0, y1 - y0, {}};
    crop.pixels.reserve(std::size_t(crop.width) * std::size_t(crop.height));
    for (int y = y0; y < y1; ++y) {
        const auto row = pixels.begin() + std::ptrdiff_t(y) * width;
        crop.pixels.insert(crop.pixels.end(), row + x0, row + x1);
    }
    return crop;
}

namespace SevenSegmentReader {

using namespace parts;

namespace {

// Where one segment is sampled, as fractions of the digit's box with y growing downwards. The
// segment is a single bit, so the lit zones add up to a value that can be compared with a pattern.
struct Zone
{
    unsigned segment;
    double x0, y0, x1, y1;
};

// The zones leave the corners of the box to the strokes that meet there: A starts at 0.18 of the
// width, and B stops at 0.46 of the height while C starts at 0.54. Changing a bound shifts the
// fill that decodeDigit measures for every digit.
constexpr std::array<Zone, 7> zones {{
    {A, 0.18, 0.00, 0.82, 0.14},
    {B, 0.76, 0.10, 1.00, 0.46},
    {C, 0.76, 0.54, 1.00, 0.90},
    {D, 0.18, 0.86, 0.82, 1.00},
    {E, 0.00, 0.54, 0.24, 0.90},
    {F, 0.00, 0.10, 0.24, 0.46},
    {G, 0.18, 0.44, 0.82, 0.56},
}};

// Digit by digit, in the order that decides ties of the nearest-pattern search.
constexpr std::array<unsigned, 10> patterns {
    A | B | C | D | E | F,
    B | C,
    A | B | D | E | G,
    A | B | C | D | G,
    B | C | F | G,
    A | C | D | F | G,
    A | C | D | E | F | G,
    A | B | C,
    A | B | C | D | E | F | G,
    A | B | C | D | F | G,
};

// Throws std::out_of_range outside the mask.
inline bool ink(const Mask &mask, int width, int x, int y)
{
    // A column past the end of a row would still be a valid index, into the next row, so x has to
    // be checked here. A row below the picture runs past the vector, and mask.at throws for it.
    if (x < 0 || y < 0 || x >= width)
        throw std::out_of_range("pixel outside the mask");
    return mask.at(std::size_t(y) * std::size_t(width) + std::size_t(x)) != 0;
}

// Dilate sets a pixel when its window holds any ink, Erode only when the whole window is ink.
enum class Window { Dilate, Erode };

// One running-count pass along rows (stride 1) or columns (stride width).
Mask slide(const Mask &mask, int width, int height, int radius, bool alongRows, Window kind)
{
    Mask out(mask.size(), 0);
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const std::size_t step = alongRows ? 1 : std::size_t(width);
    // Erosion compares with the full window width even where the window is cut off by the border.
    // With radius 3 it needs 7 set pixels, but the first pixel of a line sees at most 4, so
    // erosion clears everything within the radius of either end.
    const int full = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const std::size_t base = alongRows ? std::size_t(line) * std::size_t(width) : std::size_t(line);
        int count = 0;
        // Primes the count with the window of pixel 0, which reaches from 0 to radius. The main
        // loop then adds one entering pixel and drops one leaving pixel per step, so the cost
        // doesn't grow with the radius.
        for (int i = 0; i <= std::min(length - 1, radius); ++i)
            count += mask[base + std::size_t(i) * step] ? 1 : 0;
        for (int i = 0; i < length; ++i) {
            const bool set = kind == Window::Dilate ? count > 0 : count == full;
            out[base + std::size_t(i) * step] = set ? 1 : 0;
            const int entering = i + radius + 1;
            const int leaving = i - radius;
            if (entering < length)
                count += mask[base + std::size_t(entering) * step] ? 1 : 0;
            if (leaving >= 0)
                count -= mask[base + std::size_t(leaving) * step] ? 1 : 0;
        }
    }
    return out;
}

Mask maskForMode(const Context &context, const GrayImage &image, int mode)
{
    // Even modes look for dark ink and odd ones for bright ink. Modes 0 and 1 use one threshold
    // for the whole picture; the later pairs compare with the local mean and demand a growing
    // contrast of 8, 14 and 22. A mode above 7 behaves like 6 or 7.
    const bool dark = mode % 2 == 0;
    switch (mode) {
    case 0:
    case 1:
        return globalMask(context, otsuThreshold(image), dark);
    case 2:
    case 3:
        return adaptiveMask(context, 8, dark);
    case 4:
    case 5:
        return adaptiveMask(context, 14, dark);
    default:
        return adaptiveMask(context, 22, dark);
    }
}

// Maximal runs of entries meeting `keep`, as [start, end) offset by `first`.
template <typename Keep> std::vector<std::pair<int, int>> runs(const std::vector<int> &counts, int first, Keep keep)
{
    std::vector<std::pair<int, int>> found;
    int start = -1;
    for (int i = 0; i < int(counts.size()); ++i) {
        if (keep(counts[std::size_t(i)])) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            found.emplace_back(first + start, first + i);
            start = -1;
        }
    }
    // A run that reaches the last entry has no failing entry after it to close it, so it is closed
    // here.
    if (start >= 0)
        found.emplace_back(first + start, first + int(counts.size()));
    return found;
}

std::optional<int> decimal(const std::vector<int> &digits)
{
    // No digits give none rather than 0. Leading zeros vanish in the value: {1, 2, 8} gives 128
    // and {0, 8, 0} gives 80.
    if (digits.empty())
        return std::nullopt;
    int value = 0;
    for (const int digit : digits)
        value = value * 10 + digit;
    return value;
}

} // namespace

namespace parts {

Context::Context(const GrayImage &image, bool single, bool exact)
    : width(image.width)
    , height(image.height)
    , pixels(image.pixels)
    , integral(std::size_t(image.width + 1) * std::size_t(image.height + 1), 0)
    , singleReading(single)
    , exactDigits(exact)
{
    // The integral table has one extra row and column of zeros, so entry (x + 1, y + 1) is the sum
    // of the pixels from the top-left corner through (x, y). With that margin, adaptiveMask can
    // sum a window touching the left or top edge without a special case. The image must hold width
    // * height pixels, as the loop doesn't check.
    const std::size_t stride = std::size_t(width) + 1;
    for (int y = 0; y < height; ++y) {
        std::int64_t rowSum = 0;
        for (int x = 0; x < width; ++x) {
            rowSum += pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            integral[std::size_t(y + 1) * stride + std::size_t(x + 1)]
                = integral[std::size_t(y) * stride + std::size_t(x + 1)] + rowSum;
        }
    }
    const int shorter = std::min(width, height);
    radius = shorter <= 95 ? 6 : shorter / 16;
    // A single reading is expected to fill much of the crop, so its digits must take at least a
    // quarter of the height. In a whole photo, 1205 pixels high, digits may be 21 to 361 pixels
    // high. The + 6 keeps the range from closing on small pictures, where 0.3 of the height can
    // fall below the minimum.
    minDigitHeight = single ? std::max(9, int(height * 0.25)) : std::max(9, int(height * 0.018));
    maxDigitHeight = single ? height : std::max(minDigitHeight + 6, int(height * 0.3));
}

// Tries each gray level as the split between two classes and keeps the one with the largest
// variance between them. The running sums make every step constant work once the histogram is
// built.
int otsuThreshold(const GrayImage &image)
{
    if (image.pixels.empty())
        return 128;
    std::array<std::int64_t, 256> histogram {};
    for (const std::uint8_t pixel : image.pixels)
        ++histogram[pixel];
    const double total = double(image.pixels.size());
    double sum = 0;
    for (int i = 0; i < 256; ++i)
        sum += double(i) * double(histogram[std::size_t(i)]);
    double weightBack = 0;
    double sumBack = 0;
    double best = -1;
    int threshold = 0;
    for (int t = 0; t < 256; ++t) {
        weightBack += double(histogram[std::size_t(t)]);
        // Levels before the first gray in use have an empty lower class and would divide by zero;
        // once the upper class is empty, no later split can differ. A picture of one single gray
        // never gets a score and returns 0.
        if (weightBack == 0)
            continue;
        const double weightFore = total - weightBack;
        if (weightFore == 0)
            break;
        sumBack += double(t) * double(histogram[std::size_t(t)]);
        const double difference = sumBack / weightBack - (sum - sumBack) / weightFore;
        const double between = weightBack * weightFore * difference * difference;
        // The strict comparison keeps the lowest of several equally good levels.
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

// A pixel equal to the threshold counts as bright, so at one threshold the dark and bright masks
// are exact complements. The threshold may lie outside 0 to 255, as stableDarkReading shifts it: a
// negative one simply gives no dark ink.
Mask globalMask(const Context &context, int threshold, bool inkIsDark)
{
    Mask mask(context.pixels.size(), 0);
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = (inkIsDark ? context.pixels[i] < threshold : context.pixels[i] >= threshold) ? 1 : 0;
    return mask;
}

// Compares each pixel with the mean of the square around it, which copes with uneven lighting
// where one global threshold wouldn't. Four table lookups give the sum whatever the radius is.
// Flat areas aren't ink in either polarity: around a mean of 100 with delta 8, dark ink must be
// below 92 and bright ink above 108.
Mask adaptiveMask(const Context &context, int delta, bool inkIsDark)
{
    Mask mask(context.pixels.size(), 0);
    const std::size_t stride = std::size_t(context.width) + 1;
    const int r = context.radius;
    for (int y = 0; y < context.height; ++y) {
        // The window is cut at the picture's borders, and the mean is taken over the area that
        // remains, so edge pixels aren't compared with a sum that is too small.
        const int top = std::max(0, y - r);
        const int bottom = std::min(context.height, y + r + 1);
        for (int x = 0; x < context.width; ++x) {
            const int left = std::max(0, x - r);
            const int right = std::min(context.width, x + r + 1);
            const auto entry
                = [&](int ex, int ey) { return context.integral[std::size_t(ey) * stride + std::size_t(ex)]; };
            const std::int64_t sum = entry(right, bottom) - entry(left, bottom) - entry(right, top) + entry(left, top);
            const std::int64_t area = std::max<std::int64_t>(1, std::int64_t(right - left) * (bottom - top));
            const std::int64_t mean = sum / area;
            const std::size_t index = std::size_t(y) * std::size_t(context.width) + std::size_t(x);
            const int pixel = context.pixels[index];
            mask[index] = (inkIsDark ? pixel < mean - delta : pixel > mean + delta) ? 1 : 0;
        }
    }
    return mask;
}

Mask dilateHorizontal(const Mask &mask, int width, int height, int radius)
{
    return slide(mask, width, height, radius, true, Window::Dilate);
}

Mask dilateVertical(const Mask &mask, int width, int height, int radius)
{
    return slide(mask, width, height, radius, false, Window::Dilate);
}

Mask erodeHorizontal(const Mask &mask, int width, int height, int radius)
{
    return slide(mask, width, height, radius, true, Window::Erode);
}

Mask erodeVertical(const Mask &mask, int width, int height, int radius)
{
    return slide(mask, width, height, radius, false, Window::Erode);
}

// Reads the rows, then narrows the region to the largest background area enclosed by ink and reads
// again, up to five times, keeping the best set of rows. This lets digits inside a display frame
// be read without the surroundings of the frame.
std::vector<Row> scan(const Context &context, const Mask &mask)
{
    const int w = context.width;
    const int h = context.height;
    const int r = h < 360 ? 3 : h / 120;
    // Dilation before erosion closes gaps of up to 2 * r pixels, 6 for pictures under 360 high, so
    // that a broken frame still encloses its inside. The reverse order would remove thin lines
    // instead. It is used only to find the region; the digits are read from the unclosed mask,
    // where their gaps survive.
    const Mask closed
        = erodeVertical(erodeHorizontal(dilateVertical(dilateHorizontal(mask, w, h, r), w, h, r), w, h, r), w, h, r);
    Region region {0, 0, w, h};
    std::vector<Row> best;
    int bestQuality = 0;
    for (int pass = 1; pass <= 5; ++pass) {
        std::vector<Row> rows = projectRows(mask, context, region);
        const int quality = rowQuality(rows);
        // Only a strictly better score replaces the rows, so a tie keeps the wider region, and
        // rows that score 0 or less are never returned.
        if (quality > bestQuality)
            best = std::move(rows);
        bestQuality = std::max(bestQuality, quality);
        const std::optional<Region> inner = largestEnclosedBackground(closed, context, region);
        if (!inner || inner->width() < 25 || inner->height() < 25)
            break;
        const std::int64_t outerArea = std::int64_t(std::max(0, region.width())) * std::max(0, region.height());
        const std::int64_t innerArea = std::int64_t(inner->width()) * inner->height();
        // Narrowing goes on only while it makes a real but plausible step. From a region of 800 by
        // 600 pixels, the inner box must cover at least 120000 and less than 456000; a larger one
        // is nearly the same region, and a smaller one could be a hole within a digit or label.
        if (innerArea >= outerArea * 95 / 100 || innerArea < outerArea / 4 || pass == 5)
            break;
        region = *inner;
    }
    return best;
}

// Counts ink per pixel row inside the region, takes the runs of inked rows as bands, and hands
// each band of digit height to digitsInBand. The region is clipped to the picture first, and the
// resulting rows run from top to bottom.
std::vector<Row> projectRows(const Mask &mask, const Context &context, Region region)
{
    const int x0 = std::max(0, region.x0);
    const int x1 = std::min(context.width, region.x1);
    const int y0 = std::max(0, region.y0);
    const int y1 = std::min(context.height, region.y1);
    const int W = x1 - x0;
    const int H = y1 - y0;
    if (W < 25 || H < 21)
        return {};
    // Columns with ink over 65% of the region's height, such as the side of a frame, would join
    // all bands into one, so they are left out of the counts. A single reading keeps them, because
    // there a digit's own stroke may be that tall.
    std::vector<std::uint8_t> structural(std::size_t(W), 0);
    if (!context.singleReading) {
        const int limit = int(H * 0.65);
        for (int x = x0; x < x1; ++x) {
            int count = 0;
            for (int y = y0; y < y1; ++y)
                count += ink(mask, context.width, x, y) ? 1 : 0;
            structural[std::size_t(x - x0)] = count >= limit ? 1 : 0;
        }
    }
    // A row belongs to a band only from g inked pixels on, 10 in a region 400 wide, so scattered
    // specks don't bridge the space between two lines of digits.
    const int g = std::max(2, W / 40);
    std::vector<int> rowInk(std::size_t(H), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            rowInk[std::size_t(y - y0)] += (!structural[std::size_t(x - x0)] && ink(mask, context.width, x, y)) ? 1 : 0;
    const auto bands = runs(rowInk, y0, [g](int count) { return count >= g; });
    // Bands too tall for a digit suggest that the mask or region is wrong as a whole. Two fitting
    // bands and two too tall ones score 4 - 6 = -2, and the region gives no rows at all; with just
    // one too tall band the score is 1 and the fitting bands are read.
    int score = 0;
    for (const auto &[top, end] : bands) {
        const int bandHeight = end - top;
        if (bandHeight >= context.minDigitHeight && bandHeight <= context.maxDigitHeight)
            score += 2;
        else if (bandHeight > context.maxDigitHeight)
            score -= 3;
    }
    if (score < 0)
        return {};
    std::vector<Row> rows;
    for (const auto &[top, end] : bands) {
        const int bandHeight = end - top;
        if (bandHeight < context.minDigitHeight || bandHeight > context.maxDigitHeight)
            continue;
        if (std::optional<Row> row = digitsInBand(mask, context, x0, x1, top, end, structural))
            rows.push_back(std::move(*row));
    }
    return rows;
}

// Splits a band into cells at columns without ink and decodes the cells from left to right. The
// flags in structural are indexed from x0, so x0 must be the same left edge projectRows used when
// it filled them.
std::optional<Row> digitsInBand(const Mask &mask, const Context &context, int x0, int x1, int y0, int y1,
    const std::vector<std::uint8_t> &structural)
{
    const int bandHeight = y1 - y0;
    if (bandHeight < 7)
        return std::nullopt;
    const auto isStructural = [&](int x) {
        const std::size_t index = std::size_t(x - x0);
        return index < structural.size() && structural[index];
    };
    std::vector<int> colInk(std::size_t(x1 - x0), 0);
    for (int x = x0; x < x1; ++x) {
        if (isStructural(x))
            continue;
        for (int y = y0; y < y1; ++y)
            colInk[std::size_t(x - x0)] += ink(mask, context.width, x, y) ? 1 : 0;
    }
    // Narrower cells are skipped as specks. In a band 100 high, a stroke 8 columns wide is dropped
    // normally but kept with exactDigits, where the limit is 5 instead of 12.
    const int minimumWidth
        = context.exactDigits ? std::max(2, int(bandHeight * 0.05)) : std::max(3, int(bandHeight * 0.12));
    const auto cells = runs(colInk, x0, [](int count) { return count > 0; });
    Row row;
    // Starting values for the min and max below. They never leave this method, since a row without
    // digits is returned as none.
    row.top = INT_MAX;
    row.bottom = INT_MIN;
    for (const auto &[cx0, cx1] : cells) {
        if (cx1 - cx0 < minimumWidth)
            continue;
        // The band may be taller than this cell's ink, so the box is trimmed to it. The segment
        // zones are fractions of the box, and blank lines above or below would shift them all.
        // Here bottom is the last inked row itself, hence the + 1 in the call.
        int top = -1;
        int bottom = -1;
        for (int y = y0; y < y1; ++y) {
            for (int x = cx0; x < cx1; ++x) {
                if (ink(mask, context.width, x, y)) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
            }
        }
        if (top < 0)
            continue;
        const auto decoded
            = decodeDigit(mask, context.width, context.height, cx0, cx1, top, bottom + 1, context.exactDigits, false);
        // In a single reading, one unreadable cell drops the whole row, since leaving it out would
        // turn 128 into a believable 12 or 28. In a whole photo the cell may be a unit or a
        // symbol, so only that cell is skipped.
        if (!decoded) {
            if (context.singleReading)
                return std::nullopt;
            continue;
        }
        row.digits.push_back(decoded->first);
        row.positions.emplace_back(cx0, cx1);
        row.top = std::min(row.top, top);
        row.bottom = std::max(row.bottom, bottom);
        if (!decoded->second)
            row.confident = false;
    }
    if (row.digits.empty())
        return std::nullopt;
    return row;
}

std::optional<std::pair<int, bool>> decodeDigit(
    const Mask &mask, int width, int height, int x0, int x1, int y0, int y1, bool exact, bool serifSeven)
{
    const int w = x1 - x0;
    const int h = y1 - y0;
    if (w < 3 || h < 8)
        return std::nullopt;
    const double ratio = double(w) / double(h);
    if (ratio > 1.3)
        return std::nullopt;
    const auto inkIn = [&](int rx0, int ry0, int rx1, int ry1) {
        std::int64_t count = 0;
        for (int y = std::max(0, ry0); y < std::min(height, ry1); ++y)
            for (int x = std::max(0, rx0); x < std::min(width, rx1); ++x)
                count += ink(mask, width, x, y) ? 1 : 0;
        return count;
    };
    // A 1 has only its right-hand strokes, so its tight box is narrow and the zones would fall on
    // the wrong places. A box of 10 by 50 has ratio 0.2 and is taken as 1 when at least 18% of it
    // is ink.
    if (ratio < 0.3) {
        const double fill = double(inkIn(x0, y0, x1, y1)) / double(std::max(1, w * h));
        if (fill >= 0.18)
            return std::pair {1, true};
        return std::nullopt;
    }
    unsigned lit = 0;
    for (const Zone &zone : zones) {
        // The fractions are truncated to pixels, and each zone is widened to at least one. In a
        // box of 40 by 80, zone A covers columns 7 to 31 and rows 0 to 10, 275 pixels, so 105
        // inked ones light it.
        const int zx0 = x0 + int(zone.x0 * w);
        const int zx1 = std::min(x1, std::max(zx0 + 1, x0 + int(zone.x1 * w)));
        const int zy0 = y0 + int(zone.y0 * h);
        const int zy1 = std::min(y1, std::max(zy0 + 1, y0 + int(zone.y1 * h)));
        const std::int64_t positions = std::int64_t(std::max(0, zx1 - zx0)) * std::max(0, zy1 - zy0);
        const double fill = positions > 0 ? double(inkIn(zx0, zy0, zx1, zy1)) / double(positions) : 0;
        if (fill >= 0.38)
            lit |= zone.segment;
    }
    // Some displays draw the 7 with the upper left stroke as well. That shape isn't in the
    // patterns, so an exact search would refuse it without this case.
    if (serifSeven && lit == (A | B | C | F))
        return std::pair {7, true};
    for (std::size_t digit = 0; digit < patterns.size(); ++digit) {
        if (patterns[digit] == lit)
            return std::pair {int(digit), true};
    }
    if (exact)
        return std::nullopt;
    // Exact matches have already returned, so a candidate differs in precisely one segment. Ties
    // go to the digit tried first: A, B, D and G are one segment away from both 2 and 3, and give
    // 2.
    int bestDigit = -1;
    int bestDistance = 2;
    for (std::size_t digit = 0; digit < patterns.size(); ++digit) {
        const int distance = std::popcount(patterns[digit] ^ lit);
        if (distance <= 1 && distance < bestDistance) {
            bestDistance = distance;
            bestDigit = int(digit);
        }
    }
    if (bestDigit < 0)
        return std::nullopt;
    // A repaired 0, 5, 6 or 8 is still returned but marked as uncertain, which lowers the score of
    // its row in rowQuality.
    const bool certain = bestDigit != 0 && bestDigit != 5 && bestDigit != 6 && bestDigit != 8;
    return std::pair {bestDigit, certain};
}

// Scores a set of rows so that scan can compare regions. Rows of two to four digits count most,
// and a row of five or more costs a point. Two confident rows of three digits with similar heights
// score 4 + 4 + 3 = 11.
int rowQuality(const std::vector<Row> &rows)
{
    if (rows.empty())
        return 0;
    int score = 0;
    std::vector<int> heights;
    for (const Row &row : rows) {
        const std::size_t count = row.digits.size();
        if (count >= 2 && count <= 4) {
            score += row.confident ? 4 : 2;
            heights.push_back(row.bottom - row.top);
        } else if (count == 1) {
            score += row.confident ? 1 : 0;
        } else {
            score -= 1;
        }
    }
    if (heights.size() >= 2) {
        const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        // The bonus needs the tallest row to be within 1.35 times the shortest: with a shortest
        // height of 40, 50 earns it and 60 doesn't.
        if (*hi <= int(1.35 * *lo))
            score += 3;
    }
    return score;
}

// Finds the background that can't be reached from the region's edges without crossing ink, and
// returns a box around its main parts. It works in two stages: the outside is flooded first and
// marked as visited, so whatever background is left must be enclosed.
std::optional<Region> largestEnclosedBackground(const Mask &mask, const Context &context, Region region)
{
    const int width = context.width;
    const int x0 = std::max(0, region.x0);
    const int x1 = std::min(width, region.x1);
    const int y0 = std::max(0, region.y0);
    const int y1 = std::min(context.height, region.y1);
    if (x1 - x0 <= 16 || y1 - y0 <= 16)
        return std::nullopt;
    // Sized for the whole picture, not the region, because pixels are indexed by their picture
    // coordinates.
    std::vector<std::uint8_t> visited(std::size_t(width) * std::size_t(context.height), 0);
    std::vector<std::size_t> stack;
    const auto background = [&](int x, int y) { return !ink(mask, width, x, y); };
    // Fills the background reachable from (x, y) inside the region; size and box of what it reached.
    const auto fill = [&](int sx, int sy, Region &box) {
        std::int64_t size = 0;
        box = {sx, sy, sx + 1, sy + 1};
        visited[std::size_t(sy) * std::size_t(width) + std::size_t(sx)] = 1;
        stack.push_back(std::size_t(sy) * std::size_t(width) + std::size_t(sx));
        while (!stack.empty()) {
            const std::size_t index = stack.back();
            stack.pop_back();
            const int x = int(index % std::size_t(width));
            const int y = int(index / std::size_t(width));
            ++size;
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x + 1);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y + 1);
            // Only the four direct neighbours are followed, so ink pixels that touch just at their
            // corners still seal an area.
            const std::array<std::pair<int, int>, 4> neighbours {{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
            for (const auto &[nx, ny] : neighbours) {
                if (nx < x0 || nx >= x1 || ny < y0 || ny >= y1)
                    continue;
                const std::size_t next = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                if (visited[next] || !background(nx, ny))
                    continue;
                // Marked when pushed, not when popped, so that no pixel gets onto the stack twice
                // and is counted double in the size.
                visited[next] = 1;
                stack.push_back(next);
            }
        }
        return size;
    };
    Region ignored;
    const auto seed = [&](int x, int y) {
        if (!visited[std::size_t(y) * std::size_t(width) + std::size_t(x)] && background(x, y))
            fill(x, y, ignored);
    };
    for (int x = x0; x < x1; ++x) {
        seed(x, y0);
        seed(x, y1 - 1);
    }
    for (int y = y0; y < y1; ++y) {
        seed(x0, y);
        seed(x1 - 1, y);
    }
    std::vector<std::pair<std::int64_t, Region>> components;
    std::int64_t bestSize = 0;
    std::size_t best = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (visited[std::size_t(y) * std::size_t(width) + std::size_t(x)] || !background(x, y))
                continue;
            Region box;
            const std::int64_t size = fill(x, y, box);
            if (size > bestSize) {
                bestSize = size;
                best = components.size();
            }
            components.emplace_back(size, box);
        }
    }
    if (components.empty())
        return std::nullopt;
    // Digits or lines can split the inside of a display into several parts, so every part of at
    // least a tenth of the largest widens the box. With a largest part of 5000 pixels, parts from
    // 500 on count; the floor of 24 keeps out specks when all parts are small.
    const std::int64_t minSize = std::max<std::int64_t>(24, bestSize / 10);
    Region result = components[best].second;
    for (const auto &[size, box] : components) {
        if (size < minSize)
            continue;
        result.x0 = std::min(result.x0, box.x0);
        result.y0 = std::min(result.y0, box.y0);
        result.x1 = std::max(result.x1, box.x1);
        result.y1 = std::max(result.y1, box.y1);
    }
    return result;
}

// Returns a box for each connected shape, with strokes joined across gaps of up to 2 * r pixels,
// so that the separate segments of a digit form one shape. Needs a width and height of at least 1.
std::vector<Region> displayComponents(const Mask &mask, int width, int height)
{
    const int r = height < 220 ? 1 : height / 220;
    Mask grown = dilateVertical(dilateHorizontal(mask, width, height, r), width, height, r);
    // Clearing the outermost lines keeps shapes from being linked to each other along the
    // picture's edge.
    for (int x = 0; x < width; ++x) {
        grown[std::size_t(x)] = 0;
        grown[std::size_t(height - 1) * std::size_t(width) + std::size_t(x)] = 0;
    }
    for (int y = 0; y < height; ++y) {
        grown[std::size_t(y) * std::size_t(width)] = 0;
        grown[std::size_t(y) * std::size_t(width) + std::size_t(width - 1)] = 0;
    }
    std::vector<Region> boxes;
    std::vector<std::size_t> stack;
    for (int sy = 0; sy < height; ++sy) {
        for (int sx = 0; sx < width; ++sx) {
            const std::size_t start = std::size_t(sy) * std::size_t(width) + std::size_t(sx);
            if (!grown[start])
                continue;
            // The grown mask doubles as the list of pixels still to visit: clearing a pixel when
            // it is pushed ensures it is handled once.
            grown[start] = 0;
            stack.push_back(start);
            Region box {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            bool any = false;
            while (!stack.empty()) {
                const std::size_t index = stack.back();
                stack.pop_back();
                const int x = int(index % std::size_t(width));
                const int y = int(index / std::size_t(width));
                // The flood runs through the grown mask, but only original ink counts for the box,
                // so joining the segments doesn't inflate the digit. Ink lying only on a cleared
                // edge line can leave a grown shape without any ink in it, which gets no box.
                if (mask[index]) {
                    any = true;
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x + 1);
                    box.y1 = std::max(box.y1, y + 1);
                }
                const std::array<std::pair<int, int>, 4> neighbours {{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
                for (const auto &[nx, ny] : neighbours) {
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::size_t next = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (grown[next]) {
                        grown[next] = 0;
                        stack.push_back(next);
                    }
                }
            }
            if (any)
                boxes.push_back(box);
        }
    }
    return boxes;
}

// Reads one number near each centre, given as a fraction of the height from the top. It is all or
// nothing: any doubtful row makes the whole result none, so a caller never gets a partial set.
std::optional<std::vector<int>> displayRows(
    const Mask &mask, const std::vector<Region> &boxes, const std::vector<double> &centers, int width, int height)
{
    std::vector<int> numbers;
    std::optional<Region> previousLast;
    for (std::size_t k = 0; k < centers.size(); ++k) {
        // The third row has its own limits: its digits may be smaller, from 10% of the height
        // instead of 17%, but must reach further right, past 40% of the width.
        const int minX = k == 2 ? width * 40 / 100 : width / 6;
        const int minH = k == 2 ? height * 10 / 100 : height * 17 / 100;
        const int maxH = height * 37 / 100;
        std::vector<Region> candidates;
        for (const Region &box : boxes) {
            const double centre = double(box.y0 + box.y1) / (2.0 * height);
            if (std::abs(centre - centers[k]) < 0.115 && box.x1 > minX && box.height() >= minH && box.height() <= maxH)
                candidates.push_back(box);
        }
        std::stable_sort(
            candidates.begin(), candidates.end(), [](const Region &a, const Region &b) { return a.x0 < b.x0; });
        if (candidates.size() < 2 || candidates.size() > 3)
            return std::nullopt;
        // The numbers are expected to be right-aligned, so the last digits of neighbouring rows
        // must end within a tenth of the width of each other, less than 40 pixels apart in a
        // picture 400 wide.
        if (previousLast && std::abs(previousLast->x1 - candidates.back().x1) >= width / 10)
            return std::nullopt;
        previousLast = candidates.back();
        const Region &first = candidates.front();
        const int h = first.height();
        // A small, narrow shape just left of the first digit may be the remains of a leading 1,
        // and ignoring it could turn 128 into 28. For a first digit 80 high, that is a shape 27 to
        // 59 high, under 26 wide and less than 40 pixels away; the reading is then refused.
        for (const Region &box : boxes) {
            if (box.x1 <= first.x0 && first.x0 - box.x1 < h / 2 && box.y0 >= first.y0 - h / 8
                && box.y1 <= first.y1 + h / 8 && box.height() > h / 3 && box.height() < 3 * h / 4
                && box.width() < h / 3)
                return std::nullopt;
        }
        std::vector<int> digits;
        for (const Region &box : candidates) {
            // A box at the picture's edge may be a digit that is cut off, which could pass for
            // another one.
            if (box.x0 <= 1 || box.y0 <= 1 || box.x1 >= width - 1 || box.y1 >= height - 1)
                return std::nullopt;
            // Digits of one number must match the first in height and position. The second test
            // compares sums of top and bottom, twice the centre, so h / 2 here means the centres
            // may differ by less than a quarter of the height.
            if (std::abs(box.height() - h) >= h / 4 || std::abs((box.y0 + box.y1) - (first.y0 + first.y1)) >= h / 2)
                return std::nullopt;
            const auto decoded = decodeDigit(mask, width, height, box.x0, box.x1, box.y0, box.y1, true, true);
            if (!decoded)
                return std::nullopt;
            digits.push_back(decoded->first);
        }
        numbers.push_back(*decimal(digits));
    }
    return numbers;
}

} // namespace parts

// The modes are those of maskForMode. A single reading is projected once over the whole picture,
// while a photo goes through the narrowing search of scan and may give several rows, sorted from
// the top.
std::vector<Row> readRows(const GrayImage &image, int mode, bool singleReading)
{
    if (image.width < 17 || image.height < 17)
        return {};
    const Context context(image, singleReading, false);
    const Mask mask = maskForMode(context, image, mode);
    if (singleReading)
        return projectRows(mask, context, {0, 0, image.width, image.height});
    std::vector<Row> rows = scan(context, mask);
    std::erase_if(rows, [](const Row &row) { return row.digits.empty(); });
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.top < b.top; });
    return rows;
}

std::optional<std::vector<int>> stackedDisplayReadings(
    const GrayImage &image, const std::optional<std::vector<double>> &labelCenters)
{
    const int width = image.width;
    const int height = image.height;
    if (width < 50 || height < 100 || image.pixels.size() != std::size_t(width) * std::size_t(height))
        return std::nullopt;
    // Setting the lowest bit makes the kernel odd, so the window has a centre pixel: a height of
    // 600 gives 40 and then 41.
    const int kernel = (height / 15) | 1;
    std::vector<std::uint8_t> maximum(image.pixels.size());
    std::vector<std::uint8_t> closed(image.pixels.size());
    // The maximum followed by the minimum wipes out dark strokes thinner than the kernel and
    // leaves the local background. Subtracting the picture from it below gives how much darker
    // each pixel is than its surroundings, so slow changes in lighting drop out.
    if (GrayRankFilters::maximum(image.pixels.data(), maximum.data(), width, height, kernel) != 0
        || GrayRankFilters::minimum(maximum.data(), closed.data(), width, height, kernel) != 0)
        return std::nullopt;
    std::vector<int> strength(image.pixels.size());
    for (std::size_t i = 0; i < strength.size(); ++i)
        strength[i] = std::max(0, int(closed[i]) - int(image.pixels[i]));
    std::vector<std::vector<double>> centreSets {{0.29, 0.6, 0.86}};
    // Label positions add a second set of expected rows beside the fixed one, moved down by 0.035
    // of the height; they don't replace it.
    if (labelCenters && labelCenters->size() == 3)
        centreSets.push_back({(*labelCenters)[0] + 0.035, (*labelCenters)[1] + 0.035, (*labelCenters)[2] + 0.035});
    std::map<std::vector<int>, int> votes;
    for (const int threshold : {12, 18, 24, 30, 38}) {
        Mask mask(strength.size(), 0);
        for (std::size_t i = 0; i < mask.size(); ++i)
            mask[i] = strength[i] > threshold ? 1 : 0;
        const std::vector<Region> boxes = displayComponents(mask, width, height);
        // A set, so that both groups of centres finding the same numbers give one vote per
        // threshold, not two. Otherwise a single threshold could reach the two votes needed below.
        std::set<std::vector<int>> readings;
        for (const auto &centres : centreSets) {
            if (auto reading = displayRows(mask, boxes, centres, width, height))
                readings.insert(std::move(*reading));
        }
        for (const auto &reading : readings)
            ++votes[reading];
    }
    // Accepted only if no threshold gave a different reading and at least two gave this one. A
    // single dissenting threshold is enough for none, however many votes the other reading has.
    if (votes.size() == 1 && votes.begin()->second >= 2)
        return votes.begin()->first;
    return std::nullopt;
}

// Reads one dark number of two or three digits at five thresholds around the Otsu level, with
// exact patterns only, and trusts a value only if it holds from one threshold to the next.
std::optional<int> stableDarkReading(const GrayImage &image)
{
    if (image.width < 17 || image.height < 17)
        return std::nullopt;
    const Context context(image, true, true);
    const int t0 = otsuThreshold(image);
    std::optional<int> previous;
    std::set<int> stable;
    for (const int offset : {-12, -8, -4, 0, 4}) {
        const Mask mask = globalMask(context, t0 + offset, true);
        const std::vector<Row> rows = projectRows(mask, context, {0, 0, image.width, image.height});
        std::optional<int> value;
        if (rows.size() == 1) {
            const Row &row = rows.front();
            // Ink touching any edge of the crop may belong to a cut-off digit, so such a row gives
            // no value. The last inked row is inclusive but the end column is not, hence the
            // different comparisons.
            if (row.digits.size() >= 2 && row.digits.size() <= 3 && row.top > 0 && row.bottom < image.height - 1
                && row.positions.front().first > 0 && row.positions.back().second < image.width)
                value = decimal(row.digits);
        }
        if (value && previous && *value == *previous)
            stable.insert(*value);
        // Stored even when there is no value, so a failed threshold breaks the chain and only
        // direct neighbours can agree. From a level of 120 the thresholds are 108, 112, 116, 120
        // and 124: 72 at 112 and 116 is stable, but 72 at 108 and 116 with nothing at 112 isn't.
        previous = value;
    }
    // Two different values that were each stable contradict one another and give none.
    if (stable.size() == 1)
        return *stable.begin();
    return std::nullopt;
}

} // namespace SevenSegmentReader
