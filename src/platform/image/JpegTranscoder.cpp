#include "platform/image/JpegTranscoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QColorSpace>
#include <QFile>
#include <QImage>

#include "platform/image/JpegCodecSupport.h"

namespace JpegTranscoder {

namespace {

constexpr int componentCount = 3;

// One component's samples as libjpeg's raw data calls hand them over: whole blocks, in rows
// of whole MCUs.
struct Plane
{
    unsigned char *samples = nullptr;
    qsizetype stride = 0;
    int rows = 0;
    // The samples inside the picture.
    int width = 0;
    int height = 0;
    // Rows per MCU row.
    int rowsPerGroup = 0;
};

int roundedUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

template <typename Info>
std::array<Plane, componentCount> planeLayout(const Info &info, int maxHorizontal, int maxVertical)
{
    std::array<Plane, componentCount> planes;
    for (int c = 0; c < componentCount; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        Plane &plane = planes[size_t(c)];
        plane.stride = qsizetype(roundedUp(int(component.width_in_blocks), component.h_samp_factor)) * DCTSIZE;
        plane.rowsPerGroup = component.v_samp_factor * DCTSIZE;
        plane.rows = roundedUp(int(component.height_in_blocks), component.v_samp_factor) * DCTSIZE;
        plane.width = int((qint64(info.image_width) * component.h_samp_factor + maxHorizontal - 1) / maxHorizontal);
        plane.height = int((qint64(info.image_height) * component.v_samp_factor + maxVertical - 1) / maxVertical);
    }
    return planes;
}

qsizetype planeBytes(const Plane &plane, int rows)
{
    return plane.stride * rows;
}

// The stored form the transcoder keeps as it is.
bool transcodable(const jpeg_decompress_struct &info, const ImageEncoder::JpegOptions &options)
{
    if (info.num_components != componentCount || info.jpeg_color_space != JCS_YCbCr || info.data_precision != 8)
        return false;
    const jpeg_component_info *components = info.comp_info;
    if (components[0].h_samp_factor != 2 || components[0].v_samp_factor != 2)
        return false;
    for (int c = 1; c < componentCount; ++c) {
        if (components[c].h_samp_factor != 1 || components[c].v_samp_factor != 1)
            return false;
    }
    // Halved chroma of an odd side would lie half a sample off once mirrored.
    if (options.transformation != QImageIOHandler::TransformationNone
        && (info.image_width % 2 != 0 || info.image_height % 2 != 0))
        return false;
    return true;
}

// False when the file's colour profile is one the pixel path would convert to sRGB from.
bool profileAllows(const JOCTET *profile, unsigned int length)
{
    const QColorSpace colorSpace
        = QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char *>(profile), qsizetype(length)));
    return !colorSpace.isValid() || colorSpace == QColorSpace(QColorSpace::SRgb);
}

bool colourSpaceAllows(jpeg_decompress_struct &info)
{
    JOCTET *profile = nullptr;
    unsigned int length = 0;
    if (!jpeg_read_icc_profile(&info, &profile, &length))
        return true;
    const bool allows = profileAllows(profile, length);
    std::free(profile);
    return allows;
}

// Dots per metre as Qt's reader gives them: from the JFIF density in inches or centimetres,
// else (and for a zero density) a new image's default.
std::array<int, 2> dotsPerMeter(const jpeg_decompress_struct &info)
{
    const QImage blank(1, 1, QImage::Format_RGB32);
    std::array<int, 2> dots {blank.dotsPerMeterX(), blank.dotsPerMeterY()};
    const UINT16 density[] = {info.X_density, info.Y_density};
    for (size_t axis = 0; axis < dots.size(); ++axis) {
        int read = 0;
        if (info.density_unit == 1)
            read = int(100.0 * density[axis] / 2.54);
        else if (info.density_unit == 2)
            read = int(density[axis]) * 100;
        if (read > 0)
            dots[axis] = read;
    }
    return dots;
}

// The samples of `row` past `width`, up to `stride`, as copies of its last one.
void repeatLastSample(unsigned char *row, int width, qsizetype stride)
{
    std::memset(row + width, row[width - 1], size_t(stride - width));
}

// The 8 × 8 tile whose row i is the 8 bytes at `source + i * step`, transposed: row j of the
// result (byte i of each source row) goes to `rows[j]`.
void transposeTile(const unsigned char *source, qsizetype step, unsigned char *const rows[8])
{
#if defined(__SSE2__)
    __m128i a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(source + i * step));
    const __m128i b0 = _mm_unpacklo_epi8(a[0], a[1]);
    const __m128i b1 = _mm_unpacklo_epi8(a[2], a[3]);
    const __m128i b2 = _mm_unpacklo_epi8(a[4], a[5]);
    const __m128i b3 = _mm_unpacklo_epi8(a[6], a[7]);
    const __m128i c0 = _mm_unpacklo_epi16(b0, b1);
    const __m128i c1 = _mm_unpackhi_epi16(b0, b1);
    const __m128i c2 = _mm_unpacklo_epi16(b2, b3);
    const __m128i c3 = _mm_unpackhi_epi16(b2, b3);
    const __m128i d[4] = {
        _mm_unpacklo_epi32(c0, c2), _mm_unpackhi_epi32(c0, c2), _mm_unpacklo_epi32(c1, c3), _mm_unpackhi_epi32(c1, c3)};
    for (int k = 0; k < 4; ++k) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(rows[2 * k]), d[k]);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(rows[2 * k + 1]), _mm_unpackhi_epi64(d[k], d[k]));
    }
