/*
 * Measures an image to propose automatic corrections, and renders a set of steps onto it.
 * Per-pixel steps are row kernels that work in place on unpremultiplied RGB floats, so `render`
 * reads a row, runs the kernels in order and writes it back. The highlight and shadow step also
 * needs a blurred luminance mask, built from the unrendered image with the same kernels before any
 * row is overwritten. Sharpening needs neighbouring pixels, so it runs last, on the finished 8-bit
 * image. Large images are split into strips of rows that run on several threads.
 */
#include "platform/image/EnhancementFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QtGlobal>

#include "platform/image/ColorControlsKernel.h"
#include "platform/image/MonotoneCurve.h"
#include "platform/threading/ForkJoinLanes.h"
#include "platform/threading/WorkerThreads.h"

namespace {

using EnhancementFilters::Filter;
using EnhancementFilters::ParameterValue;
using EnhancementFilters::RowKernel;
using EnhancementFilters::Steps;
using Matrix3 = std::array<std::array<double, 3>, 3>;

// Rec. 709 weights, the same as in ColorControlsKernel. They add up to 1, so a grey pixel's
// luminance equals its channels.
constexpr float kRed = 0.2126F;
constexpr float kGreen = 0.7152F;
constexpr float kBlue = 0.0722F;

float luma(const float *rgb)
{
    return kRed * rgb[0] + kGreen * rgb[1] + kBlue * rgb[2];
}

// Runs `work(first, end)` over strips of `rows` rows, on several threads for large images.
template <typename Work> void forStrips(int rows, qint64 pixels, Work work)
{
    // Below 1048576 pixels one thread does it all. Above that, each thread gets at least 32 rows,
    // and the inner max keeps the clamp's upper bound from falling under its lower one.
    const int threads = pixels < (1 << 20) ? 1 : std::clamp(WorkerThreads::idealCount(), 1, std::max(1, rows / 32));
    ForkJoinLanes::run(threads, [&work, rows, threads](int t) {
        // Each strip ends where the next begins, so every row is done once: 100 rows on 3 threads
        // give 0-33, 33-66 and 66-100. The product is 64-bit so that it cannot overflow.
        const int first = static_cast<int>(static_cast<qint64>(rows) * t / threads);
        const int end = static_cast<int>(static_cast<qint64>(rows) * (t + 1) / threads);
        work(first, end);
    });
}

// Expects Format_ARGB32_Premultiplied. `rgb` needs room for three floats a pixel and `alpha` for
// one byte; `writeRow` takes both back.
void readRow(const QImage &image, int y, float *rgb, std::uint8_t *alpha)
{
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x, rgb += 3) {
        const QRgb pixel = line[x];
        const int a = qAlpha(pixel);
        alpha[x] = static_cast<std::uint8_t>(a);
        // Dividing by alpha undoes the premultiplication: channel 64 at alpha 128 becomes 0.5.
        // Alpha 0 takes the plain scale to avoid a division by zero.
        const float scale = a == 255 || a == 0 ? 1.0F / 255 : 1.0F / static_cast<float>(a);
        rgb[0] = static_cast<float>(qRed(pixel)) * scale;
        rgb[1] = static_cast<float>(qGreen(pixel)) * scale;
        rgb[2] = static_cast<float>(qBlue(pixel)) * scale;
    }
}

// Kernels may leave values outside 0...1, and this is where they are finally cut. The result never
// exceeds `alpha`, as premultiplied pixels require: 1.2 at alpha 128 gives 128.
int toByte(float value, int alpha)
{
    const float clamped = std::clamp(value, 0.0F, 1.0F);
    return static_cast<int>(clamped * static_cast<float>(alpha) + 0.5F);
}

void writeRow(QImage &image, int y, const float *rgb, const std::uint8_t *alpha)
{
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x, rgb += 3) {
        const int a = alpha[x];
        line[x] = qRgba(toByte(rgb[0], a), toByte(rgb[1], a), toByte(rgb[2], a), a);
    }
}

