#include "platform/image/PlacedScaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PlacedScaling {

namespace {

// Weights are fixed point: 1 << weightBits is a whole output pixel. Rows reduced across are
// kept in 1/256 steps, so a whole weight times 255 * 256 fits 32 bits.
constexpr int weightBits = 14;
constexpr int32_t wholeWeight = 1 << weightBits;
constexpr int wideShift = weightBits - 8;
constexpr int outShift = weightBits + 8;
constexpr int32_t wideWhite = 255 << 8;

// The output pixel [d, d + 1) covers source pixels [(d - start) / step, (d + 1 - start) / step).
std::vector<RowScaler::Taps> axisTaps(
    int outputs, int sources, double start, double length, std::vector<int32_t> &weights)
{
    std::vector<RowScaler::Taps> axis(static_cast<size_t>(outputs));
    const double step = length / sources;
    for (int d = 0; d < outputs; ++d) {
        const double from = std::clamp((d - start) / step, 0.0, double(sources));
        const double to = std::clamp((d + 1 - start) / step, 0.0, double(sources));
        RowScaler::Taps &taps = axis[size_t(d)];
        taps.offset = int(weights.size());
        int32_t total = 0;
        if (to > from) {
            taps.first = std::min(sources - 1, int(std::floor(from)));
            const int last = std::max(taps.first, std::min(sources - 1, int(std::ceil(to)) - 1));
            for (int s = taps.first; s <= last; ++s) {
                const double covered = (std::min(to, s + 1.0) - std::max(from, double(s))) * step;
                const auto weight = int32_t(std::lround(std::clamp(covered, 0.0, 1.0) * wholeWeight));
                weights.push_back(weight);
                total += weight;
            }
            taps.count = last - taps.first + 1;
            // Rounding never makes more than a whole pixel.
            if (total > wholeWeight) {
                weights.back() -= total - wholeWeight;
                total = wholeWeight;
            }
        }
        taps.white = wholeWeight - total;
    }
    return axis;
}

// One source row reduced across into `wide`, one value of each channel per output pixel.
template <int Channels>
void reduceAcross(
    const uchar *row, const std::vector<RowScaler::Taps> &columns, const std::vector<int32_t> &weights, uint16_t *wide)
{
    for (const RowScaler::Taps &taps : columns) {
        const int32_t *weight = weights.data() + taps.offset;
        int32_t sum[Channels];
        for (int c = 0; c < Channels; ++c)
            sum[c] = taps.white * 255;
        const uchar *pixel = row + qsizetype(taps.first) * Channels;
        for (int t = 0; t < taps.count; ++t, pixel += Channels) {
            for (int c = 0; c < Channels; ++c)
                sum[c] += weight[t] * pixel[c];
        }
        for (int c = 0; c < Channels; ++c)
            wide[c] = uint16_t((sum[c] + (1 << (wideShift - 1))) >> wideShift);
        wide += Channels;
    }
}

// One source row of 32-bit pixels reduced across into `wide`: four channels per output pixel.
void reduceColourAcross(
    const uchar *row, const std::vector<RowScaler::Taps> &columns, const std::vector<int32_t> &weights, uint16_t *wide)
{
#if defined(__SSE2__)
    // Each channel times its weight in a 32-bit lane: a pixel's bytes and the weight (below
    // 1 << 15) as the low halves of 16-bit pairs, multiplied and added pairwise.
    const __m128i zero = _mm_setzero_si128();
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    for (const RowScaler::Taps &taps : columns) {
        const int32_t *weight = weights.data() + taps.offset;
        __m128i sum = _mm_set1_epi32(taps.white * 255);
        const uchar *pixel = row + qsizetype(taps.first) * 4;
        for (int t = 0; t < taps.count; ++t, pixel += 4) {
            int32_t bytes;
            std::memcpy(&bytes, pixel, sizeof bytes);
            const __m128i channels = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(channels, _mm_set1_epi32(weight[t])));
        }
        // At most 255 << 8: moved into the signed range to pack, and back.
        const __m128i shifted = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << (wideShift - 1))), wideShift);
        const __m128i packed
            = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(shifted, _mm_set1_epi32(32768)), zero), flip);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(wide), packed);
        wide += 4;
    }