#else
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j)
            rows[j][i] = source[i * step + j];
    }
#endif
}

// Rows [first, first + plane.rowsPerGroup) of the transformed plane `target`, from the whole
// source plane through `map`; samples past the picture repeat its last column and row, as
// libjpeg pads the pixels it is given.
void gatherRows(
    const Plane &source, const JpegCodecSupport::SourceMap &map, const Plane &target, int first, unsigned char *out)
{
    std::array<const unsigned char *, 2 * DCTSIZE> from {};
    for (int r = 0; r < target.rowsPerGroup; ++r) {
        const qsizetype y = std::min(first + r, target.height - 1);
        from[size_t(r)] = source.samples + (map.y0 + map.yy * y) * source.stride + map.x0 + map.xy * y;
    }
    const qsizetype step = map.xx + map.yx * source.stride;
    if (map.yx == 0) {
        // A row of the source, forwards or backwards.
        for (int r = 0; r < target.rowsPerGroup; ++r) {
            unsigned char *row = out + r * target.stride;
            if (step == 1) {
                std::memcpy(row, from[size_t(r)], size_t(target.width));
            } else {
                for (int x = 0; x < target.width; ++x)
                    row[x] = from[size_t(r)][x * step];
            }
        }
    } else {
        // Turned: each row is a column of the source. Tiles of 8 by 8 are transposed whole, so
        // the source is read a row (one page, one cache line) at a time.
        int x = 0;
        int tiledRows = 0;
        while (tiledRows + 8 <= target.rowsPerGroup && first + tiledRows + 8 <= target.height)
            tiledRows += 8;
        for (; x + 8 <= target.width; x += 8) {
            for (int r0 = 0; r0 < tiledRows; r0 += 8) {
                // The eight source bytes of each output column x + i, lowest address first.
                const unsigned char *lowest = map.xy > 0 ? from[size_t(r0)] : from[size_t(r0 + 7)];
                unsigned char *rows[8];
                for (int j = 0; j < 8; ++j)
                    rows[j] = out + (map.xy > 0 ? r0 + j : r0 + 7 - j) * target.stride + x;
                transposeTile(lowest + x * step, step, rows);
            }
            for (int r = tiledRows; r < target.rowsPerGroup; ++r) {
                for (int i = x; i < x + 8; ++i)
                    out[r * target.stride + i] = from[size_t(r)][i * step];
            }
        }
        for (; x < target.width; ++x) {
            const qsizetype offset = x * step;
            for (int r = 0; r < target.rowsPerGroup; ++r)
                out[r * target.stride + x] = from[size_t(r)][offset];
        }
    }
    for (int r = 0; r < target.rowsPerGroup; ++r)
        repeatLastSample(out + r * target.stride, target.width, target.stride);
}

// Scratch memory smoothChroma needs for `plane`: two rows of samples and two of sums.
qsizetype smoothingScratchBytes(const Plane &plane)
{
    return 2 * plane.stride + 2 * plane.stride * qsizetype(sizeof(quint16));
}

// The samples libjpeg's smooth upsampling makes of sample `x` in a row of column sums (three
// times the sample plus its vertical neighbour): three quarters of the sum and a quarter of its
// left, or of its right, neighbour, rounded 8 and 7 sixteenths up. Past the row's ends the sum
// counts as its own neighbour.
inline int upsampledLeft(const quint16 *sums, int x)
{
    return (3 * sums[x] + sums[x > 0 ? x - 1 : x] + 8) >> 4;
}

inline int upsampledRight(const quint16 *sums, int x, int width)
{
    return (3 * sums[x] + sums[x + 1 < width ? x + 1 : x] + 7) >> 4;
}

// Both samples of `x`, added. When the picture's last column is odd, the encoder pads it with a
// copy of the column inside it, so the pair is that sample twice.
inline int upsampledPair(const quint16 *sums, int x, int width, bool oddWidth)
{
    const int left = upsampledLeft(sums, x);
    return left + (oddWidth && x == width - 1 ? left : upsampledRight(sums, x, width));
}

// The rounding the encoder's 2 × 2 average gives chroma sample (x, y): 1 or 2 quarters in turn
// along the written rows (`written` maps them to the plane).
int roundingParity(const JpegCodecSupport::SourceMap &written, int x, int y)
{
    return written.xx != 0 ? int((x - written.x0) & 1) : int((y - written.y0) & 1);
}