// sRGB transfer through tables: decoding from encoded values, encoding from linear ones.
struct Transfer
{
    // The tables hold one entry more than there are steps, so interpolation has a right-hand
    // neighbour even at 1.0.
    static constexpr int size = 4096;
    std::array<float, size + 1> decode {};
    std::array<float, size + 1> encode {};

    Transfer()
    {
        for (int i = 0; i <= size; ++i) {
            const double v = static_cast<double>(i) / size;
            decode[static_cast<size_t>(i)]
                = static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
            encode[static_cast<size_t>(i)]
                = static_cast<float>(v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
        }
    }

    static float lookUp(const std::array<float, size + 1> &table, float value)
    {
        // Values outside 0...1 are cut to the ends. For 1.0 the position is 4096, the index is
        // held at 4095 and the fraction is 1, which yields the last entry exactly.
        const float position = std::clamp(value, 0.0F, 1.0F) * size;
        const int index = std::min(static_cast<int>(position), size - 1);
        const float fraction = position - static_cast<float>(index);
        return table[static_cast<size_t>(index)] * (1 - fraction) + table[static_cast<size_t>(index) + 1] * fraction;
    }
};

// Built at the first call. Initialisation of a local static is thread-safe, so strips may get here
// at the same time, and afterwards the table is only read.
const Transfer &transfer()
{
    static const Transfer table;
    return table;
}

// Applied to a column vector, the product acts with `b` first and `a` second.
Matrix3 multiply(const Matrix3 &a, const Matrix3 &b)
{
    Matrix3 result {};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            for (size_t k = 0; k < 3; ++k)
                result[i][j] += a[i][k] * b[k][j];
    return result;
}

// The adjugate divided by the determinant. The determinant must not be zero; it is not for the two
// fixed matrices this is used on.
Matrix3 inverse(const Matrix3 &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix3 r {};
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

std::array<double, 3> transformed(const Matrix3 &m, const std::array<double, 3> &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The chromaticity of a black body at `kelvin` (Kim et al.'s fit of the Planckian locus).
std::array<double, 2> planckianXY(double kelvin)
{
    // The fit covers only this range, so temperatures outside it are treated as its nearest end.
    const double t = std::clamp(kelvin, 1667.0, 25000.0);
    const double t2 = t * t;
    const double t3 = t2 * t;
    // Two cubics in 1/t that change over at 4000 K; y then follows from x with a further split at
    // 2222 K. For 6500 K the result is about (0.3135, 0.3237).
    const double x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                               : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
    const double x2 = x * x;
    const double x3 = x2 * x;
    double y = 0;
    if (t <= 2222)
        y = -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683;
    else if (t <= 4000)
        y = -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867;
    else
        y = 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
    return {x, y};
}

// Linear sRGB to linear sRGB: a Bradford adaptation from the 6500 K white to the `kelvin` one,
// scaled so that white keeps its largest channel at 1.
Matrix3 temperatureMatrix(double kelvin)
{
    const Matrix3 toXYZ {{{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}};
    const Matrix3 bradford {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    // Turns the chromaticity into XYZ with Y fixed at 1, so the two whites differ in colour and
    // not in luminance.
    const auto whiteXYZ = [](double k) {
        const auto xy = planckianXY(k);
        return std::array<double, 3> {xy[0] / xy[1], 1.0, (1 - xy[0] - xy[1]) / xy[1]};
    };
    const auto source = transformed(bradford, whiteXYZ(6500));
    const auto target = transformed(bradford, whiteXYZ(kelvin));
    Matrix3 scale {};
    // One gain for each Bradford cone response. At 6500 K source and target are equal, the gains
    // are 1 and the whole matrix becomes the identity apart from rounding.
    for (size_t i = 0; i < 3; ++i)
        scale[i][i] = target[i] / source[i];
    // Read from right to left: linear RGB to XYZ, to cone responses, scaled there, then back the
    // same way.
    Matrix3 result = multiply(inverse(toXYZ), multiply(inverse(bradford), multiply(scale, multiply(bradford, toXYZ))));
    const auto white = transformed(result, {1, 1, 1});
    // Without this division a channel of white could pass 1 and be cut by the table lookup, which
    // would shift its tint. A low temperature therefore dims blue instead of pushing red past 1.
    const double peak = std::max({white[0], white[1], white[2]});
    for (auto &row : result)
        for (double &value : row)
            value /= peak;
    return result;
}

RowKernel temperatureKernel(double kelvin)
{
    const Matrix3 m = temperatureMatrix(kelvin);
    std::array<float, 9> f {};
    // Flattened row by row: i = 5 takes m[1][2].
    for (size_t i = 0; i < 9; ++i)
        f[i] = static_cast<float>(m[i / 3][i % 3]);
    // The coefficients are captured by value, so the kernel does not depend on this call's locals
    // and concurrent strips share nothing they write to.
    return [f](float *rgb, int count) {
        const Transfer &table = transfer();
        for (int i = 0; i < count; ++i, rgb += 3) {
            // All three channels are decoded before the first is written, because each output
            // mixes all three inputs. The matrix only holds for linear light, hence the decoding
            // and encoding around it.
            const float r = Transfer::lookUp(table.decode, rgb[0]);
            const float g = Transfer::lookUp(table.decode, rgb[1]);
            const float b = Transfer::lookUp(table.decode, rgb[2]);
            rgb[0] = Transfer::lookUp(table.encode, f[0] * r + f[1] * g + f[2] * b);
            rgb[1] = Transfer::lookUp(table.encode, f[3] * r + f[4] * g + f[5] * b);
            rgb[2] = Transfer::lookUp(table.encode, f[6] * r + f[7] * g + f[8] * b);
        }
    };
}

std::vector<float> gaussianTaps(double sigma)
{
    // Three sigmas to either side, at least one tap: sigma 1.69 gives ceil(5.07) = 6, so 13 taps.
    // Sigma must be above zero, since the weights divide by its square.
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> taps(static_cast<size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-0.5 * i * i / (sigma * sigma));
        taps[static_cast<size_t>(i + radius)] = static_cast<float>(w);
        sum += w;
    }
    // With weights that sum to 1, a flat area keeps its value through the blur.
    for (float &tap : taps)
        tap = static_cast<float>(tap / sum);
    return taps;
}

// A separable Gaussian blur of a `width` x `height` plane, edges replicated.
std::vector<float> blurred(const std::vector<float> &plane, int width, int height, double sigma)
{
    const std::vector<float> taps = gaussianTaps(sigma);
    const int radius = static_cast<int>(taps.size() / 2);
    // Rows first, then columns over that result. Two passes of 2 * radius + 1 taps replace a
    // square of that many taps squared.
    std::vector<float> across(plane.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += taps[static_cast<size_t>(k + radius)]
                    * plane[static_cast<size_t>(y) * static_cast<size_t>(width)
                        + static_cast<size_t>(std::clamp(x + k, 0, width - 1))];
            across[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = sum;
        }
    // The second pass needs its own output, as it still reads rows of `across` above and below the
    // one being made.
    std::vector<float> result(plane.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += taps[static_cast<size_t>(k + radius)]
                    * across[static_cast<size_t>(std::clamp(y + k, 0, height - 1)) * static_cast<size_t>(width)
                        + static_cast<size_t>(x)];
            result[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = sum;
        }
    return result;
}

// The per-pixel steps before the highlight and shadow step, in order.
std::vector<RowKernel> pixelSteps(const Steps &steps)
{
    // Copies the automatic kernels and appends the manual ones, so manual controls act on the
    // automatically corrected values.
    std::vector<RowKernel> kernels = steps.automatic;
    if (steps.colorControls) {
        const ColorControlsKernel controls {
            steps.colorControls->brightness, steps.colorControls->contrast, steps.colorControls->saturation};
        kernels.emplace_back([controls](float *rgb, int count) { controls.apply(rgb, count); });
    }
    // Temperature goes last. Its table lookups limit values to 0...1, whereas the colour controls
    // before it pass on whatever they produce.
    if (steps.temperature)
        kernels.push_back(temperatureKernel(*steps.temperature));
    return kernels;
}

// The blurred luminance of a reduced copy of `image` after `kernels`.
struct Mask
{
    int width = 0;
    int height = 0;
    std::vector<float> values;

    // Bilinear sample in mask pixels, where whole numbers are pixel centres: x = 2.25 takes three
    // quarters of column 2 and one quarter of column 3. Positions past an edge take the edge
    // value.
    float at(float x, float y) const
    {
        const float cx = std::clamp(x, 0.0F, static_cast<float>(width - 1));
        const float cy = std::clamp(y, 0.0F, static_cast<float>(height - 1));
        const int x0 = static_cast<int>(cx);
        const int y0 = static_cast<int>(cy);
        // In the last column or row the neighbour is the pixel itself, which keeps the index
        // inside `values`.
        const int x1 = std::min(x0 + 1, width - 1);
        const int y1 = std::min(y0 + 1, height - 1);
        const float fx = cx - static_cast<float>(x0);
        const float fy = cy - static_cast<float>(y0);
        const auto v = [this](int px, int py) {
            return values[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)];
        };
        return (v(x0, y0) * (1 - fx) + v(x1, y0) * fx) * (1 - fy) + (v(x0, y1) * (1 - fx) + v(x1, y1) * fx) * fy;
    }
};

constexpr int kMaskShorterSide = 200;

Mask makeMask(const QImage &image, const std::vector<RowKernel> &kernels)
{
    const int shorter = std::min(image.width(), image.height());
    // Brings the shorter side down to 200 and never enlarges: 3000 x 2000 has a reduction of 10
    // and a mask of 300 x 200. This bounds the cost of the blur.
    const double reduction = std::max(1.0, static_cast<double>(shorter) / kMaskShorterSide);
    QImage small = reduction > 1 ? image.scaled(std::max(1, static_cast<int>(std::lround(image.width() / reduction))),
                       std::max(1, static_cast<int>(std::lround(image.height() / reduction))), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation)
                                 : image;
    // `readRow` needs this format, whatever scaling returned.
    small.convertTo(QImage::Format_ARGB32_Premultiplied);
    Mask mask;
    mask.width = small.width();
    mask.height = small.height();
    mask.values.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    std::vector<float> row(static_cast<size_t>(mask.width) * 3);
    std::vector<std::uint8_t> alpha(static_cast<size_t>(mask.width));
    for (int y = 0; y < mask.height; ++y) {
        readRow(small, y, row.data(), alpha.data());
        // The mask has to see the same corrected tones as the pixels it will be compared with in
        // `highlightShadow`.
        for (const RowKernel &kernel : kernels)
            kernel(row.data(), mask.width);
        for (int x = 0; x < mask.width; ++x)
            mask.values[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + static_cast<size_t>(x)]
                = std::clamp(luma(&row[static_cast<size_t>(x) * 3]), 0.0F, 1.0F);
    }
    // The radius is defined for the full image, so it shrinks with the copy: a shorter side of
    // 2000 gives 40, or 4 in a mask reduced ten times.
    mask.values = blurred(mask.values, mask.width, mask.height, EnhancementFilters::maskRadius(shorter) / reduction);
    return mask;
}

// Lifts tones in dark surroundings by `shadows` and lowers them in bright surroundings as
// `highlights` falls below 1; the surroundings are the mask's.
void highlightShadow(
    float *rgb, int count, const Mask &mask, float maskY, float maskStepX, float highlights, float shadows)
{
    for (int x = 0; x < count; ++x, rgb += 3) {
        // Maps pixel centre to pixel centre. With a step of 0.1, pixel 14 lands at 14.5 * 0.1 -
        // 0.5 = 0.95; the first pixels come out negative and are clamped by `at`.
        const float m = mask.at((static_cast<float>(x) + 0.5F) * maskStepX - 0.5F, maskY);
        const float l = std::clamp(luma(rgb), 0.0F, 1.0F);
        const float dark = (1 - m) * (1 - m);
        // The lift fades to nothing at black and white through l * (1 - l), while the lowering
        // grows with brightness. Shadows 0.5 with m = 0.2 and l = 0.3 adds 0.5 * 0.64 * 0.21 *
        // 1.5, about 0.1. Highlights 1 and shadows 0 change nothing.
        const float delta = shadows * dark * l * (1 - l) * 1.5F - (1 - highlights) * m * m * l * l;
        // The same amount goes to all channels, which keeps the differences between them.
        rgb[0] += delta;
        rgb[1] += delta;
        rgb[2] += delta;
    }
}

// Adds `amount` times the difference between luminance and its blur (radius 1.69) to each channel.
void sharpen(QImage &image, double amount)
{
    const int width = image.width();
    const int height = image.height();
    const auto stride = static_cast<size_t>(width);
    // Luminance is taken for the whole image first, because the second pass overwrites pixels that
    // neighbouring rows and strips still need in their original state.
    std::vector<std::uint8_t> plane(stride * static_cast<size_t>(height));
    forStrips(height, static_cast<qint64>(width) * height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            std::uint8_t *out = plane.data() + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                // Luminance of the colour itself, so that a change in alpha alone does not count
                // as an edge.
                const QRgb p = qUnpremultiply(line[x]);
                out[x] = static_cast<std::uint8_t>(kRed * static_cast<float>(qRed(p))
                    + kGreen * static_cast<float>(qGreen(p)) + kBlue * static_cast<float>(qBlue(p)) + 0.5F);
            }
        }
    });
    const std::vector<float> taps = gaussianTaps(1.69);
    const int radius = static_cast<int>(taps.size() / 2);
    const auto gain = static_cast<float>(amount);
    forStrips(height, static_cast<qint64>(width) * height, [&](int first, int end) {
        // The column sums of one row, with `radius` replicated values on either side.
        std::vector<float> padded(stride + 2 * static_cast<size_t>(radius));
        // Points past the left padding, so indices from -radius to width - 1 + radius are valid.
        float *column = padded.data() + radius;
        for (int y = first; y < end; ++y) {
            // The buffer is reused from row to row, and the sums below only add to it.
            std::fill(padded.begin(), padded.end(), 0.0F);
            for (int k = -radius; k <= radius; ++k) {
                // The vertical blur adds whole source rows one after another, which reads memory
                // in order instead of jumping down columns.
                const std::uint8_t *__restrict source
                    = plane.data() + static_cast<size_t>(std::clamp(y + k, 0, height - 1)) * stride;
                float *__restrict sums = column;
                const float tap = taps[static_cast<size_t>(k + radius)];
                for (int x = 0; x < width; ++x)
                    sums[x] += tap * static_cast<float>(source[x]);
            }
            // Copies the outermost sums into the padding, so the horizontal pass needs no bounds
            // check.
            for (int k = 1; k <= radius; ++k) {
                column[-k] = column[0];
                column[width - 1 + k] = column[width - 1];
            }
            const std::uint8_t *own = plane.data() + static_cast<size_t>(y) * stride;
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                float blur = 0;
                // window[0] is column x - radius and window[2 * radius] is x + radius.
                const float *window = column + x - radius;
                for (int k = 0; k <= 2 * radius; ++k)
                    blur += taps[static_cast<size_t>(k)] * window[k];
                // Zero in flat areas. A pixel of 120 over a blur of 100 with amount 0.5 gives 10,
                // added to red, green and blue alike.
                const float delta = gain * (static_cast<float>(own[x]) - blur);
                const QRgb p = qUnpremultiply(line[x]);
                const auto shifted = [delta](int channel) {
                    return static_cast<int>(std::clamp(static_cast<float>(channel) + delta, 0.0F, 255.0F) + 0.5F);
                };
                line[x] = qPremultiply(qRgba(shifted(qRed(p)), shifted(qGreen(p)), shifted(qBlue(p)), qAlpha(p)));
            }
        }
    });
}

// The monotone curve through the points, sampled into a table over 0...1.
std::vector<float> toneTable(const std::array<QPointF, 5> &points)
{
    // The 1025 samples let the kernel interpolate instead of evaluating the curve for every
    // channel. `kernel` has checked that the x values rise before it calls this.
    const MonotoneCurve curve(points);
    constexpr int size = 1024;
    std::vector<float> table(size + 1);
    for (int s = 0; s <= size; ++s)
        table[static_cast<size_t>(s)] = static_cast<float>(curve(static_cast<double>(s) / size));
    return table;
}

// Five points applied as one curve to red, green and blue alike. The points are kept as given, and
// only `kernel` judges whether they form a usable curve.
class ToneCurve final : public Filter
{
public:
    explicit ToneCurve(const std::array<QPointF, 5> &points)
        : m_points(points)
    { }
    QString name() const override { return EnhancementFilters::toneCurveName; }
    QStringList inputKeys() const override
    {
        QStringList keys {EnhancementFilters::inputImageKey};
        for (int i = 0; i < 5; ++i)
            keys << QStringLiteral("inputPoint%1").arg(i);
        return keys;
    }
    // Answers inputPoint0 to inputPoint4 with x and y. Any other key gives nothing, including the
    // input image key that `inputKeys` lists.
    std::optional<ParameterValue> value(const QString &key) const override
    {
        for (size_t i = 0; i < m_points.size(); ++i)
            if (key == QStringLiteral("inputPoint%1").arg(i))
                return ParameterValue {ParameterValue::Kind::vector, {m_points[i].x(), m_points[i].y()}};
        return std::nullopt;
    }
    std::unique_ptr<Filter> copy() const override { return std::make_unique<ToneCurve>(m_points); }
    std::optional<RowKernel> kernel() const override
    {
        // The negated comparison rejects equal x values and also NaN, for which every comparison
        // is false.
        for (size_t i = 0; i + 1 < m_points.size(); ++i)
            if (!(m_points[i + 1].x() > m_points[i].x()))
                return std::nullopt;
        // Shared, so copies of the kernel refer to one table; const, so several threads can read
        // it.
        auto table = std::make_shared<const std::vector<float>>(toneTable(m_points));
        return [table](float *rgb, int count) {
            const float last = static_cast<float>(table->size() - 1);
            for (int i = 0; i < count * 3; ++i) {
                const float position = std::clamp(rgb[i], 0.0F, 1.0F) * last;
                // Held one below the last entry so that index + 1 exists; an input of 1.0 then
                // reads the last entry with fraction 1.
                const int index = std::min(static_cast<int>(position), static_cast<int>(last) - 1);
                const float fraction = position - static_cast<float>(index);
                rgb[i] = (*table)[static_cast<size_t>(index)] * (1 - fraction)
                    + (*table)[static_cast<size_t>(index) + 1] * fraction;
            }
        };
    }

private:
    std::array<QPointF, 5> m_points;
};

// Saturation that acts most on pale colours and leaves fully saturated ones nearly alone.
class Vibrance final : public Filter
{
public:
    explicit Vibrance(double amount)
        : m_amount(amount)
    { }
    QString name() const override { return EnhancementFilters::vibranceName; }
    QStringList inputKeys() const override
    {
        return {EnhancementFilters::inputImageKey, QStringLiteral("inputAmount")};
    }
    std::optional<ParameterValue> value(const QString &key) const override
    {
        if (key == QStringLiteral("inputAmount"))
            return ParameterValue {ParameterValue::Kind::number, {m_amount}};
        return std::nullopt;
    }
    std::unique_ptr<Filter> copy() const override { return std::make_unique<Vibrance>(m_amount); }
    std::optional<RowKernel> kernel() const override
    {
        // An infinite or NaN amount would spread into the pixels, so there is no kernel for it.
        if (!std::isfinite(m_amount))
            return std::nullopt;
        const auto amount = static_cast<float>(m_amount);
        return [amount](float *rgb, int count) {
            for (int i = 0; i < count; ++i, rgb += 3) {
                const float spread
                    = std::clamp(std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}), 0.0F, 1.0F);
                // With amount 0.3, a spread of 0.2 gives a factor of 1.24 and a spread of 1 gives
                // 1. Greys stay as they are, since their channels do not differ from `grey`.
                const float factor = 1 + amount * (1 - spread);
                const float grey = luma(rgb);
                for (int c = 0; c < 3; ++c)
                    rgb[c] = grey + (rgb[c] - grey) * factor;
            }
        };
    }

private:
    double m_amount;
};

} // namespace

