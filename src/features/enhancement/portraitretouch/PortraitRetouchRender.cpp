/*
 * Builds the portrait retouch as a chain of image recipes. render takes the base image and the
 * masks and runs skin, brightening, colour, contour, eyes, teeth and lips, then reshape and
 * background blur, with each stage working on the result of the one before. The stage functions
 * turn a strength into numbers, and toned, blend and scaled lay the graded picture over the old
 * one through a mask. Skin has two paths, chosen by strictSkin; the full one shares a set of
 * blurred images between its stages. Shared between calls are the kernel switches and a locked
 * cache of colour tables.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

#include <QLineF>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

namespace {

using Service = PortraitRetouchService;
using Vector4 = ImageRecipe::Vector4;

bool on(float strength)
{
    return PortraitRetouchSettings::isOn(strength);
}

// Standard sRGB decoding: a straight line near black, a power curve above. An encoded 0.5 becomes
// about 0.214.
double linearFromSrgb(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// An opaque constant of an sRGB-encoded colour, in the recipes' linear light.
ImageRecipe srgbConstant(double red, double green, double blue)
{
    return ImageRecipe::constantColor(
        RecipeColor {linearFromSrgb(red), linearFromSrgb(green), linearFromSrgb(blue), 1});
}

// Scales and shifts red, green and blue separately and passes alpha through. Nothing is clamped
// here, so callers that need a range of 0 to 1 clamp afterwards, as rampMask does for its own
// matrix.
ImageRecipe matrix(const ImageRecipe &image, const std::array<float, 3> &gains, const std::array<float, 3> &bias)
{
    return image.colorMatrix(
        {Vector4 {gains[0], 0, 0, 0}, Vector4 {0, gains[1], 0, 0}, Vector4 {0, 0, gains[2], 0}, Vector4 {0, 0, 0, 1}},
        Vector4 {bias[0], bias[1], bias[2], 0});
}

// Black and white stay pinned at the ends; a stage moves just the three inner points.
ImageRecipe curve(const ImageRecipe &image, const std::array<QPointF, 3> &points)
{
    return image.toneCurve({QPointF(0, 0), points[0], points[1], points[2], QPointF(1, 1)});
}

// Offsets at the quarter points of the curve. Three zeros give the identity, and negative values
// darken.
std::array<QPointF, 3> lifts(double a, double b, double c)
{
    return {QPointF(0.25, 0.25 + a), QPointF(0.5, 0.5 + b), QPointF(0.75, 0.75 + c)};
}

// Curve, then matrix, laid over `under` through `mask` at the stage's opacity.
ImageRecipe toned(const ImageRecipe &image, const ImageRecipe &under, const ImageRecipe &mask,
    const Service::Stage &stage, const QRectF &extent)
{
    // The order matters: the gains and bias of a stage act on values that its curve has already
    // lifted.
    const ImageRecipe curved = curve(image, stage.curve).cropped(extent);
    const ImageRecipe graded = matrix(curved, stage.gains, stage.bias).cropped(extent);
    return Service::blend(graded, under, Service::scaled(mask, float(stage.opacity), extent), extent);
}

// The process-wide kernels: made once; a test switch makes one absent.
struct KernelState
{
    // A once_flag can be neither copied nor moved, so the states live in a fixed static array.
    std::once_flag made;
    bool compiled = false;
    // Atomic because the switch may be flipped while another thread asks for the kernel.
    std::atomic<bool> disabled {false};
};

// The enum value is the index, so it must stay within 0 to 2; a further kernel needs a larger
// array.
KernelState &kernelState(Service::Kernel kernel)
{
    static KernelState states[3];
    return states[int(kernel)];
}

// Linear interpolation along one axis of a plane (top row first) at matrix position (x, row).
void sampleAlong(const ImageRecipe::Plane &plane, double x, double row, bool vertical, float *out)
{
    const int width = plane.rect.width();
    const int height = plane.rect.height();
    const double along = vertical ? row : x;
    const int limit = vertical ? height - 1 : width - 1;
    const double clamped = std::clamp(along, 0.0, double(limit));
    // Stops one short of the last sample so that high is a real neighbour. At x = 9 in a plane 10
    // wide, low is 8, high is 9 and t is 1, which yields sample 9. A plane one sample wide gives
    // low = high = 0.
    const int low = std::min(int(clamped), std::max(limit - 1, 0));
    const int high = std::min(low + 1, limit);
    const auto t = float(clamped - low);
    // Across the axis there is no interpolation: the position is cut to a whole index and held
    // inside the plane.
    const int fixedX = std::clamp(int(x), 0, width - 1);
    const int fixedRow = std::clamp(int(row), 0, height - 1);
    const auto at = [&](int i) {
        const int cx = vertical ? fixedX : i;
        const int cr = vertical ? i : fixedRow;
        return plane.values.data() + (size_t(cr) * size_t(width) + size_t(cx)) * 4;
    };
    const float *a = at(low);
    const float *b = at(high);
    for (int k = 0; k < 4; ++k)
        out[k] = a[k] + (b[k] - a[k]) * t;
}

// One pass of the directional joint-bilateral skin filter.
ImageRecipe studioSkinPass(const ImageRecipe &source, const ImageRecipe &guide, bool vertical, double stepSize,
    double rangeSigma, const QRectF &extent, int margin)
{
    return ImageRecipe::kernel({source.clampedToExtent(), guide.clampedToExtent()}, extent, margin,
        [vertical, stepSize, rangeSigma, margin](const std::vector<ImageRecipe::Plane> &inputs, const QRect &rect) {
            ImageRecipe::Plane out;
            out.rect = rect;
            out.channels = 4;
            out.values.assign(size_t(rect.width()) * size_t(rect.height()) * 4, 0);
            const ImageRecipe::Plane &src = inputs[0];
            const ImageRecipe::Plane &gd = inputs[1];
            // Makes the range term the mean squared difference of the three channels over sigma
            // squared. With sigma 0.09, a difference of 0.09 in each channel gives 1 and so a
            // weight of exp(-0.5), about 0.61.
            const double rangeScale = 1 / (3 * rangeSigma * rangeSigma);
            // exp(-(a + b) / 2) as the product of a table of the spatial part and the range part.
            std::array<double, 17> spatial {};
            for (int t = -8; t <= 8; ++t)
                spatial[size_t(t + 8)] = std::exp(-0.5 * double(t * t) / 16);
            // With the taps inside the margin, each tap is the same whole step and fraction for
            // every pixel: no clamping and no search.
            if (8 * stepSize + 1 < margin) {
                // Rows and steps are computed from the guide's width and used for the source too,
                // so both planes must have the same size, with margin pixels around rect on each
                // side.
                const auto width = std::ptrdiff_t(gd.rect.width());
                std::array<std::ptrdiff_t, 17> step {};
                std::array<float, 17> fraction {};
                for (int t = -8; t <= 8; ++t) {
                    // Rows run downwards in memory, so a step up in the image is a negative row
                    // offset. The slow loop does the same with row - offset.
                    const double along = vertical ? -t * stepSize : t * stepSize;
                    // Floor, not truncation, keeps the fraction between 0 and 1 for negative
                    // offsets: -1.4 becomes the whole step -2 and the fraction 0.6.
                    const double whole = std::floor(along);
                    step[size_t(t + 8)] = std::ptrdiff_t(whole) * (vertical ? width * 4 : 4);
                    fraction[size_t(t + 8)] = float(along - whole);
                }
                // Distance in floats to the next sample along the axis: one pixel across, or one
                // row down.
                const std::ptrdiff_t next = vertical ? width * 4 : 4;
                for (int r = 0; r < rect.height(); ++r) {
                    const std::ptrdiff_t rowStart = (std::ptrdiff_t(r + margin) * width + margin) * 4;
                    for (int c = 0; c < rect.width(); ++c) {
                        const std::ptrdiff_t at = rowStart + std::ptrdiff_t(c) * 4;
                        const float *centre = gd.values.data() + at;
                        std::array<double, 4> sum {};
                        double total = 0;
                        for (size_t t = 0; t < 17; ++t) {
                            const float *g0 = centre + step[t];
                            const float *s0 = src.values.data() + at + step[t];
                            const float f = fraction[t];
                            double range = 0;
                            // Alpha takes no part in the similarity, but it is averaged with the
                            // same weights below.
                            for (int k = 0; k < 3; ++k) {
                                const float g = g0[k] + (g0[next + k] - g0[k]) * f;
                                range += double(g - centre[k]) * double(g - centre[k]);
                            }
                            const double weight = spatial[t] * double(std::exp(float(-0.5 * range * rangeScale)));
                            for (size_t k = 0; k < 4; ++k)
                                sum[k] += double(s0[k] + (s0[next + std::ptrdiff_t(k)] - s0[k]) * f) * weight;
                            total += weight;
                        }
                        float *to = out.values.data() + (size_t(r) * size_t(rect.width()) + size_t(c)) * 4;
                        for (size_t k = 0; k < 4; ++k)
                            to[k] = float(sum[k] / total);
                    }
                }
                return out;
            }
            // The same filter for steps that reach the edge of the margin: sampleAlong clamps each
            // position separately, which costs a search per tap.
            for (int r = 0; r < rect.height(); ++r) {
                for (int c = 0; c < rect.width(); ++c) {
                    const double x = c + margin;
                    const double row = r + margin;
                    const float *centre = gd.values.data() + (size_t(row) * size_t(gd.rect.width()) + size_t(x)) * 4;
                    std::array<double, 4> sum {};
                    double total = 0;
                    for (int t = -8; t <= 8; ++t) {
                        const double offset = t * stepSize;
                        std::array<float, 4> g {};
                        std::array<float, 4> s {};
                        const double qx = vertical ? x : x + offset;
                        const double qr = vertical ? row - offset : row;
                        sampleAlong(gd, qx, qr, vertical, g.data());
                        sampleAlong(src, qx, qr, vertical, s.data());
                        double range = 0;
                        for (int k = 0; k < 3; ++k)
                            range += double(g[size_t(k)] - centre[k]) * double(g[size_t(k)] - centre[k]);
                        const double weight
                            = spatial[size_t(t + 8)] * double(std::exp(float(-0.5 * range * rangeScale)));
                        for (size_t k = 0; k < 4; ++k)
                            sum[k] += s[k] * weight;
                        total += weight;
                    }
                    float *to = out.values.data() + (size_t(r) * size_t(rect.width()) + size_t(c)) * 4;
                    for (size_t k = 0; k < 4; ++k)
                        to[k] = float(sum[k] / total);
                }
            }
            return out;
        });
}

// Limits the size of a value and keeps its sign. The limit must not be negative.
double clampSigned(double value, double limit)
{
    return std::min(std::max(value, -limit), limit);
}

} // namespace

// --- Kernels

bool PortraitRetouchService::kernelPresent(Kernel kernel)
{
    KernelState &state = kernelState(kernel);
    // Our kernels are C++ functions, so making one always succeeds.
    std::call_once(state.made, [&state] { state.compiled = true; });
    return state.compiled && !state.disabled.load();
}

// Affects later calls of kernelPresent; recipes that are already built keep the choice made for
// them.
void PortraitRetouchService::setKernelDisabled(Kernel kernel, bool disabled)
{
    kernelState(kernel).disabled.store(disabled);
}

// --- Mask operations

ImageRecipe PortraitRetouchService::rampMask(
    const ImageRecipe &image, const std::array<float, 3> &vector, float bias, const QRectF &extent)
{
    const Vector4 row {vector[0], vector[1], vector[2], 0};
    return image.colorMatrix({row, row, row, Vector4 {0, 0, 0, 1}}, Vector4 {bias, bias, bias, 0})
        .colorClamp(0, 1)
        .cropped(extent);
}

ImageRecipe PortraitRetouchService::multiplyMask(const ImageRecipe &mask, const ImageRecipe &with, const QRectF &extent)
{
    return ImageRecipe::multiplied(mask, with).cropped(extent);
}

ImageRecipe PortraitRetouchService::scaled(const ImageRecipe &mask, float factor, const QRectF &extent)
{
    return matrix(mask, {factor, factor, factor}, {0, 0, 0}).cropped(extent);
}

ImageRecipe PortraitRetouchService::blend(
    const ImageRecipe &foreground, const ImageRecipe &background, const ImageRecipe &mask, const QRectF &extent)
{
    return ImageRecipe::blendWithMask(foreground, background, mask).cropped(extent);
}

// Moves from the first image to the second. Near either end it hands back that input as it is,
// without cropping, so callers pass images already cut to the extent.
ImageRecipe PortraitRetouchService::dissolve(
    const ImageRecipe &from, const ImageRecipe &to, float amount, const QRectF &extent)
{
    if (amount <= 0.001f)
        return from;
    if (amount >= 0.999f)
        return to;
    return ImageRecipe::dissolve(from, to, amount).cropped(extent);
}

// --- Stage parameters

double PortraitRetouchService::naturalSmoothingRadius(double faceWidth, double referenceScale)
{
    // Follows the face width, between 1 and 12 reference units. At scale 1 a face 400 wide gives
    // 5.6, and the upper limit takes over at about 857.
    return std::max(referenceScale, std::min(0.014 * faceWidth, 12 * referenceScale));
}

// Blur sizes for makeSkinPaddedSmoothedBase; lower and upper limits scale with s, but surround has
// no upper one. A face 500 wide at s = 1 gives surround 9, wide 13, medium 7 and fine 1.9. The
// dissolve share runs from 0.12 at no smoothing, which happens when just dark circles or shine
// need the blurs, to 0.32 at full.
PortraitRetouchService::PaddedRadii PortraitRetouchService::paddedRadii(
    double faceWidth, double s, float smoothStrength)
{
    PaddedRadii radii;
    radii.surround = std::max(5 * s, 0.018 * faceWidth);
    radii.wide = std::min(std::max(4.5 * s, 0.026 * faceWidth), 38 * s);
    radii.medium = std::min(std::max(2.8 * s, 0.014 * faceWidth), 28 * s);
    radii.fine = std::min(std::max(1.2 * s, 0.0038 * faceWidth), 8 * s);
    radii.dissolve = std::min(0.2 * smoothStrength + 0.12, 0.32);
    return radii;
}

// Ties the ramp to the brightness of this person's skin, so that darker skin starts to count as
// shiny at a lower level. The mean colour is sRGB-encoded and must be made linear before the
// luminance weights apply. A luminance of 0.4 gives 0.3 and 0.512; the floors keep the division by
// span away from zero.
PortraitRetouchService::ShineRamp PortraitRetouchService::shineRamp(const RecipeColor &meanSkinColor)
{
    const double y = 0.2126 * linearFromSrgb(meanSkinColor.red) + 0.7152 * linearFromSrgb(meanSkinColor.green)
        + 0.0722 * linearFromSrgb(meanSkinColor.blue);
    return {std::max(0.75 * y, 0.1), std::max(1.28 * y, 0.035)};
}

// The power makes the effect rise quickly at low strengths. It needs v no greater than 1, since a
// negative base with this exponent gives not-a-number. At 0.5, f is about 0.366, so mix is about
// 0.61 and opacity about 0.66; both start from 0.18.
PortraitRetouchService::Stage PortraitRetouchService::fullSmoothingStage(float v)
{
    Stage stage;
    const double f = std::pow(1.0 - v, 1.45);
    stage.mix = std::min(0.68 * (1 - f) + 0.18, 0.88);
    stage.opacity = std::min(0.76 * (1 - f) + 0.18, 0.95);
    stage.sharpness = 0.22 * v;
    return stage;
}

// Lifts the shadows most and turns them warmer, with more red and less blue. At 0.5, d is about
// 0.61, which gives a mix of 0.33 with the wide blur and an opacity of 0.5.
PortraitRetouchService::Stage PortraitRetouchService::fullDarkCircleStage(float v)
{
    Stage stage;
    const double d = 1 - std::pow(1.0 - v, 1.35);
    stage.mix = std::min(0.54 * d, 0.62);
    stage.curve = lifts(0.058 * d, 0.062 * d, 0.024 * d);
    stage.gains = {float(1 + 0.024 * d), float(1 + 0.01 * d), float(1 - 0.018 * d)};
    stage.bias = {float(0.01 * d), float(0.004 * d), float(-0.006 * d)};
    stage.opacity = std::min(0.82 * d, 0.88);
    return stage;
}

// Sets just the curve, and renderNaturalSkin uses nothing else of it. At full strength 0.25 rises
// to 0.38 but 0.75 only to 0.765, so dark tones gain and light ones hardly move.
PortraitRetouchService::Stage PortraitRetouchService::naturalDarkCircleStage(float v)
{
    Stage stage;
    stage.curve = lifts(0.13 * v, 0.075 * v, 0.015 * v);
    return stage;
}

PortraitRetouchService::Stage PortraitRetouchService::naturalRosyStage(float v)
{
    Stage stage;
    stage.gains = {1 + 0.05f * v + 0.08f * v * v, 1 - 0.005f * v, 1 - 0.008f * v - 0.02f * v * v};
    stage.bias = {0.004f * v + 0.004f * v * v, 0, 0};
    return stage;
}

// In the strict path the opacity is fixed and the strength works through the curve, gains and bias
// alone. In the full path it drives the opacity too, so half strength gives a d of about 0.59 and
// an opacity of about 0.5. At full strength both paths reach 0.84.
PortraitRetouchService::Stage PortraitRetouchService::whitenStage(float v, bool strictSkin)
{
    Stage stage;
    const double d = 1 - std::pow(1.0 - v, 1.3);
    stage.curve = lifts(0.052 * d, 0.076 * d, 0.042 * d);
    stage.gains = {float(1 + 0.016 * d), float(1 + 0.006 * d), float(1 + 0.032 * d)};
    stage.bias = {float(0.008 * d), float(0.003 * d), float(0.014 * d)};
    stage.opacity = strictSkin ? 0.84 : std::min(0.84 * d, 0.9);
    return stage;
}

PortraitRetouchService::Stage PortraitRetouchService::fullRosyWarmStage(float v)
{
    Stage stage;
    stage.gains = {1 + 0.038f * v, 1 - 0.022f * v, 1 - 0.005f * v};
    stage.bias = {0.02f * v, -0.01f * v, 0.004f * v};
    stage.opacity = 0.62 * v;
    return stage;
}

PortraitRetouchService::Stage PortraitRetouchService::fullRosyBlushStage(float v)
{
    Stage stage;
    stage.gains = {1.04f, 0.88f, 0.91f};
    stage.bias = {0.042f * v, -0.026f * v, -0.008f * v};
    stage.opacity = std::min(0.84 * v, 0.9);
    return stage;
}

// Here mix is no blend share: render passes it to highlightShadow. It falls from 1 at zero
// strength to 0.38 at full.
PortraitRetouchService::Stage PortraitRetouchService::fullShineStage(float v)
{
    Stage stage;
    stage.mix = 1 - 0.62 * v; // highlight amount
    stage.gains = {1, 0.98f, 0.95f};
    stage.bias = {0.012f * v, -0.004f * v, -0.014f * v};
    stage.opacity = std::min(0.92 * v, 0.96);
    return stage;
}

PortraitRetouchService::Stage PortraitRetouchService::contourHighlightStage(float v, bool strictSkin)
{
    Stage stage;
    stage.curve = lifts(0.022 * v, 0.068 * v, 0.062 * v);
    stage.opacity = strictSkin ? 0.8 : std::min(0.8 * v, 0.88);
    return stage;
}

PortraitRetouchService::Stage PortraitRetouchService::contourShadowStage(float v, bool strictSkin)
{
    Stage stage;
    stage.curve = lifts(-0.042 * v, -0.058 * v, -0.028 * v);
    stage.opacity = strictSkin ? 0.76 : std::min(0.76 * v, 0.85);
    return stage;
}

// Raises contrast: the dark point goes down while the middle and the bright point go up. At full
// strength they are 0.165, 0.575 and 0.865, so the limits at 0.11 and 0.96 are not reached for
// strengths up to 1.
PortraitRetouchService::Stage PortraitRetouchService::eyeStage(
    float v, bool strictSkin, double faceWidth, double referenceScale)
{
    Stage stage;
    stage.curve = {QPointF(0.2, std::max(0.2 - 0.035 * v, 0.11)), QPointF(0.5, 0.5 + 0.075 * v),
        QPointF(0.75, std::min(0.75 + 0.115 * v, 0.96))};
    // In the strict path gains and bias keep the defaults of Stage, and render still sends them
    // through matrix.
    if (!strictSkin) {
        stage.gains = {1, 1.015f, 1 + 0.048f * v};
        stage.bias = {0, 0.006f * v, 0.018f * v};
    }
    stage.sharpness = 1.25 * v;
    // The sharpening radius grows with the face: 2.25 for a width of 500 at scale 1.
    stage.radius = std::max(1.5 * referenceScale, 0.0045 * faceWidth);
    stage.opacity = strictSkin ? 0.92 : std::min(0.92 * v, 0.96);
    return stage;
}

PortraitRetouchService::Stage PortraitRetouchService::teethStage(float v)
{
    Stage stage;
    stage.curve = {
        QPointF(0.25, 0.25 + 0.055 * v), QPointF(0.5, 0.5 + 0.125 * v), QPointF(0.75, std::min(0.75 + 0.11 * v, 0.97))};
    stage.saturation = 1 - 0.45 * v;
    stage.gains = {1, 1.015f, 1 + 0.068f * v};
    stage.bias = {0.008f * v, 0.01f * v, 0.03f * v};
    stage.opacity = std::min(0.92 * v, 0.96);
    return stage;
}

// The shade supplies gains and bias, and the curve is fixed; the strength acts through the opacity
// alone. Mix is the share of the graded image against the soft-light one.
PortraitRetouchService::Stage PortraitRetouchService::lipStage(float v, PortraitLipShade shade)
{
    const PortraitLipShades::Colors colors = PortraitLipShades::colors(shade);
    Stage stage;
    stage.curve = {QPointF(0.25, 0.25), QPointF(0.5, 0.51), QPointF(0.78, 0.83)};
    stage.gains = colors.gains;
    stage.bias = colors.offsets;
    stage.mix = 0.52;
    stage.opacity = std::min(0.88 * v, 0.92);
    return stage;
}

PortraitRetouchService::Stage PortraitRetouchService::backgroundBlurStage(float v, const QRectF &extent)
{
    Stage stage;
    // Based on the shorter side, so the blur looks alike at different output sizes: 1000 pixels at
    // full strength give a radius of 16.
    stage.radius = std::min(extent.width(), extent.height()) * 0.016 * v;
    stage.saturation = 1 - 0.08 * v;
    stage.contrast = 1 - 0.05 * v;
    return stage;
}

// --- Colour table

namespace {

struct Hsv
{
    float h = 0;
    float s = 0;
    float v = 0;
    // The hue signed about 0: -180 to 180.
    float w() const { return h > 180 ? h - 360 : h; }
};

// Black and grey have no usable hue or saturation; the small thresholds return 0 for them and
// avoid dividing by nearly nothing.
Hsv hsvOf(float r, float g, float b)
{
    Hsv out;
    out.v = std::max({r, g, b});
    const float chroma = out.v - std::min({r, g, b});
    out.s = out.v > 0.00001f ? chroma / out.v : 0;
    if (chroma > 0.00001f) {
        if (r == out.v) {
            out.h = 60 * std::fmod((g - b) / chroma, 6.0f);
            // std::fmod keeps the sign of its argument, so pinkish reds come out negative. For (1,
            // 0.5, 0.6) the hue is -12, which becomes 348.
            if (out.h < 0)
                out.h += 360;
        } else if (g == out.v) {
            out.h = 60 * ((b - r) / chroma + 2);
        } else {
            out.h = 60 * ((r - g) / chroma + 4);
        }
    }
    return out;
}

} // namespace

// Says how skin-like a colour is, from 0 to 1, as a product of hue, saturation and brightness
// terms. The hue term is full from 8 to 32 degrees and reaches zero at -10 and 50; the signed hue
// lets that range cross red without a jump. The colour (0.8, 0.6, 0.5) has hue 20, saturation
// 0.375 and value 0.8, and scores 1.
float PortraitRetouchService::beautyCubeSkinWeight(float r, float g, float b)
{
    const Hsv hsv = hsvOf(r, g, b);
    const float w = hsv.w();
    const float s = hsv.s;
    const float v = hsv.v;
    float d = 1;
    if (w < 8)
        d = 1 - (8 - w) / 18;
    else if (w > 32)
        d = 1 - (w - 32) / 18;
    d = std::max(d, 0.0f);
    float e = 1;
    if (s < 0.05f || s > 0.78f)
        e = 0;
    else if (s < 0.14f)
        e = (s - 0.05f) / 0.09f;
    else if (s > 0.58f)
        e = (0.78f - s) / 0.2f;
    float brightness = 1;
    if (v < 0.12f)
        brightness = 0;
    else if (v < 0.24f)
        brightness = (v - 0.12f) / 0.12f;
    // Squaring softens the approach to zero: a hue of 41 is halfway down the slope and counts
    // 0.25.
    return d * d * e * brightness;
}

// Computes one table colour. Skin tones are changed in proportion to their weight f, and the other
// colours in proportion to 1 - f and the strength a. The change is made in hue, saturation and
// value, then converted back.
std::array<float, 3> PortraitRetouchService::beautyCubeEntry(float r, float g, float b, float a, float bw, float c)
{
    const Hsv hsv = hsvOf(r, g, b);
    const float h = hsv.h;
    const float w = hsv.w();
    const float v = hsv.v;
    float s = hsv.s;
    const float f = beautyCubeSkinWeight(r, g, b);
    // The cap keeps hues from collapsing onto one another: three full strengths add up to 0.64 and
    // are held at 0.48.
    const float pull = std::min(0.12f * a + 0.28f * bw + 0.24f * c, 0.48f);
    float hue = h;
    float value = v;
    if (f > 0.001f) {
        // Pulls yellowish skin towards a hue of 14 and leaves redder skin alone. A hue of 30 with
        // the full pull and a weight of 1 becomes 30 - 16 * 0.48 = 22.32.
        if (w > 14)
            hue = w - (w - 14) * pull * f;
        s = std::clamp((1 - (0.06f * a + 0.18f * bw - 0.08f * c) * f) * s, 0.0f, 1.0f);
        // The sine is zero at black and at white, so the lift works on the tones between and
        // leaves the ends in place.
        value = std::min(v
                + (0.045f * a + 0.095f * bw + 0.02f * c) * f
                    * std::max(std::sin(std::numbers::pi_v<float> * std::pow(v, 0.85f)), 0.0f),
            1.0f);
    }
    // Colours that are not skin react to a alone. Greens lose a little saturation and move towards
    // a hue of 125, so 85 becomes 91.4 at full influence; blues gain saturation. The skin weight
    // is zero from a hue of 50 up, so this overwrites no skin hue.
    const float influence = (1 - f) * a;
    if (influence > 0.001f) {
        if (h >= 65 && h <= 155) {
            s = s * (1 - 0.08f * influence);
            hue = h + (125 - h) * 0.16f * influence;
        } else if (h >= 185 && h <= 255) {
            s = std::min(s * (1 + 0.08f * influence), 1.0f);
        }
    }
    // Back to red, green and blue: c2 is the spread between the largest and smallest channel, x
    // the middle one, and the sixth of the hue circle decides which channel gets which. Adding
    // value - c2 afterwards restores the brightness.
    const float c2 = s * value;
    float sector = std::fmod(hue / 60, 6.0f);
    if (sector < 0)
        sector += 6;
    const float x = c2 * (1 - std::abs(std::fmod(sector, 2.0f) - 1));
    std::array<float, 3> out {};
    if (sector < 1)
        out = {c2, x, 0};
    else if (sector < 2)
        out = {x, c2, 0};
    else if (sector < 3)
        out = {0, c2, x};
    else if (sector < 4)
        out = {0, x, c2};
    else if (sector < 5)
        out = {x, 0, c2};
    else
        out = {c2, 0, x};
    for (float &component : out)
        component += value - c2;
    // A last touch of red and blue on skin, added after the conversion because it is meant per
    // channel and not per hue.
    if (f > 0.001f && (bw > 0.01f || c > 0.01f)) {
        out[0] = std::min(out[0] + f * (0.012f * bw + 0.018f * c), 1.0f);
        out[2] = std::min(out[2] + f * (0.022f * bw + 0.005f * c), 1.0f);
    }
    for (float &component : out)
        component = std::clamp(component, 0.0f, 1.0f);
    return out;
}

std::shared_ptr<const std::vector<float>> PortraitRetouchService::makeBeautyColorCubeData(
    int dimension, float a, float b, float c)
{
    // One entry per axis would divide by zero in step, so the caller gets an empty table.
    if (dimension < 2)
        return std::make_shared<const std::vector<float>>();
    // A strength that is not a number is off.
    for (float *strength : {&a, &b, &c})
        if (std::isnan(*strength))
            *strength = 0;
    // Tables are kept per strengths: building one takes a few milliseconds.
    static std::mutex mutex;
    static std::map<std::tuple<int, float, float, float>, std::shared_ptr<const std::vector<float>>> cache;
    const auto key = std::make_tuple(dimension, a, b, c);
    {
        // The lock covers the lookup and, further down, the insertion, but not the slow build. Two
        // threads may therefore build the same table at once; emplace keeps the first, and the
        // other caller simply uses its own equal copy.
        const std::lock_guard lock(mutex);
        if (const auto found = cache.find(key); found != cache.end())
            return found->second;
    }
    const auto n = size_t(dimension);
    auto table = std::make_shared<std::vector<float>>(n * n * n * 4);
    const auto step = float(dimension - 1);
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            for (size_t i = 0; i < n; ++i) {
                const std::array<float, 3> entry
                    = beautyCubeEntry(float(i) / step, float(j) / step, float(k) / step, a, b, c);
                // Four floats per entry, with red running fastest, then green, then blue.
                // Dimension 32 gives 131072 floats.
                float *to = table->data() + 4 * (i + n * j + n * n * k);
                to[0] = entry[0];
                to[1] = entry[1];
                to[2] = entry[2];
                to[3] = 1;
            }
    const std::lock_guard lock(mutex);
    // Dragging a slider would otherwise grow the cache without end. Clearing it is harmless to
    // tables in use, since their holders share ownership.
    if (cache.size() >= 32)
        cache.clear();
    cache.emplace(key, table);
    return table;
}

// The tone changes depend on a, but the table is applied in any case because it also carries b and
// c, which render fills with whiten and rosy. The table sees the image after the tone changes.
ImageRecipe PortraitRetouchService::applyGlobalAtmosphereAndSkinLUT(
    const ImageRecipe &image, float a, float b, float c, const QRectF &extent)
{
    ImageRecipe current = image;
    if (on(a)) {
        current = current.highlightShadow(1 - 0.1f * a, 0.18f * a).cropped(extent);
        current = curve(current, lifts(0.016 * a, 0.026 * a, 0.018 * a)).cropped(extent);
    }
    return current.colorCube(32, makeBeautyColorCubeData(32, a, b, c)).cropped(extent);
}

ImageRecipe PortraitRetouchService::makeSpecularShineMask(
    const ImageRecipe &image, const ImageRecipe &facialSkin, const QRectF &extent)
{
    // The weights add up to 3, so a grey level x gives 3x - 1.96: zero up to about 0.653, 0.44 at
    // 0.8 and full from about 0.987. Only near-white spots pass.
    const Vector4 row {0.95f, 1.15f, 0.9f, 0};
    const ImageRecipe spots
        = image.colorMatrix({row, row, row, Vector4 {0, 0, 0, 1}}, Vector4 {-1.96f, -1.96f, -1.96f, 0})
              .cropped(extent)
              .colorClamp(0, 1)
              .cropped(extent);
    return multiplyMask(spots, facialSkin, extent);
}

// --- Skin

ImageRecipe PortraitRetouchService::renderNaturalSkin(const ImageRecipe &input, const PortraitMasks &masks,
    const PortraitRetouchSettings &settings, const QRectF &extent, double referenceScale)
{
    ImageRecipe image = input;
    if (on(settings.smooth)) {
        const float v = settings.smooth;
        const double radius = naturalSmoothingRadius(masks.faceWidth, referenceScale);
        ImageRecipe smoothed;
        if (kernelPresent(Kernel::studioSkin)) {
            // The outermost of the eight taps lies 2 * radius away, and the extra pixel serves the
            // interpolation.
            const int margin = int(std::ceil(1 + 2 * radius));
            const ImageRecipe across = studioSkinPass(image, image, false, radius / 4, 0.09, extent, margin);
            // The second pass still takes the unfiltered image as its guide, so edges are judged
            // on the original detail and not on the half-smoothed picture.
            smoothed = studioSkinPass(across, image, true, radius / 4, 0.09, extent, margin).cropped(extent);
        } else {
            smoothed = image.clampedToExtent().gaussianBlurred(0.6 * radius).cropped(extent);
        }
        const ImageRecipe difference = ImageRecipe::difference(image, smoothed).cropped(extent);
        // Strong differences mark edges and features, which should keep the original. The weights
        // add up to 6, so an equal difference d in the channels gives 1.2 - 6d: full smoothing up
        // to 0.033, 0.6 at 0.1 and none from 0.2.
        const ImageRecipe keep = rampMask(difference, {-1.8f, -3.55f, -0.65f}, 1.2f, extent);
        const ImageRecipe mask = scaled(multiplyMask(keep, masks.facialSkin, extent), 0.78f * v, extent);
        image = blend(smoothed, image, mask, extent);
    }
    if (on(settings.darkCircle)) {
        const ImageRecipe curved = curve(image, naturalDarkCircleStage(settings.darkCircle).curve).cropped(extent);
        image = blend(curved, image, multiplyMask(masks.underEye, masks.facialSkin, extent), extent);
    }
    if (on(settings.rosy)) {
        const Stage stage = naturalRosyStage(settings.rosy);
        image = blend(matrix(image, stage.gains, stage.bias).cropped(extent), image, masks.skin, extent);
    }
    if (on(settings.shine)) {
        const float v = settings.shine;
        const ShineRamp ramp = shineRamp(masks.meanSkinColor);
        const auto span = float(ramp.span);
        // Computes (luminance - threshold) / span, held to 0 to 1, by spreading the division over
        // the weights and the bias.
        const ImageRecipe shine = rampMask(
            image, {0.2126f / span, 0.7152f / span, 0.0722f / span}, float(-ramp.threshold / ramp.span), extent);
        const float gain = 1 - 0.18f * v;
        const ImageRecipe darkened = matrix(image, {gain, gain, gain}, {0, 0, 0}).cropped(extent);
        image = blend(darkened, image, multiplyMask(shine, masks.facialSkin, extent), extent);
    }
    return image;
}

// Prepares the blurred images that smoothing, dark circles and shine share in the full path. Each
// of them is cut to the extent.
std::optional<PortraitRetouchService::SmoothedSkinPack> PortraitRetouchService::makeSkinPaddedSmoothedBase(
    const ImageRecipe &image, const PortraitMasks &masks, float smoothStrength, const QRectF &extent,
    double referenceScale)
{
    const PaddedRadii radii = paddedRadii(masks.faceWidth, referenceScale, smoothStrength);
    const RecipeColor &skin = masks.meanSkinColor;
    const ImageRecipe fill = srgbConstant(skin.red, skin.green, skin.blue).cropped(extent);
    const ImageRecipe blurred = image.clampedToExtent().gaussianBlurred(radii.surround).cropped(extent);
    const ImageRecipe surround = ImageRecipe::dissolve(blurred, fill, 0.22f).cropped(extent);
    // Replaces what is not facial skin with blurred surroundings tinted by the mean skin colour.
    // Without this the blurs below would draw hair, eyes and background into the skin near the
    // mask's edge.
    const ImageRecipe padded = blend(image, surround, masks.facialSkin, extent);
    const auto blurredPadded
        = [&](double radius) { return padded.clampedToExtent().gaussianBlurred(radius).cropped(extent); };
    const ImageRecipe wide = blurredPadded(radii.wide);
    const ImageRecipe medium = blurredPadded(radii.medium);
    const ImageRecipe fine = blurredPadded(radii.fine);
    ImageRecipe base = dissolve(medium, wide, float(radii.dissolve), extent);
    // Takes the wide blur out again in the fold zone, so shapes there are not flattened as much as
    // elsewhere.
    base = blend(base, medium, masks.midfaceFoldZone, extent);
    const ImageRecipe delta = ImageRecipe::difference(padded, medium).cropped(extent);
    // The weights add up to 14.5, so an equal difference d gives 1.42 - 14.5d: 1 up to about 0.029
    // and 0 from about 0.098. The mask is bright where the skin is even and dark where it has
    // structure; the blend below keeps the smooth base in the first case and takes the fine blur
    // in the second.
    const Vector4 row {-4.35f, -8.555f, -1.595f, 0};
    const ImageRecipe detail
        = delta.colorMatrix({row, row, row, Vector4 {0, 0, 0, 1}}, Vector4 {1.42f, 1.42f, 1.42f, 0})
              .colorClamp(0, 1)
              .cropped(extent);
    base = blend(base, fine, detail, extent);
    return SmoothedSkinPack {base, wide, detail};
}

// --- Reshape

std::vector<PortraitLiquifyVector> PortraitRetouchService::liquifyVectors(
    const std::vector<PortraitFaceGeometry> &faces, const PortraitRetouchSettings &settings)
{
    std::vector<PortraitLiquifyVector> list;
    const double s = settings.symmetry;
    const double slim = settings.faceSlim;
    const double chin = settings.chinShape;
    const double nose = settings.noseSlim;
    const double smile = settings.smile;
    const auto add = [&list](QPointF start, QPointF delta, double radius) {
        list.push_back(PortraitLiquifyVector {start, delta, radius});
    };
    for (const PortraitFaceGeometry &face : faces) {
        const double w = face.faceWidth;
        const auto &p = face.contourPoints;
        const auto n = int(p.size());
        const double eyeMidX = (face.leftEyeCenter.x() + face.rightEyeCenter.x()) / 2;
        const double eyeSpan = std::max(QLineF(face.leftEyeCenter, face.rightEyeCenter).length(), 14.0);
        if (on(settings.symmetry)) {
            // Half of the height difference, so both sides move towards a common level, limited to
            // 4.8 percent of the face width so that a tilted head is not forced straight. With the
            // left eye 6 pixels higher, ee is 3, and at full strength the left eye is pushed 3.42
            // down and the right one 3.42 up.
            const double eb = clampSigned((face.leftEyebrowCenter.y() - face.rightEyebrowCenter.y()) / 2, 0.048 * w);
            const double ee = clampSigned((face.leftEyeCenter.y() - face.rightEyeCenter.y()) / 2, 0.048 * w);
            if (std::abs(eb) > 0.25 || std::abs(ee) > 0.25) {
                const double eyeRadius = std::max(0.46 * eyeSpan, 14.0);
                const double browRadius = std::max(0.42 * eyeSpan, 12.0);
                add(face.leftEyeCenter, QPointF(0, -1.14 * s * ee), eyeRadius);
                add(face.rightEyeCenter, QPointF(0, 1.14 * s * ee), eyeRadius);
                add(face.leftEyebrowCenter, QPointF(0, -0.84 * s * eb), browRadius);
                add(face.rightEyebrowCenter, QPointF(0, 0.84 * s * eb), browRadius);
            }
            const double wing = clampSigned((face.leftNostrilWing.y() - face.rightNostrilWing.y()) / 2, 0.03 * w);
            if (std::abs(wing) > 0.25) {
                add(face.leftNostrilWing, QPointF(0, -0.9 * s * wing), std::max(0.15 * w, 10.0));
                add(face.rightNostrilWing, QPointF(0, 0.9 * s * wing), std::max(0.15 * w, 10.0));
            }
            // Centred features are compared with the middle between the eyes and shifted sideways
            // towards it. Offsets of about a third of a pixel or less are ignored.
            const double tip = clampSigned(eyeMidX - face.noseTip.x(), 0.028 * w);
            if (std::abs(tip) > 0.35)
                add(face.noseTip, QPointF(0.52 * s * tip, 0), std::max(0.16 * w, 10.0));
            const double corners = clampSigned((face.leftMouthCorner.y() - face.rightMouthCorner.y()) / 2, 0.032 * w);
            if (std::abs(corners) > 0.2) {
                add(face.leftMouthCorner, QPointF(0, -0.58 * s * corners), std::max(0.14 * w, 10.0));
                add(face.rightMouthCorner, QPointF(0, 0.58 * s * corners), std::max(0.14 * w, 10.0));
            }
            const double mouth = clampSigned(eyeMidX - face.mouthCenter.x(), 0.03 * w);
            if (std::abs(mouth) > 0.35)
                add(face.mouthCenter, QPointF(0.46 * s * mouth, 0), std::max(0.18 * w, 12.0));
            const double chinOffset = clampSigned(eyeMidX - face.chinTip.x(), 0.036 * w);
            if (std::abs(chinOffset) > 0.35)
                add(face.chinTip, QPointF(0.55 * s * chinOffset, 0), std::max(0.22 * w, 14.0));
            if (n >= 11) {
                // Three heights along the jaw: with 17 points these are 2, 3 and 6, paired with
                // 14, 13 and 10.
                for (const int i : {n / 8, 2 * n / 9, std::max(3, n / 2 - std::max(2, n / 6))}) {
                    if (i >= n / 2)
                        continue;
                    const int j = std::clamp(n - 1 - i, 0, n - 1);
                    const QPointF a = p[size_t(i)];
                    const QPointF b = p[size_t(j)];
                    // Sorted by x because the contour may run in either direction.
                    const bool aLeft = a.x() < b.x();
                    const QPointF lp = aLeft ? a : b;
                    const QPointF rp = aLeft ? b : a;
                    const double dl = std::max(0.0, eyeMidX - lp.x());
                    const double dr = std::max(0.0, rp.x() - eyeMidX);
                    const double m = std::min(dl, dr);
                    // The target leans to the narrower side, so the jaw is pushed in and not out.
                    // With w = 500 and distances of 240 and 220 it is 80.5 + 143 - 5 = 218.5,
                    // which moves the left point by 15.48 and the right by 1.08 at full strength.
                    const double target = 0.35 * (dl + dr) / 2 + 0.65 * m - 0.01 * w;
                    const double pushL = std::max(0.0, dl - target) * s * 0.72;
                    const double pushR = std::max(0.0, dr - target) * s * 0.72;
                    const double tilt = clampSigned((lp.y() - rp.y()) / 2, 0.038 * w) * s * 0.52;
                    add(lp, QPointF(pushL, -tilt), 0.24 * w);
                    add(rp, QPointF(-pushR, tilt), 0.24 * w);
                }
            }
        }
        if (on(settings.faceSlim) && n >= 11) {
            const double cx = (face.noseCenter.x() + face.mouthCenter.x()) / 2;
            const int i1 = n / 9;
            const int i2 = 2 * n / 9;
            const std::array<std::pair<int, int>, 2> pairs {
                std::pair {i1, std::max(n - 1 - i1, 0)}, std::pair {i2, n - 1 - i2}};
            for (size_t k = 0; k < 2; ++k) {
                const QPointF a = p[size_t(pairs[k].first)];
                const QPointF b = p[size_t(pairs[k].second)];
                const double ty = (a.y() + b.y()) / 2 + 0.015 * w;
                // The second pair, nearer the chin, moves more. A point 200 pixels from the middle
                // line shifts by 12.4 in the first pair and 15.6 in the second at full strength,
                // with the vertical pull cut to 0.3 of the amount.
                const double amount = (k == 0 ? 0.062 : 0.078) * slim;
                for (const QPointF &point : {a, b})
                    add(point, QPointF((cx - point.x()) * amount, (ty - point.y()) * amount * 0.3), 0.25 * w);
            }
        }
        if (on(settings.chinShape) && n >= 11) {
            // Takes one point on either side of the chin, 6 and 10 of 17, and draws both towards a
            // spot between mouth and chin, with half the pull vertically.
            const int k = std::max(2, n / 6);
            const double cx = (face.mouthCenter.x() + face.chinTip.x()) / 2;
            const double ty = 0.45 * face.mouthCenter.y() + 0.55 * face.chinTip.y();
            for (const int index : {std::max(n / 2 - k, 0), std::min(n / 2 + k, n - 1)}) {
                const QPointF point = p[size_t(index)];
                add(point, QPointF((cx - point.x()) * 0.082 * chin, (ty - point.y()) * 0.082 * chin * 0.5), 0.23 * w);
            }
        }
        if (on(settings.noseSlim)) {
            for (const QPointF &point : {face.leftNostrilWing, face.rightNostrilWing})
                add(point,
                    QPointF((face.noseCenter.x() - point.x()) * 0.16 * nose,
                        (face.noseCenter.y() - point.y()) * 0.16 * nose * 0.2),
                    std::max(0.11 * w, 8.0));
        }
        if (on(settings.smile)) {
            for (const QPointF &point : {face.leftMouthCorner, face.rightMouthCorner})
                add(point, QPointF(0, 0.018 * w * smile), std::max(0.1 * w, 8.0));
        }
    }
    return list;
}

// Packs the pushes in groups of four, as pushSource expects. Ten pushes make three passes, the
// last filled up with two that have no delta and so move nothing. Pushes within a pass add up,
// while a later pass works on the picture the earlier one has already warped.
std::vector<PortraitRetouchService::PushPass> PortraitRetouchService::pushPasses(
    const std::vector<PortraitLiquifyVector> &vectors)
{
    std::vector<PushPass> passes;
    for (size_t start = 0; start < vectors.size(); start += 4) {
        PushPass pass;
        pass.margin = 0;
        for (size_t k = 0; k < 4; ++k) {
            const PortraitLiquifyVector slot = start + k < vectors.size()
                ? vectors[start + k]
                : PortraitLiquifyVector {QPointF(0, 0), QPointF(0, 0), 1};
            pass.pushes[k] = slot;
            // The floor of 1 guards against dividing by a zero radius.
            pass.invR2[k] = 1 / std::max(slot.radius * slot.radius, 1.0);
            pass.margin = std::max(pass.margin, slot.radius);
        }
        passes.push_back(pass);
    }
    return passes;
}

// Works out how much to magnify each eye. Enlarging applies to both; symmetry adds something for
// the less open eye, so that it catches up.
std::vector<PortraitRetouchService::EyeZoom> PortraitRetouchService::eyeZooms(
    const std::vector<PortraitFaceGeometry> &faces, const PortraitRetouchSettings &settings)
{
    std::vector<EyeZoom> zooms;
    if (!on(settings.eyeEnlarge) && !on(settings.symmetry))
        return zooms;
    // Eases out towards 0.095: half strength already gives about 0.054.
    const double base = 0.095 * (1 - std::pow(1 - double(settings.eyeEnlarge), 1.2));
    const double s = settings.symmetry;
    for (const PortraitFaceGeometry &face : faces) {
        const double hl = std::max(face.leftEyeTop.y() - face.leftEyeBottom.y(), 2.0);
        const double hr = std::max(face.rightEyeTop.y() - face.rightEyeBottom.y(), 2.0);
        const double hMax = std::max(hl, hr);
        // Openings of 20 and 25 give 0.28 * 5 / 25 = 0.056, which the cap holds at 0.055 before
        // the strength is applied. The floor of 2 on both heights keeps the division valid for
        // closed eyes.
        const double extraL = hr > hl ? s * std::min(0.28 * (hr - hl) / hMax, 0.055) : 0;
        const double extraR = hl > hr ? s * std::min(0.28 * (hl - hr) / hMax, 0.055) : 0;
        const double sl = base + extraL;
        const double sr = base + extraR;
        if (sl <= 0.002 && sr <= 0.002)
            continue;
        // The symmetry pushes run before the zoom and have moved the eyes by then, so the zoom
        // centres are shifted the same way: down on the higher side, up on the lower.
        const double lift
            = clampSigned((face.leftEyeCenter.y() - face.rightEyeCenter.y()) / 2, 0.048 * face.faceWidth) * s;
        const double eyeSpan = std::max(QLineF(face.leftEyeCenter, face.rightEyeCenter).length(), 14.0);
        EyeZoom zoom;
        zoom.leftCenter = QPointF(face.leftEyeCenter.x(), face.leftEyeCenter.y() - lift);
        zoom.rightCenter = QPointF(face.rightEyeCenter.x(), face.rightEyeCenter.y() + lift);
        zoom.radius = std::max(0.44 * eyeSpan, 14.0);
        zoom.scales = {sl, sl, sr, sr};
        zooms.push_back(zoom);
    }
    return zooms;
}

// Answers where an output pixel is read from, so the delta is subtracted: to move content right,
// read further left. The weight falls smoothly to zero at the radius; halfway out t is 0.75 and
// the weight 0.5625.
QPointF PortraitRetouchService::pushSource(const PushPass &pass, QPointF p)
{
    QPointF shift(0, 0);
    for (size_t k = 0; k < 4; ++k) {
        const QPointF v = p - pass.pushes[k].start;
        const double t = std::clamp(1 - QPointF::dotProduct(v, v) * pass.invR2[k], 0.0, 1.0);
        shift += t * t * pass.pushes[k].delta;
    }
    return p - shift;
}

// Reads from a point nearer the eye's centre, which magnifies the eye. Close to the centre a scale
// of 0.095 makes a pixel 10 away read from about 9.05; the weight fades to zero at the radius, so
// no seam shows. The radius must not be zero.
QPointF PortraitRetouchService::zoomSource(const EyeZoom &zoom, QPointF p)
{
    QPointF shift(0, 0);
    const double inverse = 1 / zoom.radius;
    const auto eye = [&](QPointF centre, double sx, double sy) {
        const QPointF d = p - centre;
        const double rho2 = (d.x() * inverse) * (d.x() * inverse) + (d.y() * inverse) * (d.y() * inverse);
        if (rho2 < 1) {
            const double w = (1 - rho2) * (1 - rho2);
            shift += QPointF(d.x() * sx, d.y() * sy) * w;
        }
    };
    eye(zoom.leftCenter, zoom.scales[0], zoom.scales[1]);
    eye(zoom.rightCenter, zoom.scales[2], zoom.scales[3]);
    return p - shift;
}

// Pushes run first and zooms second, which eyeZooms counts on for its centres. A kernel that is
// absent just leaves out its step.
ImageRecipe PortraitRetouchService::applyVectorLiquifyReshape(const ImageRecipe &image,
    const std::vector<PortraitFaceGeometry> &faces, const PortraitRetouchSettings &settings, const QRectF &extent)
{
    ImageRecipe current = image;
    if (faces.empty())
        return current;
    if (kernelPresent(Kernel::liquifyPushQuad)) {
        for (const PushPass &pass : pushPasses(liquifyVectors(faces, settings)))
            current = current.clampedToExtent()
                          .warped(extent, int(std::ceil(pass.margin)) + 1,
                              [pass](QPointF p) { return pushSource(pass, p); })
                          .cropped(extent);
    }
    if (kernelPresent(Kernel::dualEyeZoom)) {
        for (const EyeZoom &zoom : eyeZooms(faces, settings))
            current = current.clampedToExtent()
                          .warped(extent, int(std::ceil(zoom.radius)) + 1,
                              [zoom](QPointF p) { return zoomSource(zoom, p); })
                          .cropped(extent);
    }
    return current;
}

// --- The whole render

ImageRecipe PortraitRetouchService::render(const ImageRecipe &base, const PortraitMasks &masks,
    const PortraitRetouchSettings &settings, bool strictSkin, double referenceScale)
{
    const QRectF e = masks.extent;
    ImageRecipe image = base.cropped(e);

    // 1. Skin
    std::optional<SmoothedSkinPack> pack;
    if (strictSkin) {
        image = renderNaturalSkin(image, masks, settings, e, referenceScale);
    } else {
        // In the full path whiten and rosy act here through the table and again in stages 2 and 3.
        // The strict path skips the table, so atmosphere has no effect there.
        if (on(settings.atmosphere) || on(settings.whiten) || on(settings.rosy))
            image = applyGlobalAtmosphereAndSkinLUT(image, settings.atmosphere, settings.whiten, settings.rosy, e);
        if (on(settings.smooth) || on(settings.darkCircle) || on(settings.shine))
            pack = makeSkinPaddedSmoothedBase(image, masks, settings.smooth, e, referenceScale);
        if (on(settings.smooth) && pack) {
            const Stage stage = fullSmoothingStage(settings.smooth);
            ImageRecipe q = dissolve(image, pack->smoothedBase, float(stage.mix), e);
            const ImageRecipe sharp
                = q.sharpenLuminance(float(stage.sharpness), float(std::max(referenceScale, 0.0025 * masks.faceWidth)))
                      .cropped(e);
            q = blend(sharp, q, pack->detailMask, e);
            image = blend(q, image, scaled(masks.facialSkin, float(stage.opacity), e), e);
        }
        if (on(settings.darkCircle)) {
            const Stage stage = fullDarkCircleStage(settings.darkCircle);
            // Mixing in the wide blur evens out the darker patch before the curve lifts it.
            const ImageRecipe lifted = pack ? dissolve(image, pack->wideBlur, float(stage.mix), e) : image;
            image = toned(lifted, image, multiplyMask(masks.underEye, masks.facialSkin, e), stage, e);
        }
    }

    // 2. Skin brightening, both paths
    if (on(settings.whiten))
        image = toned(image, image, masks.skin, whitenStage(settings.whiten, strictSkin), e);

    // 3. Rosy and shine of the full path
    if (!strictSkin && on(settings.rosy)) {
        const float v = settings.rosy;
        const Stage warmStage = fullRosyWarmStage(v);
        const ImageRecipe warm = blend(matrix(image, warmStage.gains, warmStage.bias).cropped(e), image,
            scaled(masks.skin, float(warmStage.opacity), e), e);
        // Soft light with a pink constant tints the cheeks but keeps their shading. The result
        // goes over warm, not over image, so that the warm tone remains outside the blush.
        const ImageRecipe soft = ImageRecipe::softLight(srgbConstant(0.94, 0.42, 0.48).cropped(e), warm).cropped(e);
        const Stage blush = fullRosyBlushStage(v);
        image = blend(matrix(soft, blush.gains, blush.bias).cropped(e), warm,
            scaled(multiplyMask(masks.cheeksBlush, masks.facialSkin, e), float(blush.opacity), e), e);
    }
    if (!strictSkin && on(settings.shine)) {
        const Stage stage = fullShineStage(settings.shine);
        // The spots are found in the current image, while the replacement comes from the smoothed
        // base, so a highlight gives way to even skin.
        const ImageRecipe spots = makeSpecularShineMask(image, masks.facialSkin, e);
        const ImageRecipe source = pack ? pack->smoothedBase : image;
        // Inside this block the local name hides the helper function toned.
        const ImageRecipe toned = source.highlightShadow(float(stage.mix), 0).cropped(e);
        image = blend(
            matrix(toned, stage.gains, stage.bias).cropped(e), image, scaled(spots, float(stage.opacity), e), e);
    }

    // 4. Contour
    if (on(settings.contour)) {
        const ImageRecipe lit = toned(image, image, multiplyMask(masks.highlightZone, masks.facialSkin, e),
            contourHighlightStage(settings.contour, strictSkin), e);
        // Shadows go over the lit image, so both effects remain where the two zones overlap.
        image = toned(lit, lit, multiplyMask(masks.shadowZone, masks.facialSkin, e),
            contourShadowStage(settings.contour, strictSkin), e);
    }

    // 5. Eyes
    if (on(settings.eyeBrighten)) {
        const Stage stage = eyeStage(settings.eyeBrighten, strictSkin, masks.faceWidth, referenceScale);
        const ImageRecipe graded = matrix(curve(image, stage.curve).cropped(e), stage.gains, stage.bias).cropped(e);
        const ImageRecipe sharp = graded.sharpenLuminance(float(stage.sharpness), float(stage.radius)).cropped(e);
        image = blend(sharp, image, scaled(masks.eyesDetail, float(stage.opacity), e), e);
    }

    // 6. Teeth
    if (on(settings.teethWhiten)) {
        const Stage stage = teethStage(settings.teethWhiten);
        const ImageRecipe curved = curve(image, stage.curve).cropped(e);
        // The arguments are saturation, brightness and contrast; 0 and 1 leave the last two
        // unchanged. Colour is drained before the matrix so that its blue shift is not weakened.
        const ImageRecipe pale = curved.colorControls(float(stage.saturation), 0, 1).cropped(e);
        image = blend(
            matrix(pale, stage.gains, stage.bias).cropped(e), image, scaled(masks.teeth, float(stage.opacity), e), e);
    }

    // 7. Lips
    if (on(settings.lipTint)) {
        const Stage stage = lipStage(settings.lipTint, settings.lipShade);
        const auto tint = PortraitLipShades::colors(settings.lipShade).tint;
        // The tint and the grading both start from the untouched image and are then mixed, 52
        // percent graded, before the curve is applied to the mixture.
        const ImageRecipe soft
            = ImageRecipe::softLight(srgbConstant(tint[0], tint[1], tint[2]).cropped(e), image).cropped(e);
        const ImageRecipe graded = matrix(image, stage.gains, stage.bias).cropped(e);
        const ImageRecipe mixed = dissolve(soft, graded, float(stage.mix), e);
        image = blend(curve(mixed, stage.curve).cropped(e), image, scaled(masks.lips, float(stage.opacity), e), e);
    }

    // 8. Reshape
    if (settings.hasReshape() && !masks.faces.empty())
        image = applyVectorLiquifyReshape(image, masks.faces, settings, e);

    // 9. Background blur
    if (on(settings.backgroundBlur) && masks.personForeground) {
        const Stage stage = backgroundBlurStage(settings.backgroundBlur, e);
        // Extending the edge pixels outwards first keeps the blur from fading along the border.
        ImageRecipe blurred = image.clampedToExtent().gaussianBlurred(stage.radius).cropped(e);
        blurred = blurred.colorControls(float(stage.saturation), 0, float(stage.contrast)).cropped(e);
        image = blend(image, blurred, *masks.personForeground, e);
    }

    return image.cropped(e);
}