// The chroma as decoding to pixels and encoding them again leaves it, sample for sample where
// no colour is clipped (findClippedSamples works out the rest): libjpeg's smooth upsampling (three
// quarters of a sample, a quarter of its neighbour, along each axis), then the encoder's
// average of each 2 × 2 block, rounded up by 1 and 2 quarters in turn along the written rows
// (`written` maps them to the plane). Rows past the picture's edges count as the edge's own, as
// libjpeg's upsampling takes them; an odd last row or column is doubled, as the encoder pads
// the picture. Keeping the stored chroma sharper would look no different in a photo and cost
// bytes.
void smoothChroma(
    Plane &plane, const JpegCodecSupport::SourceMap &written, bool oddWidth, bool oddHeight, unsigned char *scratch)
{
    const int width = plane.width;
    const int height = plane.height;
    unsigned char *above = scratch;
    unsigned char *current = scratch + plane.stride;
    auto *aboveSums = reinterpret_cast<quint16 *>(scratch + 2 * plane.stride);
    quint16 *belowSums = aboveSums + plane.stride;
    // The written column's parity of a sample, from its column (or row, when turned).
    const bool alongRows = written.xx != 0;
    const qsizetype origin = alongRows ? written.x0 : written.y0;
    std::memcpy(above, plane.samples, size_t(width));
    for (int y = 0; y < height; ++y) {
        unsigned char *row = plane.samples + y * plane.stride;
        std::memcpy(current, row, size_t(width));
        const unsigned char *below = y + 1 < height ? row + plane.stride : current;
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= width; x += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(current + x));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(below + x));
            const auto store = [&](__m128i (*half)(__m128i, __m128i), int at) {
                const __m128i middle = half(b, zero);
                const __m128i triple = _mm_add_epi16(_mm_slli_epi16(middle, 1), middle);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(aboveSums + at), _mm_add_epi16(triple, half(a, zero)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(belowSums + at), _mm_add_epi16(triple, half(c, zero)));
            };
            store(_mm_unpacklo_epi8, x);
            store(_mm_unpackhi_epi8, x + 8);
        }
#endif
        for (; x < width; ++x) {
            aboveSums[x] = quint16(3 * current[x] + above[x]);
            belowSums[x] = quint16(3 * current[x] + below[x]);
        }
        // An odd last row is padded with a copy of the upper one of its pixel rows.
        const quint16 *lower = oddHeight && y == height - 1 ? aboveSums : belowSums;
        const int rowParity = roundingParity(written, 0, y);
        x = 0;
        const auto one = [&](int at) {
            const int parity = roundingParity(written, at, y);
            row[at] = uchar(
                (upsampledPair(aboveSums, at, width, oddWidth) + upsampledPair(lower, at, width, oddWidth) + 1 + parity)
                >> 2);
        };
        if (width > 0)
            one(x++);
#if defined(__SSE2__)
        // Eight samples at a time, between the first and the last, whose neighbours all exist.
        const __m128i eight = _mm_set1_epi16(8);
        const __m128i seven = _mm_set1_epi16(7);
        const auto pairs = [&](const quint16 *sums, int at) {
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sums + at - 1));
            const __m128i middle = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sums + at));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sums + at + 1));
            const __m128i triple = _mm_add_epi16(_mm_slli_epi16(middle, 1), middle);
            return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(triple, left), eight), 4),
                _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(triple, right), seven), 4));
        };
        // The rounding of each lane: 1 + the written column's parity.
        const __m128i fromEven
            = alongRows ? _mm_set_epi16(2, 1, 2, 1, 2, 1, 2, 1) : _mm_set1_epi16(short(1 + rowParity));
        const __m128i fromOdd = alongRows ? _mm_set_epi16(1, 2, 1, 2, 1, 2, 1, 2) : fromEven;
        const auto averaged = [&](int at) {
            const __m128i bias = ((at - origin) & 1) ? fromOdd : fromEven;
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pairs(aboveSums, at), pairs(lower, at)), bias), 2);
        };
        for (; x + 16 < width; x += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), _mm_packus_epi16(averaged(x), averaged(x + 8)));
        for (; x + 8 < width; x += 8) {
            const __m128i samples = averaged(x);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(row + x), _mm_packus_epi16(samples, samples));
        }
#endif
        for (; x < width; ++x)
            one(x);
        // Past the last column the encoder averages copies of the picture's last pixel column.
        if (width > 0) {
            const auto edge = [&](const quint16 *sums) {
                return oddWidth ? upsampledLeft(sums, width - 1) : upsampledRight(sums, width - 1, width);
            };
            const int pair = 2 * (edge(aboveSums) + edge(lower));
            for (qsizetype column = width; column < plane.stride; ++column)
                row[column] = uchar((pair + 1 + int(column & 1)) >> 2);
        }
        std::swap(above, current);
    }
}

// libjpeg's colour conversions, integer for integer: YCbCr to RGB as its decoder computes them
// before clipping, RGB to YCbCr as its encoder computes them.
struct ColourTables
{
    static constexpr int scaleBits = 16;
    static constexpr qint64 oneHalf = qint64(1) << (scaleBits - 1);