namespace EnhancementFilters {

// The variable is a comma-separated list read at each call. Names are compared exactly, so spaces
// around a comma count as part of the name.
bool isAvailable(const QString &name)
{
    const QString unavailable = qEnvironmentVariable("ORVANTA_UNAVAILABLE_IMAGE_FILTERS");
    return unavailable.isEmpty() || !unavailable.split(QLatin1Char(',')).contains(name);
}

std::unique_ptr<Filter> makeToneCurve(const std::array<QPointF, 5> &points)
{
    return std::make_unique<ToneCurve>(points);
}

std::unique_ptr<Filter> makeVibrance(double amount)
{
    return std::make_unique<Vibrance>(amount);
}

// Two percent of the shorter side, at least 1: 2000 gives 40. `makeMask` uses it as the sigma of
// its blur.
double maskRadius(int shorterSide)
{
    return std::max(1.0, 0.02 * shorterSide);
}

std::vector<std::unique_ptr<Filter>> automaticAdjustmentFilters(const QImage &image)
{
    std::vector<std::unique_ptr<Filter>> filters;
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return filters;
    // The statistics need no more detail than this, and the limit keeps their cost independent of
    // the image size.
    QImage sample = std::max(image.width(), image.height()) > 512
        ? image.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
    // Not premultiplied, so a translucent pixel counts with its own colour and not a darkened one.
    sample.convertTo(QImage::Format_ARGB32);
    std::array<qint64, 256> histogram {};
    double chroma = 0;
    qint64 count = 0;
    for (int y = 0; y < sample.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(sample.constScanLine(y));
        for (int x = 0; x < sample.width(); ++x) {
            const QRgb p = line[x];
            // Fully transparent pixels have no visible colour and would distort the histogram.
            if (qAlpha(p) == 0)
                continue;
            const int r = qRed(p);
            const int g = qGreen(p);
            const int b = qBlue(p);
            const auto l
                = static_cast<size_t>(std::clamp(static_cast<int>(std::lround(kRed * static_cast<float>(r)
                                                     + kGreen * static_cast<float>(g) + kBlue * static_cast<float>(b))),
                    0, 255));
            ++histogram[l];
            chroma += (std::max({r, g, b}) - std::min({r, g, b})) / 255.0;
            ++count;
        }
    }
    // An entirely transparent image gets no corrections, and the mean below never divides by zero.
    if (count == 0)
        return filters;
    // The lowest level at which the running count reaches the fraction: of 1000 pixels, 0.25 asks
    // for the level where the 250th is reached.
    const auto percentile = [&](double fraction) {
        const auto wanted = static_cast<qint64>(std::ceil(fraction * static_cast<double>(count)));
        qint64 seen = 0;
        for (size_t level = 0; level < histogram.size(); ++level) {
            seen += histogram[level];
            if (seen >= std::max<qint64>(1, wanted))
                return static_cast<double>(level) / 255;
        }
        return 1.0;
    };
    // The outer two leave out half a percent at either end, so a few stray pixels do not set the
    // black and white points.
    const std::array<double, 5> fractions {0.005, 0.25, 0.5, 0.75, 0.995};
    std::array<double, 5> xs {};
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = percentile(fractions[i]);
    const double low = xs[0];
    const double high = xs[4];
    // Tones that already fill the range need no curve. A range narrower than 0.04 gets none
    // either, as stretching it would mostly magnify noise.
    const bool spread = low <= 0.03 && high >= 0.97;
    if (!spread && high - low >= 0.04) {
        std::array<QPointF, 5> points {};
        bool increasing = true;
        for (size_t i = 0; i < xs.size(); ++i) {
            const double target = static_cast<double>(i) / 4;
            // Halfway between a linear stretch and evenly spaced quarters. With low 0.2, high 0.8
            // and a first quartile of 0.3, the stretch gives 0.167, the target is 0.25 and y is
            // 0.208.
            const double y = i == 0 ? 0.0 : i == 4 ? 1.0 : ((xs[i] - low) / (high - low) + target) / 2;
            points[i] = QPointF(xs[i], y);
            // Two percentiles can fall on the same level when many pixels share a tone.
            // `ToneCurve::kernel` would refuse such points, so the curve is left out.
            if (i > 0 && !(xs[i] > xs[i - 1]))
                increasing = false;
        }
        if (increasing)
            filters.push_back(makeToneCurve(points));
    }
    const double meanChroma = chroma / static_cast<double>(count);
    // Almost grey images are left alone so that faint tints are not amplified. The amount falls as
    // colour grows: a mean of 0.1 gives 0.3, and near 0.2 it approaches 0.
    if (meanChroma > 0.01 && meanChroma < 0.2)
        filters.push_back(makeVibrance(std::min(0.6, (0.2 - meanChroma) * 3)));
    return filters;
}

QImage render(QImage image, const Steps &steps)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // A conversion that could not allocate its result leaves a null image.
    if (image.isNull())
        return {};
    const std::vector<RowKernel> kernels = pixelSteps(steps);
    std::optional<Mask> mask;
    // Must come before the loop below, which overwrites the pixels the mask is made from.
    if (steps.highlightShadow)
        mask = makeMask(image, kernels);
    const int width = image.width();
    const int height = image.height();
    // With nothing to apply, the rows are skipped, which also spares them the round trip through
    // floats.
    if (!kernels.empty() || mask) {
        // Detach once here, not in every strip.
        image.bits();
        forStrips(height, static_cast<qint64>(width) * height, [&](int first, int end) {
            // Each strip has its own buffers. The kernels and the mask are shared between threads,
            // so a kernel must not change state when called.
            std::vector<float> row(static_cast<size_t>(width) * 3);
            std::vector<std::uint8_t> alpha(static_cast<size_t>(width));
            for (int y = first; y < end; ++y) {
                readRow(image, y, row.data(), alpha.data());
                for (const RowKernel &kernel : kernels)
                    kernel(row.data(), width);
                if (mask) {
                    // The same centre-to-centre mapping as across the row, worked out once per
                    // row.
                    const float maskY
                        = (static_cast<float>(y) + 0.5F) * static_cast<float>(mask->height) / static_cast<float>(height)
                        - 0.5F;
                    highlightShadow(row.data(), width, *mask, maskY,
                        static_cast<float>(mask->width) / static_cast<float>(width),
                        static_cast<float>(steps.highlightShadow->highlights),
                        static_cast<float>(steps.highlightShadow->shadows));
                }
                writeRow(image, y, row.data(), alpha.data());
            }
        });
    }
    // Runs after the rows are written, so it sharpens the corrected tones. Zero or a negative
    // amount is skipped.
    if (steps.sharpness && *steps.sharpness > 0)
        sharpen(image, *steps.sharpness);
    return image;
}

} // namespace EnhancementFilters
