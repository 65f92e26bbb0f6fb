/*
 * Builds greyscale masks for skin, facial skin and teeth from an RGBA buffer and a set of region
 * images. The region images are first drawn to the buffer's size, so one pixel index serves them
 * all. One pass then averages the colour of clearly facial pixels, and a second scores each pixel
 * by its distance from that average. The second pass depends on the first for its tolerances and
 * brightness limits.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

#include <algorithm>
#include <cmath>

#include "platform/image/DeviceGrayRaster.h"

namespace {

QImage greyImage(const std::vector<std::uint8_t> &bytes, int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    // Copied row by row because QImage pads its lines to a multiple of four bytes: a row 5 pixels
    // wide occupies 8. The buffer must hold at least width times height bytes.
    for (int row = 0; row < height; ++row)
        std::copy_n(bytes.begin() + long(row) * width, width, image.scanLine(row));
    return image;
}

std::uint8_t toByte(double value)
{
    return std::uint8_t(std::clamp(std::lround(255 * value), 0L, 255L));
}

} // namespace

// For a valid size the fallback has one byte per pixel, all zero, so a null or undrawable region
// image simply contributes nothing. A size below 1 gives an empty vector.
std::vector<std::uint8_t> PortraitRetouchService::grayBytes(const QImage &image, int width, int height)
{
    if (width < 1 || height < 1)
        return {};
    if (!image.isNull()) {
        if (auto drawn = DeviceGrayRaster::draw(image, QSize(width, height)))
            return std::move(*drawn);
    }
    return std::vector<std::uint8_t>(size_t(width) * size_t(height), 0);
}

PortraitRetouchService::AdaptiveMaskOutput PortraitRetouchService::buildAdaptiveSkinAndTeethMasks(
    const std::vector<std::uint8_t> &rgba, int width, int height, const QImage &faceEnvelope, const QImage &coreFace,
    const QImage &neckEnvelope, const QImage &featureCutout, const QImage &innerMouth, bool strictSkin)
{
    AdaptiveMaskOutput output;
    output.meanSkinColor = RecipeColor {0.82, 0.68, 0.60, 1};
    if (width < 1 || height < 1 || rgba.size() < 4 * size_t(width) * size_t(height))
        return output;
    const size_t count = size_t(width) * size_t(height);
    const std::vector<std::uint8_t> E = grayBytes(faceEnvelope, width, height);
    const std::vector<std::uint8_t> C = grayBytes(coreFace, width, height);
    const std::vector<std::uint8_t> N = grayBytes(neckEnvelope, width, height);
    const std::vector<std::uint8_t> F = grayBytes(featureCutout, width, height);
    const std::vector<std::uint8_t> M = grayBytes(innerMouth, width, height);

    struct Ycc
    {
        double r, g, b, y, cb, cr;
    };
    // Full-range YCbCr as used by JPEG, where a neutral grey has cb and cr of 128. The buffer is
    // read as tightly packed R, G, B and a fourth byte that is ignored.
    const auto ycc = [&rgba](size_t i) {
        const double r = rgba[4 * i];
        const double g = rgba[4 * i + 1];
        const double b = rgba[4 * i + 2];
        return Ycc {r, g, b, 0.299 * r + 0.587 * g + 0.114 * b, 128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
            128 + 0.5 * r - 0.418688 * g - 0.081312 * b};
    };

    // Pass 1: the skin well inside the faces, away from the features, neither black nor blown out.
    double sumCb = 0, sumCr = 0, sumY = 0, sumCb2 = 0, sumCr2 = 0, sumR = 0, sumG = 0, sumB = 0;
    long references = 0;
    for (size_t i = 0; i < count; ++i) {
        if (C[i] <= 128 || F[i] > 63)
            continue;
        const Ycc p = ycc(i);
        if (!(p.y > 36 && p.y < 245))
            continue;
        sumCb += p.cb;
        sumCr += p.cr;
        sumY += p.y;
        sumCb2 += p.cb * p.cb;
        sumCr2 += p.cr * p.cr;
        sumR += p.r;
        sumG += p.g;
        sumB += p.b;
        ++references;
    }
    // These stand in when 20 or fewer pixels qualify. They give tolerances of 2.35 * 12 = 28.2 and
    // 2.35 * 13 = 30.55, and the output keeps its preset mean colour.
    double meanCb = 108, meanCr = 150, meanY = 165, varCb = 144, varCr = 169;
    if (references > 20) {
        const double n = double(references);
        meanCb = sumCb / n;
        meanCr = sumCr / n;
        meanY = sumY / n;
        // Rounding can push the variance of an even colour slightly below zero, which would turn
        // the square root below into NaN.
        varCb = std::max(0.0, sumCb2 / n - meanCb * meanCb);
        varCr = std::max(0.0, sumCr2 / n - meanCr * meanCr);
        output.meanSkinColor = RecipeColor {sumR / n / 255, sumG / n / 255, sumB / n / 255, 1};
    }
    const double cbTol = std::clamp(2.35 * std::sqrt(varCb), 19.0, 38.0);
    const double crTol = std::clamp(2.35 * std::sqrt(varCr), 21.0, 38.0);
    const double lumaFloor = std::max(0.3 * meanY, 24.0);
    const double teethLuma = std::max(0.55 * meanY, 82.0);

    // Pass 2: teeth, then skin of the faces and necks.
    std::vector<std::uint8_t> skin(count, 0), facialSkin(count, 0), teeth(count, 0);
    long covered = 0;
    for (size_t i = 0; i < count; ++i) {
        const Ycc p = ycc(i);
        // Runs before the feature cutout is tested, so teeth are found even where the cutout bars
        // skin. With luma 104 and cr 138 both ramps give 0.5, and the mask gets 0.25, or 64.
        if (M[i] > 80 && p.y > teethLuma && p.cr < 147 && p.r - p.g < 44) {
            const double a = std::clamp((147 - p.cr) / 18, 0.0, 1.0);
            const double b = std::clamp((p.y - 78) / 52, 0.0, 1.0);
            teeth[i] = toByte(a * b);
        }

        if (F[i] > 219 || (E[i] == 0 && N[i] == 0))
            continue;
        const double dCb = (p.cb - meanCb) / cbTol;
        const double dCr = (p.cr - meanCr) / crTol;
        const double dY = (p.y - meanY) / 95;
        // Brightness weighs little: 95 levels off the mean add just 0.22. The score S is full up
        // to a D of about 0.79 and reaches zero at 2.875.
        const double D = dCb * dCb + dCr * dCr + 0.22 * dY * dY;
        const double S = std::clamp(1.38 - 0.48 * D, 0.0, 1.0);
        const double L = std::clamp((p.y - lumaFloor) / 26, 0.0, 1.0);
        const double P = S * L;
        const double K = 1 - F[i] / 255.0;
        double W = 0;
        if (E[i] != 0) {
            // Unless strictSkin is set, core face pixels get at least 0.9 * L whatever their hue,
            // still scaled by the envelope and the cutout.
            const double boost = C[i] > 128 && !strictSkin ? 0.9 * L : 0;
            W = (E[i] / 255.0) * std::max(P, boost) * K;
        }
        double value = W;
        // Neck pixels must also pass fixed colour limits. Taking the maximum keeps an overlap of
        // face and neck from adding up.
        if (N[i] > 0 && p.r > p.g && p.cr >= 132 && p.cr <= 178 && p.cb >= 80 && p.cb <= 134 && D < 1.15)
            value = std::max(W, (N[i] / 255.0) * P * 0.92 * K);
        if (value > 0.05) {
            facialSkin[i] = toByte(W);
            skin[i] = toByte(value);
            // Counts pixels of about 0.4 and more. The share is taken of the whole image, not of
            // the face region.
            if (std::lround(255 * value) >= 101)
                ++covered;
        }
    }

    output.skin = greyImage(skin, width, height);
    output.facialSkin = greyImage(facialSkin, width, height);
    output.teeth = greyImage(teeth, width, height);
    output.skinCoverage = double(covered) / double(count);
    return output;
}