    std::array<int, 256> crToR {};
    std::array<int, 256> cbToB {};
    std::array<qint64, 256> crToG {};
    std::array<qint64, 256> cbToG {};
    // By red, green and blue.
    std::array<std::array<qint64, 256>, 3> toY {};
    std::array<std::array<qint64, 256>, 3> toCb {};
    std::array<std::array<qint64, 256>, 3> toCr {};

    ColourTables()
    {
        const auto fixed = [](double value) { return qint64(value * (qint64(1) << scaleBits) + 0.5); };
        const qint64 chromaOffset = qint64(128) << scaleBits;
        for (int i = 0; i < 256; ++i) {
            const qint64 x = i - 128;
            crToR[size_t(i)] = int((fixed(1.40200) * x + oneHalf) >> scaleBits);
            cbToB[size_t(i)] = int((fixed(1.77200) * x + oneHalf) >> scaleBits);
            crToG[size_t(i)] = -fixed(0.71414) * x;
            cbToG[size_t(i)] = -fixed(0.34414) * x + oneHalf;
            toY[0][size_t(i)] = fixed(0.29900) * i;
            toY[1][size_t(i)] = fixed(0.58700) * i;
            toY[2][size_t(i)] = fixed(0.11400) * i + oneHalf;
            toCb[0][size_t(i)] = -fixed(0.16874) * i;
            toCb[1][size_t(i)] = -fixed(0.33126) * i;
            toCb[2][size_t(i)] = fixed(0.50000) * i + chromaOffset + oneHalf - 1;
            toCr[0][size_t(i)] = toCb[2][size_t(i)];
            toCr[1][size_t(i)] = -fixed(0.41869) * i;
            toCr[2][size_t(i)] = -fixed(0.08131) * i;
        }
    }

    // What chroma (cb, cr) adds to the luma for green.
    int greenOffset(size_t cb, size_t cr) const { return int((cbToG[cb] + crToG[cr]) >> scaleBits); }

    static const ColourTables &shared()
    {
        static const ColourTables tables;
        return tables;
    }
};

// A chroma sample some of whose pixels decode to a clipped colour, as the encoder averages them
// back, with the samples past the picture's last column when it ends there.
struct ClippedSample
{
    int x;
    int y;
    std::array<uchar, 2> chroma;
    // For even and odd columns past the last one.
    std::array<std::array<uchar, 2>, 2> beyond;
};

// The planes findClippedSamples reads, and how the encoder pads the picture's odd sides.
struct BlockSource
{
    Plane &luma;
    std::array<const Plane *, 2> chroma;
    const JpegCodecSupport::SourceMap &written;
    bool oddWidth;
    bool oddHeight;
};

