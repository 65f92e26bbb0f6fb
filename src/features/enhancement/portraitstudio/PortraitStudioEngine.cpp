/*
 * Turns a photo into per-face measurements, then turns those into suggested slider values. analyze
 * shrinks the photo to a reference image, finds and ranks faces, fetches the person mask and hands
 * all three to assembleAnalysis, which builds masks, geometry, blocked controls and metrics for
 * one face at a time. Masks, geometry and support areas are in reference-image pixels, so they
 * only make sense beside the referenceSize stored with them. recommendedEdits and
 * recommendedGlobal later read that finished analysis without touching the full photo. The
 * functions pass everything through arguments and return values, and failures leave as
 * ProcessingError.
 */
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "platform/image/ImageRenderContext.h"

namespace PortraitStudioEngine {

namespace {

// Weighted brightness from 0 to 1; green dominates, so pure green gives 0.587 and pure blue 0.114.
double luma(QRgb c)
{
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255;
}

// `image` over `box`, scaled bilinearly to side x side; the origin lands on the nearest pixel.
ImageRecipe sampledCrop(const ImageRecipe &image, const QRectF &box, int side)
{
    // Each axis has its own factor, so a box that is not square is stretched to fill the square.
    // The box must have a nonzero width and height.
    return image.cropped(box).scaled(side / box.width(), side / box.height());
}

} // namespace

// Shrinks only: 4000 x 3000 with a longest edge of 1000 gives 1000 x 750, while a smaller image
// keeps its size but is still redrawn into the common pixel format. A null image or a failed
// allocation throws unableToWrite.
QImage resized(const QImage &image, int longestEdge)
{
    if (image.isNull())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const double scale = std::min(double(longestEdge) / std::max(image.width(), image.height()), 1.0);
    // The floor of 1 keeps very thin images valid: 10000 x 2 at scale 0.1 would otherwise round to
    // a height of 0.
    const QSize size(
        std::max(1, int(std::lround(image.width() * scale))), std::max(1, int(std::lround(image.height() * scale))));
    QImage bitmap(size, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    bitmap.setColorSpace(ImageRenderContext::shared().workingColorSpace());
    // A new QImage holds uninitialized memory, and the painter blends over it, so transparent
    // source areas would show garbage without this fill.
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    painter.end();
    return bitmap;
}

// Filtering comes before the cut to maximumFaces, so a large face without landmarks cannot take a
// slot from a usable one. Largest area comes first, and the stable sort leaves equal areas in
// detector order; the resulting position becomes the face's id.
std::vector<VisionFaceObservation> keptFaces(const std::vector<VisionFaceObservation> &observations)
{
    std::vector<VisionFaceObservation> kept;
    std::copy_if(observations.begin(), observations.end(), std::back_inserter(kept),
        [](const VisionFaceObservation &o) { return o.landmarks.has_value(); });
    std::stable_sort(kept.begin(), kept.end(), [](const VisionFaceObservation &a, const VisionFaceObservation &b) {
        return a.boundingBox.width() * a.boundingBox.height() > b.boundingBox.width() * b.boundingBox.height();
    });
    if (kept.size() > std::size_t(maximumFaces))
        kept.resize(maximumFaces);
    return kept;
}

// A supplied landmark source replaces the built-in detector. Both see the reduced reference image,
// so their results share its coordinates.
PortraitStudioAnalysis analyze(const QImage &image, const LandmarkSource &landmarks)
{
    const QImage reference = resized(image, referenceEdge);
    const std::vector<VisionFaceObservation> found
        = landmarks ? landmarks(reference) : PortraitRetouchService::detectFaceLandmarks(reference, true);
    const std::vector<VisionFaceObservation> kept = keptFaces(found);
    // Checked before the person mask is requested, so a photo with no usable face fails without
    // that work.
    if (kept.empty())
        throw ProcessingError::invalidOperation(
            PortraitStudioText::text(QStringLiteral("portrait.error.landmarksNotFound")));
    const std::optional<ImageRecipe> foreground
        = PortraitRetouchService::personMask(reference, QSizeF(reference.size()));
    return assembleAnalysis(reference, kept, foreground);
}

PortraitStudioAnalysis assembleAnalysis(const QImage &reference, const std::vector<VisionFaceObservation> &observations,
    const std::optional<ImageRecipe> &foreground)
{
    PortraitStudioAnalysis analysis;
    analysis.referenceImage = reference;
    analysis.referenceSize = QSizeF(reference.size());
    analysis.foreground = foreground;
    const ImageRecipe source = ImageRecipe::image(reference);
    for (std::size_t i = 0; i < observations.size(); ++i) {
        const VisionFaceObservation &o = observations[i];
        PortraitStudioFace face;
        face.id = int(i);
        // Passing a single observation keeps the masks of one person apart from the others, and
        // lets measure take the first mask face as the right one. Masks and geometry must be
        // filled in first, because the blocked controls, metrics and support area below are
        // computed from them.
        face.masks = PortraitRetouchService::analyze(reference, std::vector {o}, foreground, false, true);
        face.geometry = PortraitStudioGeometry(o, analysis.referenceSize);
        face.unavailableControls = unavailableControls(
            face.geometry, face.masks.skinCoverage, teethCoverage(face.masks, analysis.referenceSize));
        face.normalizedBounds = normalizedBounds(o.boundingBox);
        face.metrics = measure(source, face.masks);
        face.retouchSupport = retouchSupport(face.masks, analysis.referenceSize);
        analysis.faces.push_back(std::move(face));
    }
    return analysis;
}

// Finds the rectangle in reference pixels that encloses whatever the ten listed masks touch. It
// scans them on a coarse grid of at most 256 cells along the longer side, and returns an empty
// rectangle when nothing is covered.
QRectF retouchSupport(const PortraitMasks &masks, QSizeF referenceSize)
{
    const double q = std::min(256 / std::max(referenceSize.width(), referenceSize.height()), 1.0);
    // Rounding up keeps a partial last column or row inside the grid.
    const QRect grid(0, 0, int(std::ceil(referenceSize.width() * q)), int(std::ceil(referenceSize.height() * q)));
    QRect found;
    for (const ImageRecipe *mask :
        {&masks.skin, &masks.facialSkin, &masks.midfaceFoldZone, &masks.underEye, &masks.eyesDetail, &masks.lips,
            &masks.teeth, &masks.cheeksBlush, &masks.highlightZone, &masks.shadowZone}) {
        // Plane rows run from the top while mask coordinates run upwards, so the row is flipped:
        // row 0 of a 192-row grid becomes y 191. Only the first channel of each cell is tested,
        // and even a very faint value counts.
        const ImageRecipe::Plane plane = mask->scaled(q, q).render(grid);
        const auto channels = std::size_t(plane.channels);
        for (int r = 0; r < grid.height(); ++r)
            for (int c = 0; c < grid.width(); ++c)
                if (plane.values[(std::size_t(r) * std::size_t(grid.width()) + std::size_t(c)) * channels] > 1e-5f)
                    found |= QRect(c, grid.height() - 1 - r, 1, 1);
    }
    if (found.isEmpty())
        return {};
    // Two spare cells on each side make up for the coarse grid. At q = 0.125 a single cell at (10,
    // 20) grows to (8, 18, 5 x 5) and returns as (64, 144, 40 x 40). The result is not clipped, so
    // it can reach past the image edge.
    const QRectF cells = QRectF(found).adjusted(-2, -2, 2, 2);
    return QRectF(cells.x() / q, cells.y() / q, cells.width() / q, cells.height() / q);
}

// Converts to a y-down box: one spanning y 0.6 to 0.9 gets its top at 0.1 and keeps its height of
// 0.3.
QRectF normalizedBounds(const QRectF &box)
{
    // The detector's QRectF is y-up: its top() is the minimum y.
    return QRectF(box.left(), 1 - box.bottom(), box.width(), box.height());
}

// The result is a sum over a 128 x 128 thumbnail, from 0 to 16384 fully covered pixels, not a
// fraction. The fixed thumbnail makes it comparable between photo sizes.
double teethCoverage(const PortraitMasks &masks, QSizeF referenceSize)
{
    const QImage thumb = masks.teeth.scaled(128 / referenceSize.width(), 128 / referenceSize.height())
                             .renderMask(QRect(0, 0, 128, 128));
    double sum = 0;
    for (int y = 0; y < thumb.height(); ++y) {
        const uchar *row = thumb.constScanLine(y);
        for (int x = 0; x < thumb.width(); ++x)
            sum += row[x] / 255.0;
    }
    return sum;
}

// Rules only ever add to the set, so their order does not matter and a control named by several
// rules appears once.
std::set<PortraitControl> unavailableControls(
    const PortraitStudioGeometry &g, double skinCoverage, double teethCoverage)
{
    using C = PortraitControl;
    std::set<C> out;
    auto add = [&](std::initializer_list<C> controls) { out.insert(controls.begin(), controls.end()); };
    if (g.noseCrest.size() < 2)
        add({C::noseBridge, C::noseTip});
    if (g.leftBrow.size() < 3 || g.rightBrow.size() < 3)
        add({C::browArch, C::browVertical, C::browThickness, C::browDistance, C::browTilt, C::forehead});
    if (g.lips.size() <= 5)
        add({C::lipWidth, C::upperLip, C::lowerLip, C::mouthVertical, C::smile, C::lipTint});
    // A short inner contour blocks just the two lip-shape controls; mouth width, position, smile
    // and tint depend on the outer contour above.
    if (g.innerLips.size() <= 2)
        add({C::upperLip, C::lowerLip});
    // Half of one fully covered thumbnail pixel is enough to keep whitening available.
    if (teethCoverage < 0.5)
        add({C::teethWhiten});
    // With low shape confidence everything outside this list is blocked, so a control newly added
    // to allCases is blocked here until it is listed. Being listed does not restore a control that
    // another rule removed.
    if (g.shapeConfidence <= 0.03) {
        static const std::set<C> kept {C::smooth, C::whiten, C::rosy, C::darkCircle, C::shine, C::contour,
            C::eyeBrighten, C::teethWhiten, C::lipTint, C::atmosphere, C::backgroundBlur};
        for (C control : PortraitControls::allCases())
            if (!kept.contains(control))
                out.insert(control);
    }
    if (skinCoverage <= 0.0005)
        add({C::smooth, C::whiten, C::rosy, C::darkCircle, C::shine, C::contour});
    return out;
}

// Samples the photo and two masks over the same box into 96 x 96 grids, so one index means the
// same spot in all three. The metrics therefore do not depend on how large the face is in the
// photo.
PortraitStudioMetrics measure(const ImageRecipe &image, const PortraitMasks &masks)
{
    QRectF box;
    if (!masks.faces.empty()) {
        const PortraitFaceGeometry &g = masks.faces.front();
        // The origin uses the face's own width and the size the masks' width, as the retouch engine measures them.
        box = QRectF(g.faceCenter - 0.55 * QPointF(g.faceWidth, g.faceHeight),
            QSizeF(1.1 * masks.faceWidth, 1.1 * g.faceHeight));
    } else {
        box = QRectF(0, 0, 1.1 * masks.faceWidth, 1.1 * masks.faceWidth);
    }
    box = box.intersected(image.extent());
    // Faces outside the image, or with almost no overlap, get default metrics. This also keeps the
    // divisions by the box size below away from zero.
    if (!(box.width() > 1 && box.height() > 1))
        return {};

    constexpr int side = 96;
    // Scaling moves the crop's origin too, so the window must follow it: a box starting at 300 and
    // 200 wide starts at 300 * 96 / 200 = 144.
    const QRect bounds(int(std::lround(box.left() * side / box.width())),
        int(std::lround(box.top() * side / box.height())), side, side);
    const QImage pixels = sampledCrop(image, box, side).renderImage(bounds).convertToFormat(QImage::Format_ARGB32);
    const QImage skin = sampledCrop(masks.facialSkin, box, side).renderMask(bounds);
    const QImage underEye = sampledCrop(masks.underEye, box, side).renderMask(bounds);

    std::vector<double> lumas(side * side), saturations(side * side);
    std::vector<bool> isSkin(side * side);
    double lumaSum = 0, saturationSum = 0, textureSum = 0, underEyeSum = 0;
    int skinCount = 0, pairCount = 0, underEyeCount = 0;
    for (int y = 0; y < side; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        const uchar *s = skin.constScanLine(y);
        const uchar *u = underEye.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            const int i = y * side + x;
            const QRgb c = row[x];
            const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
            lumas[i] = luma(c);
            // Spread of the channels relative to the strongest: (200, 150, 120) gives 80 / 200 =
            // 0.4. Black would divide by zero and counts as 0.
            saturations[i] = high > 0 ? double(high - low) / high : 0;
            isSkin[i] = s[x] > 160;
            if (isSkin[i]) {
                ++skinCount;
                lumaSum += lumas[i];
                saturationSum += saturations[i];
                // Texture is the mean brightness step between horizontal neighbours that are both
                // skin. The x test stops the first pixel of a row from pairing with the end of the
                // previous row.
                if (x > 0 && isSkin[i - 1]) {
                    textureSum += std::abs(lumas[i] - lumas[i - 1]);
                    ++pairCount;
                }
            }
            // The skin limit is looser here than the 160 used above, so softly masked skin around
            // the eyes still counts.
            if (u[x] > 128 && s[x] > 64) {
                underEyeSum += lumas[i];
                ++underEyeCount;
            }
        }
    }
    PortraitStudioMetrics m;
    // Ten or fewer skin pixels are too few for a mean, so a middle brightness stands in.
    const double luminance = skinCount > 10 ? lumaSum / skinCount : 0.5;
    const double meanSaturation = saturationSum / std::max(skinCount, 1);
    // The fixed margin decides below a luminance of 0.5 and the ratio above it: 0.4 gives 0.5, and
    // 0.7 gives 0.84.
    const double threshold = std::max(luminance + 0.1, 1.2 * luminance);
    int highlights = 0;
    // Needs a second pass because both limits come from the finished means. A highlight must be
    // brighter than the skin and also paler than it.
    for (int i = 0; i < side * side; ++i)
        if (isSkin[i] && lumas[i] > threshold && saturations[i] < 0.9 * meanSaturation)
            ++highlights;
    m.luminance = float(luminance);
    m.texture = pairCount > 0 ? float(textureSum / pairCount) : 0;
    m.highlightFraction = skinCount > 0 ? float(double(highlights) / skinCount) : 0;
    // The -1 marks too few samples; it and under-eye areas brighter than the skin both end as 0.
    // Skin at 0.6 with under-eyes at 0.52 gives 0.08.
    const double underEyeDifference = underEyeCount > 10 ? luminance - underEyeSum / underEyeCount : -1;
    m.underEyeDifference = underEyeDifference >= 0 ? float(underEyeDifference) : 0;
    m.saturation = float(meanSaturation);
    return m;
}

PortraitFaceEdit recommendedEdit(const PortraitStudioFace &face, PortraitStyle style)
{
    using C = PortraitControl;
    const double t = face.metrics.texture, h = face.metrics.highlightFraction;
    const double u = face.metrics.underEyeDifference, s = face.metrics.saturation;
    PortraitFaceEdit edit;
    auto set = [&](C control, double value) { edit.set(float(value), control, PortraitSide::both); };
    // Rougher skin gets more smoothing: a texture of 0.02 gives 0.66.
    const double smooth = std::clamp(7 * t + 0.52, 0.44, 0.78);
    // Differences up to 0.015 are ignored; 0.08 gives 0.325.
    const double dark = u - 0.015 < 0 ? 0 : std::min(5 * (u - 0.015), 0.62);
    const double shine = std::clamp(4 * h, 0.0, 0.72);
    set(C::smooth, smooth);
    set(C::darkCircle, dark);
    set(C::shine, shine);
    set(C::eyeBrighten, 0.22);
    set(C::teethWhiten, 0.28);
    set(C::whiten, 0);
    // Styles overwrite the baseline set above, and what a style leaves alone keeps its measured
    // value.
    switch (style) {
    case PortraitStyle::natural:
        break;
    // Builds on the measured values but stays in its own range: a smooth of 0.66 becomes 0.94 and
    // is capped at 0.92.
    case PortraitStyle::soft:
        set(C::smooth, std::clamp(smooth + 0.28, 0.7, 0.92));
        set(C::whiten, 0.24);
        set(C::darkCircle, std::clamp(1.25 * dark, 0.0, 0.72));
        set(C::shine, std::clamp(1.2 * shine, 0.0, 0.78));
        set(C::eyeBrighten, 0.12);
        break;
    case PortraitStyle::clear:
        set(C::smooth, std::clamp(0.75 * smooth, 0.28, 0.54));
        set(C::whiten, 0.52);
        set(C::eyeBrighten, 0.5);
        set(C::teethWhiten, 0.4);
        break;
    // Less saturated skin gets more rosiness: a saturation of 0.4 gives 0.668.
    case PortraitStyle::vitality:
        set(C::whiten, 0.12);
        set(C::rosy, std::clamp(0.78 - 0.28 * s, 0.48, 0.72));
        set(C::lipTint, 0.3);
        set(C::eyeBrighten, 0.34);
        edit.lipShade = QStringLiteral("coral");
        break;
    case PortraitStyle::studio:
        set(C::smooth, std::clamp(0.65 * smooth, 0.25, 0.48));
        set(C::contour, std::clamp(0.85 - 0.25 * h, 0.65, 0.85));
        set(C::eyeBrighten, 0.42);
        set(C::lipTint, 0.1);
        break;
    }
    // Must come after the style, which may have raised a control this face cannot use. Only values
    // are cleared; a lip shade stays named with its tint at 0.
    for (C control : face.unavailableControls)
        set(control, 0);
    return edit;
}

// Keeps the order of analysis.faces, so an edit and its face share an index.
std::vector<PortraitFaceEdit> recommendedEdits(const PortraitStudioAnalysis &analysis, PortraitStyle style)
{
    std::vector<PortraitFaceEdit> edits;
    for (const PortraitStudioFace &face : analysis.faces)
        edits.push_back(recommendedEdit(face, style));
    return edits;
}

// The style is ignored, so each style gets the same global edit. Only atmosphere is set, from the
// whole picture squeezed into 64 x 64 pixels.
PortraitFaceEdit recommendedGlobal(const PortraitStudioAnalysis &analysis, PortraitStyle)
{
    PortraitFaceEdit edit;
    const QImage thumb = ImageRecipe::image(analysis.referenceImage)
                             .scaled(64 / analysis.referenceSize.width(), 64 / analysis.referenceSize.height())
                             .renderImage(QRect(0, 0, 64, 64))
                             .convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int dark = 0;
    for (int y = 0; y < 64; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(thumb.constScanLine(y));
        for (int x = 0; x < 64; ++x) {
            const double l = luma(row[x]);
            sum += l;
            dark += l < 0.12;
        }
    }
    // Applies only when more than a quarter of the 4096 pixels are dark; exactly 1024 is not
    // enough. With 30% dark and a mean of 0.2 the result is 0.06 * 1.5 = 0.09, and a mean of 0.26
    // or more gives 0.
    const double atmosphere = double(dark) / 4096 > 0.25 ? std::clamp((0.26 - sum / 4096) * 1.5, 0.0, 0.2) : 0;
    edit.set(float(atmosphere), PortraitControl::atmosphere, PortraitSide::both);
    return edit;
}

} // namespace PortraitStudioEngine