#else
    reduceAcross<4>(row, columns, weights, wide);
#endif
}

} // namespace

RowScaler::RowScaler(QSize sourceSize, QImage::Format format, QSize size, const QRectF &placed)
{
    if (sourceSize.isEmpty() || size.isEmpty() || !(placed.width() > 0) || !(placed.height() > 0)
        || (format != QImage::Format_RGB32 && format != QImage::Format_Grayscale8))
        return;
    m_channels = format == QImage::Format_RGB32 ? 4 : 1;
    m_sourceHeight = sourceSize.height();
    try {
        m_columns = axisTaps(size.width(), sourceSize.width(), placed.left(), placed.width(), m_weights);
        m_rows = axisTaps(size.height(), sourceSize.height(), placed.top(), placed.height(), m_weights);
        // The output rows one source row adds to, at most, plus the row finished last.
        std::vector<int> rowsPerSource(size_t(sourceSize.height()), 0);
        for (const Taps &taps : m_rows) {
            for (int t = 0; t < taps.count; ++t)
                m_ring = std::max(m_ring, ++rowsPerSource[size_t(taps.first + t)]);
        }
        const size_t across = size_t(size.width()) * size_t(m_channels);
        m_wide.resize(across);
        m_sums.resize(across * size_t(m_ring));
    } catch (const std::bad_alloc &) {
        return;
    }
    m_out = QImage(size, format);
    // Rows nothing covers stay white paper.
    for (int y = 0; y < size.height() && !m_out.isNull(); ++y) {
        if (m_rows[size_t(y)].count == 0)
            std::fill_n(m_out.scanLine(y), m_out.bytesPerLine(), uchar(255));
    }
}

void RowScaler::addRow(const uchar *row)
{
    if (m_out.isNull() || m_sourceRow >= m_sourceHeight)
        return;
    const int s = m_sourceRow++;
    const int channels = m_channels;
    const int width = m_out.width();
    const qsizetype across = qsizetype(width) * channels;
    // Across: each output pixel of this row from the source pixels that cover it.
    if (channels == 4)
        reduceColourAcross(row, m_columns, m_weights, m_wide.data());
    else
        reduceAcross<1>(row, m_columns, m_weights, m_wide.data());
    // Down: into each output row it covers, writing the rows it completes.
    for (int y = m_pending; y < m_out.height(); ++y) {
        const Taps &taps = m_rows[size_t(y)];
        if (taps.count == 0) {
            if (y == m_pending)
                ++m_pending;
            continue;
        }
        if (taps.first > s)
            break;
        if (s >= taps.first + taps.count)
            continue;
        int32_t *sums = m_sums.data() + qsizetype(y % m_ring) * across;
        if (s == taps.first)
            std::fill_n(sums, across, taps.white * wideWhite);
        const int32_t w = m_weights[size_t(taps.offset + s - taps.first)];
        const uint16_t *wide = m_wide.data();
        for (qsizetype i = 0; i < across; ++i)
            sums[i] += w * wide[i];
        if (s != taps.first + taps.count - 1)
            continue;
        uchar *target = m_out.scanLine(y);
        for (qsizetype i = 0; i < across; ++i)
            target[i] = uchar(std::min(255, (sums[i] + (1 << (outShift - 1))) >> outShift));
        if (channels == 4) {
            auto *pixels = reinterpret_cast<QRgb *>(target);
            for (int x = 0; x < width; ++x)
                pixels[x] |= 0xff000000u;
        }
        m_pending = y + 1;
    }
}

QImage onWhite(const QImage &source, QSize size, const QRectF &placed)
{
    if (source.isNull())
        return {};
    RowScaler scaler(source.size(), source.format(), size, placed);
    if (!scaler.isValid())
        return {};
    for (int y = 0; y < source.height(); ++y)
        scaler.addRow(source.constScanLine(y));
    return scaler.result();
}

} // namespace PlacedScaling