// The round trip through pixels of the 2 × 2 block of chroma sample (x, y), pixel for pixel as
// libjpeg computes it: the decoder's smooth upsampling of the chroma (from three sums of a
// sample and its vertical neighbour around x), its colour conversion and clipping, then the
// encoder's conversion back. When a colour is clipped, the block's luma is replaced and its
// chroma sample answered; otherwise the stored planes are already the round trip's.
std::optional<ClippedSample> roundTrip(const BlockSource &source, int x, int y)
{
    const ColourTables &tables = ColourTables::shared();
    constexpr int bits = ColourTables::scaleBits;
    Plane &luma = source.luma;
    const int width = source.chroma[0]->width;
    const int height = source.chroma[0]->height;
    // An odd last row and column are padded with copies of the ones inside them.
    const bool lastRowCopied = source.oddHeight && y == height - 1;
    const bool lastColumnCopied = source.oddWidth && x == width - 1;
    const int left = 2 * x;
    std::array<std::array<int, 3>, 4> converted {};
    bool anyClipped = false;
    for (int dy = 0; dy < 2; ++dy) {
        const bool upper = dy == 0 || lastRowCopied;
        const int neighbour = upper ? std::max(y - 1, 0) : std::min(y + 1, height - 1);
        // Past the row's ends a sum is its own neighbour, as the upsampling helpers take it.
        std::array<std::array<quint16, 3>, 2> sums {};
        for (size_t p = 0; p < 2; ++p) {
            const Plane &plane = *source.chroma[p];
            const unsigned char *own = plane.samples + y * plane.stride;
            const unsigned char *other = plane.samples + neighbour * plane.stride;
            for (int k = 0; k < 3; ++k) {
                const int at = std::clamp(x - 1 + k, 0, width - 1);
                sums[p][size_t(k)] = quint16(3 * own[at] + other[at]);
            }
        }
        const unsigned char *lumaRow = luma.samples + qsizetype(upper ? 2 * y : 2 * y + 1) * luma.stride;
        for (int dx = 0; dx < 2; ++dx) {
            const bool leftSample = dx == 0 || lastColumnCopied;
            std::array<size_t, 2> sample {};
            for (size_t p = 0; p < 2; ++p)
                sample[p]
                    = size_t(leftSample ? upsampledLeft(sums[p].data(), 1) : upsampledRight(sums[p].data(), 1, 3));
            const int stored = lumaRow[leftSample ? left : left + 1];
            const int red = stored + tables.crToR[sample[1]];
            const int green = stored + tables.greenOffset(sample[0], sample[1]);
            const int blue = stored + tables.cbToB[sample[0]];
            const auto r = size_t(std::clamp(red, 0, 255));
            const auto g = size_t(std::clamp(green, 0, 255));
            const auto b = size_t(std::clamp(blue, 0, 255));
            anyClipped = anyClipped || int(r) != red || int(g) != green || int(b) != blue;
            converted[size_t(2 * dy + dx)] = {int((tables.toY[0][r] + tables.toY[1][g] + tables.toY[2][b]) >> bits),
                int((tables.toCb[0][r] + tables.toCb[1][g] + tables.toCb[2][b]) >> bits),
                int((tables.toCr[0][r] + tables.toCr[1][g] + tables.toCr[2][b]) >> bits)};
        }
    }
    if (!anyClipped)
        return std::nullopt;
    // The luma of the block's own pixels; the padded ones lie past the picture, where the
    // encoder repeats the last luma there is.
    for (int dy = 0; dy < (lastRowCopied ? 1 : 2); ++dy) {
        unsigned char *row = luma.samples + qsizetype(2 * y + dy) * luma.stride;
        for (int dx = 0; dx < (lastColumnCopied ? 1 : 2); ++dx)
            row[left + dx] = uchar(converted[size_t(2 * dy + dx)][0]);
    }
    ClippedSample sample {x, y, {}, {}};
    const int parity = roundingParity(source.written, x, y);
    for (size_t p = 0; p < 2; ++p) {
        const size_t channel = p + 1;
        sample.chroma[p] = uchar(
            (converted[0][channel] + converted[1][channel] + converted[2][channel] + converted[3][channel] + 1 + parity)
            >> 2);
        // Past the last column the encoder averages copies of the last pixel column.
        const int pair = 2 * (converted[1][channel] + converted[3][channel]);
        sample.beyond[0][p] = uchar((pair + 1) >> 2);
        sample.beyond[1][p] = uchar((pair + 2) >> 2);
    }
    return sample;
}

// Decoding to pixels clips colours past 0 and 255, and the luma and chroma the encoder then
// computes from them differ from the stored ones. Works the round trip out for the blocks whose
// luma and nearby chroma could reach that far (a few in a photo): their luma is replaced in the
// luma plane, and their chroma samples are put in `clipped`, to be set once the rest of the
// chroma is smoothed.
Q_NEVER_INLINE void findClippedSamples(const BlockSource &source, std::vector<ClippedSample> &clipped)
{
    const ColourTables &tables = ColourTables::shared();
    const Plane &luma = source.luma;
    const int width = source.chroma[0]->width;
    const int height = source.chroma[0]->height;
    clipped.clear();
    if (width <= 0 || height <= 0)
        return;
    // The lowest and highest chroma of each sample and its neighbours along its row, in both
    // planes, for the rows above, at and below the one worked on, then for all three rows: the
    // smooth upsampling keeps a pixel's chroma between them.
    enum Bound { cbLow, cbHigh, crLow, crHigh, boundCount };
    std::vector<uchar> boundRows(size_t(4 * boundCount) * size_t(width));
    const auto boundRow
        = [&](int slot, int bound) { return boundRows.data() + size_t(slot * boundCount + bound) * size_t(width); };
    std::array<int, 3> ring {0, 1, 2};
    const auto boundsOfRow = [&](int y, int slot) {
        for (int p = 0; p < 2; ++p) {
            const unsigned char *in = source.chroma[size_t(p)]->samples + y * source.chroma[size_t(p)]->stride;
            uchar *low = boundRow(slot, 2 * p);
            uchar *high = boundRow(slot, 2 * p + 1);
            low[0] = std::min(in[0], in[std::min(1, width - 1)]);
            high[0] = std::max(in[0], in[std::min(1, width - 1)]);
            int x = 1;
#if defined(__SSE2__)
            for (; x + 17 <= width; x += 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x - 1));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x + 1));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(low + x), _mm_min_epu8(_mm_min_epu8(a, b), c));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(high + x), _mm_max_epu8(_mm_max_epu8(a, b), c));
            }
#endif
            for (; x < width; ++x) {
                const uchar a = in[x - 1];
                const uchar b = in[x];
                const uchar c = in[std::min(x + 1, width - 1)];
                low[x] = std::min(std::min(a, b), c);
                high[x] = std::max(std::max(a, b), c);
            }
        }
    };
    const auto combineRows = [&]() {
        for (int bound = 0; bound < boundCount; ++bound) {
            const uchar *above = boundRow(ring[0], bound);
            const uchar *here = boundRow(ring[1], bound);
            const uchar *below = boundRow(ring[2], bound);
            uchar *out = boundRow(3, bound);
            const bool low = bound == cbLow || bound == crLow;
            int x = 0;
#if defined(__SSE2__)
            for (; x + 16 <= width; x += 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + x));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(here + x));
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(below + x));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                    low ? _mm_min_epu8(_mm_min_epu8(a, b), c) : _mm_max_epu8(_mm_max_epu8(a, b), c));
            }
