/*
 * Flattens a photographed page, applies its filter and turns it, with the pixel work done by
 * PageImageFilters and Qt. The three operations are independent and share no state, so they can be
 * called in whatever order the caller needs. A failed straightening is reported as an empty
 * optional, while a failed filter or turn hands back an image that already exists.
 */
#include "shared/scanner/DocumentPageTransformer.h"

#include <algorithm>

#include <QTransform>

#include "platform/vision/PageImageFilters.h"

namespace {

// One step of a chain: its result, or the image from before when the step gives nothing.
QImage step(const QImage &image, const QImage &result)
{
    return result.isNull() ? image : result;
}

} // namespace

std::optional<QImage> DocumentPageTransformer::transform(
    const QImage &image, const DocumentQuad &quad, std::optional<double> maximumDimension) const
{
    if (image.isNull())
        return std::nullopt;
    const double w = image.width();
    const double h = image.height();
    // Scales by stored pixels, not by device-independent size: in a 2000 x 3000 image the corner
    // (0.1, 0.2) becomes (200, 600).
    const auto pixels = [w, h](const QPointF &p) { return QPointF(p.x() * w, p.y() * h); };
    const QImage result = PageImageFilters::perspectiveCorrected(image,
        {pixels(quad.topLeft), pixels(quad.topRight), pixels(quad.bottomRight), pixels(quad.bottomLeft)},
        maximumDimension.value_or(0));
    if (result.isNull())
        return std::nullopt;
    return result;
}

QImage DocumentPageTransformer::applyFilter(DocumentFilterMode mode, const QImage &image) const
{
    if (mode == DocumentFilterMode::original || image.isNull())
        return image;
    QImage result;
    switch (mode) {
    case DocumentFilterMode::original:
        return image;
    case DocumentFilterMode::brighten:
        result = PageImageFilters::colorControls(image, 0.12, 1.03, 1);
        break;
    case DocumentFilterMode::enhanced:
        result = step(image, PageImageFilters::colorControls(image, 0.04, 1.3, 1.1));
        // Sharpening reads the previous result, so it still runs on the unfiltered image when the
        // colour step failed.
        result = step(result, PageImageFilters::unsharpMask(result, 0.8, 0.5));
        break;
    case DocumentFilterMode::blackAndWhite:
        result = step(image, PageImageFilters::photoEffectMono(image));
        result = step(result, PageImageFilters::colorControls(result, 0.08, 1.75, 1));
        break;
    case DocumentFilterMode::grayscale:
        result = step(image, PageImageFilters::photoEffectNoir(image));
        result = step(result, PageImageFilters::colorControls(result, 0, 1.15, 1));
        break;
    case DocumentFilterMode::shadowRemoval:
        result = PageImageFilters::dividedByBlur(image, shadowRemovalRadius(image.size()));
        break;
    }
    // Covers the modes with a single filter call; the two-step chains already fell back inside
    // step().
    return result.isNull() ? image : result;
}

QImage DocumentPageTransformer::rotateClockwise(const QImage &image) const
{
    QImage result = image.transformed(QTransform().rotate(90));
    if (result.isNull())
        return image;
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

double DocumentPageTransformer::shadowRemovalRadius(const QSize &size)
{
    // A shorter side of 2000 gives 70; 400 would give 14 and is raised to 18, and 4000 would give
    // 140 and is cut to 120.
    return std::min(std::max(std::min(size.width(), size.height()) * 0.035, 18.0), 120.0);
}