#endif
            for (; x < width; ++x)
                out[x] = low ? std::min(std::min(above[x], here[x]), below[x])
                             : std::max(std::max(above[x], here[x]), below[x]);
        }
    };
    boundsOfRow(0, ring[1]);
    boundsOfRow(0, ring[0]);
    boundsOfRow(std::min(1, height - 1), ring[2]);

    for (int y = 0; y < height; ++y) {
        combineRows();
        const uchar *cbLows = boundRow(3, cbLow);
        const uchar *cbHighs = boundRow(3, cbHigh);
        const uchar *crLows = boundRow(3, crLow);
        const uchar *crHighs = boundRow(3, crHigh);
        const unsigned char *lumaRows[2] = {luma.samples + qsizetype(2 * y) * luma.stride,
            luma.samples + qsizetype(std::min(2 * y + 1, luma.height - 1)) * luma.stride};
        const auto workOut = [&](int x) {
            if (const std::optional<ClippedSample> sample = roundTrip(source, x, y))
                clipped.push_back(*sample);
        };
        int x = 0;
#if defined(__SSE2__)
        // Eight blocks at a time, against bounds a little wider than the tables' (the
        // multipliers are within 0.02 % of theirs, and their rounding within 3): red is
        // 1.402 (Cr - 128), blue 1.772 (Cb - 128), green -0.344 (Cb - 128) - 0.714 (Cr - 128).
        // The samples past an odd last column take part: they can only add blocks to work out.
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        const __m128i neutral = _mm_set1_epi16(128);
        const __m128i slack = _mm_set1_epi16(3);
        const __m128i top = _mm_set1_epi16(255);
        const __m128i zero = _mm_setzero_si128();
        const auto centred = [&](const uchar *bounds) {
            return _mm_slli_epi16(
                _mm_sub_epi16(
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(bounds)), zero), neutral),
                4);
        };
        const auto red = [](__m128i cr) { return _mm_mulhi_epi16(cr, _mm_set1_epi16(5743)); };
        const auto blue = [](__m128i cb) { return _mm_mulhi_epi16(cb, _mm_set1_epi16(7258)); };
        const auto green = [](__m128i cb, __m128i cr) {
            return _mm_sub_epi16(_mm_setzero_si128(),
                _mm_add_epi16(_mm_mulhi_epi16(cb, _mm_set1_epi16(1410)), _mm_mulhi_epi16(cr, _mm_set1_epi16(2925))));
        };
        for (; x + 8 <= width; x += 8) {
            const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lumaRows[0] + 2 * x));
            const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lumaRows[1] + 2 * x));
            const __m128i highs = _mm_max_epu8(upper, lower);
            const __m128i lows = _mm_min_epu8(upper, lower);
            const __m128i highest = _mm_max_epi16(_mm_and_si128(highs, lowBytes), _mm_srli_epi16(highs, 8));
            const __m128i lowest = _mm_min_epi16(_mm_and_si128(lows, lowBytes), _mm_srli_epi16(lows, 8));
            const __m128i cbLowest = centred(cbLows + x);
            const __m128i cbHighest = centred(cbHighs + x);
            const __m128i crLowest = centred(crLows + x);
            const __m128i crHighest = centred(crHighs + x);
            const __m128i up = _mm_max_epi16(_mm_max_epi16(red(crHighest), blue(cbHighest)), green(cbLowest, crLowest));
            const __m128i down
                = _mm_min_epi16(_mm_min_epi16(red(crLowest), blue(cbLowest)), green(cbHighest, crHighest));
            const __m128i over = _mm_cmpgt_epi16(_mm_add_epi16(_mm_add_epi16(highest, up), slack), top);
            const __m128i under = _mm_cmplt_epi16(_mm_sub_epi16(_mm_add_epi16(lowest, down), slack), zero);
            int mask = _mm_movemask_epi8(_mm_or_si128(over, under));
            for (int lane = 0; mask != 0; ++lane, mask >>= 2) {
                if (mask & 1)
                    workOut(x + lane);
            }
        }
#endif
        for (; x < width; ++x) {
            const int left = 2 * x;
            const int right = std::min(left + 1, luma.width - 1);
            const int lowest = std::min(
                std::min(lumaRows[0][left], lumaRows[0][right]), std::min(lumaRows[1][left], lumaRows[1][right]));
            const int highest = std::max(
                std::max(lumaRows[0][left], lumaRows[0][right]), std::max(lumaRows[1][left], lumaRows[1][right]));
            // Red grows with Cr, blue with Cb, green falls with both.
            const int down = std::min(
                std::min(tables.crToR[crLows[x]], tables.cbToB[cbLows[x]]), tables.greenOffset(cbHighs[x], crHighs[x]));
            const int up = std::max(
                std::max(tables.crToR[crHighs[x]], tables.cbToB[cbHighs[x]]), tables.greenOffset(cbLows[x], crLows[x]));
            if (highest + up > 255 || lowest + down < 0)
                workOut(x);
        }
        std::rotate(ring.begin(), ring.begin() + 1, ring.end());
        boundsOfRow(std::min(y + 2, height - 1), ring[2]);
    }
}

// Sets the samples findClippedSamples worked out, and past the last column their copies.
void setClippedSamples(const std::vector<ClippedSample> &clipped, const std::array<Plane *, 2> &chroma)
{
    for (const ClippedSample &sample : clipped) {
        for (int p = 0; p < 2; ++p) {
            Plane &plane = *chroma[size_t(p)];
            unsigned char *row = plane.samples + sample.y * plane.stride;
            row[sample.x] = sample.chroma[size_t(p)];
            if (sample.x == plane.width - 1) {
                for (qsizetype column = plane.width; column < plane.stride; ++column)
                    row[column] = sample.beyond[size_t(column & 1)][size_t(p)];
            }
        }
    }
}

// The rows of `plane` past the picture, and for `repeatColumns` its columns too, filled as the
// encoder fills what the picture leaves of its last blocks: with copies of the last sample.
void padPastThePicture(Plane &plane, bool repeatColumns)
{
    if (plane.width <= 0 || plane.height <= 0)
        return;
    if (repeatColumns) {
        for (int y = 0; y < plane.height; ++y)
            repeatLastSample(plane.samples + y * plane.stride, plane.width, plane.stride);
    }
    const unsigned char *last = plane.samples + (plane.height - 1) * plane.stride;
    for (int y = plane.height; y < plane.rows; ++y)
        std::memcpy(plane.samples + y * plane.stride, last, size_t(plane.stride));
}

// Kept free of objects with destructors between setjmp and the last libjpeg call: `clipped` is
// the caller's.
bool transcodeFile(std::FILE *file, const ImageEncoder::JpegOptions &options, Planes &memory,
    std::vector<ClippedSample> &clipped, unsigned char **out, unsigned long *outSize)
{
    jpeg_decompress_struct in {};
    jpeg_compress_struct encoder {};
    JpegCodecSupport::Failure failure {};
    in.err = JpegCodecSupport::errorManager(failure);
    encoder.err = in.err;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&encoder);
        jpeg_destroy_decompress(&in);
        return false;
    }
    jpeg_create_decompress(&in);
    jpeg_stdio_src(&in, file);
    jpeg_save_markers(&in, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&in, TRUE) != JPEG_HEADER_OK || !transcodable(in, options) || !colourSpaceAllows(in)
        || failure.warnings > 0) {
        jpeg_destroy_decompress(&in);
        return false;
    }
    in.raw_data_out = TRUE;
    jpeg_start_decompress(&in);

    jpeg_create_compress(&encoder);
    jpeg_mem_dest(&encoder, out, outSize);
    const bool turned = options.transformation.testFlag(QImageIOHandler::TransformationRotate90);
    encoder.image_width = turned ? in.image_height : in.image_width;
    encoder.image_height = turned ? in.image_width : in.image_height;
    encoder.input_components = componentCount;
    encoder.in_color_space = JCS_YCbCr;
    const std::array<int, 2> density = dotsPerMeter(in);
    JpegCodecSupport::configure(encoder, options, density[turned ? 1 : 0], density[turned ? 0 : 1]);
    // The defaults halve the chroma both ways, as the file stores it.
    encoder.raw_data_in = TRUE;
    jpeg_start_compress(&encoder, TRUE);

    const std::array<Plane, componentCount> source = planeLayout(in, in.max_h_samp_factor, in.max_v_samp_factor);
    const std::array<Plane, componentCount> target
        = planeLayout(encoder, encoder.max_h_samp_factor, encoder.max_v_samp_factor);
    const int groupRows = in.max_v_samp_factor * DCTSIZE;
    std::array<std::array<JSAMPROW, 2 * DCTSIZE>, componentCount> rows {};
    std::array<JSAMPARRAY, componentCount> groups {};
    for (int c = 0; c < componentCount; ++c)
        groups[size_t(c)] = rows[size_t(c)].data();

    // The whole picture first: the chroma is smoothed across rows, and a turned picture is
    // gathered from anywhere in it.
    const bool turnedOrMirrored = options.transformation != QImageIOHandler::TransformationNone;
    qsizetype size = 0;
    for (int c = 0; c < componentCount; ++c) {
        size += planeBytes(source[size_t(c)], source[size_t(c)].rows);
        if (turnedOrMirrored)
            size += planeBytes(target[size_t(c)], target[size_t(c)].rowsPerGroup);
    }
    const qsizetype scratch = smoothingScratchBytes(source[1]);
    unsigned char *next = memory.reserve(size_t(size + scratch));
    if (!next) {
        jpeg_destroy_compress(&encoder);
        jpeg_destroy_decompress(&in);
        return false;
    }
    std::array<Plane, componentCount> stored = source;
    std::array<unsigned char *, componentCount> bands {};
    for (int c = 0; c < componentCount; ++c) {
        stored[size_t(c)].samples = next;
        next += planeBytes(source[size_t(c)], source[size_t(c)].rows);
        if (turnedOrMirrored) {
            bands[size_t(c)] = next;
            next += planeBytes(target[size_t(c)], target[size_t(c)].rowsPerGroup);
        }
    }
    const auto pointAtGroup = [&](const std::array<Plane, componentCount> &planes, int group) {
        for (int c = 0; c < componentCount; ++c) {
            const Plane &plane = planes[size_t(c)];
            for (int r = 0; r < plane.rowsPerGroup; ++r)
                rows[size_t(c)][size_t(r)] = plane.samples + (group * plane.rowsPerGroup + r) * plane.stride;
        }
    };
    while (in.output_scanline < in.output_height) {
        pointAtGroup(stored, int(in.output_scanline) / groupRows);
        jpeg_read_raw_data(&in, groups.data(), JDIMENSION(groupRows));
    }
    // Where each written sample comes from in its stored plane.
    std::array<JpegCodecSupport::SourceMap, componentCount> maps {};
    for (int c = 0; c < componentCount; ++c) {
        const Plane &plane = stored[size_t(c)];
        maps[size_t(c)] = JpegCodecSupport::sourceMap(options.transformation, plane.width, plane.height);
    }
    const bool oddWidth = in.image_width % 2 != 0;
    const bool oddHeight = in.image_height % 2 != 0;
    findClippedSamples({stored[0], {&stored[1], &stored[2]}, maps[1], oddWidth, oddHeight}, clipped);
    for (int c = 1; c < componentCount; ++c)
        smoothChroma(stored[size_t(c)], maps[size_t(c)], oddWidth, oddHeight, next);
    setClippedSamples(clipped, {&stored[1], &stored[2]});

    if (!turnedOrMirrored) {
        // What lies past the picture in its last blocks is written too: as the pixel path's
        // encoder pads it, not as the stored file happens to.
        for (int c = 0; c < componentCount; ++c)
            padPastThePicture(stored[size_t(c)], c == 0);
        while (encoder.next_scanline < encoder.image_height) {
            pointAtGroup(stored, int(encoder.next_scanline) / groupRows);
            jpeg_write_raw_data(&encoder, groups.data(), JDIMENSION(groupRows));
        }
    } else {
        for (int c = 0; c < componentCount; ++c) {
            const Plane &plane = target[size_t(c)];
            for (int r = 0; r < plane.rowsPerGroup; ++r)
                rows[size_t(c)][size_t(r)] = bands[size_t(c)] + r * plane.stride;
        }
        while (encoder.next_scanline < encoder.image_height) {
            const int group = int(encoder.next_scanline) / groupRows;
            for (int c = 0; c < componentCount; ++c) {
                gatherRows(stored[size_t(c)], maps[size_t(c)], target[size_t(c)],
                    group * target[size_t(c)].rowsPerGroup, bands[size_t(c)]);
            }
            jpeg_write_raw_data(&encoder, groups.data(), JDIMENSION(groupRows));
        }
    }
    jpeg_finish_decompress(&in);
    jpeg_finish_compress(&encoder);
    const bool whole = failure.warnings == 0;
    jpeg_destroy_compress(&encoder);
    jpeg_destroy_decompress(&in);
    return whole;
}

} // namespace

unsigned char *Planes::reserve(size_t size)
{
    if (size <= m_size)
        return m_bytes.get();
    // Whole huge pages where the system grants them: a turned plane is read across thousands of
    // rows at once, which small pages would cost a translation miss each.
    constexpr size_t hugePage = size_t(2) << 20;
    const size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
    m_bytes.reset();
    m_size = 0;
    auto *bytes = static_cast<unsigned char *>(std::aligned_alloc(hugePage, rounded));
    if (!bytes)
        return nullptr;
    ::madvise(bytes, rounded, MADV_HUGEPAGE);
    m_bytes.reset(bytes);
    m_size = rounded;
    return bytes;
}

void Planes::Release::operator()(unsigned char *bytes) const
{
    std::free(bytes);
}

std::optional<QByteArray> transcode(const QString &path, const ImageEncoder::JpegOptions &options, Planes *planes)
{
    const QByteArray name = QFile::encodeName(path);
    std::FILE *file = std::fopen(name.constData(), "rbe");
    if (!file)
        return std::nullopt;
    Planes own;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    std::vector<ClippedSample> clipped;
    const bool done = transcodeFile(file, options, planes ? *planes : own, clipped, &buffer, &size);
    std::fclose(file);
    std::optional<QByteArray> bytes;
    if (done && buffer && size > 0)
        bytes = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

} // namespace JpegTranscoder
