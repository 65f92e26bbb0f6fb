/*
 * Builds the complete set of portrait masks for one photo. The photo is first limited in size,
 * then its faces are detected or taken from the caller, filtered, ordered by size and capped.
 * Hard-edged masks are drawn on a smaller canvas, and some of them go with the canvas pixels into
 * the adaptive skin and teeth step. Finally feather blurs the results and stretches them to the
 * working image, as recipes that a renderer evaluates later. Shapes and pixel rows must share one
 * canvas size and scale throughout, or the masks drift off the face.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"

namespace {

using Service = PortraitRetouchService;

// One 8-bit mask of the canvas, black at first, drawn in canvas coordinates (origin at the
// lower left, y upwards) with antialiased shapes of the non-zero winding rule.
class MaskCanvas final
{
public:
    // An image that can't be allocated leaves the painter inactive; fill then does nothing,
    // finished returns a null image, and feather turns that into an all-zero mask.
    explicit MaskCanvas(QSize size)
        : m_image(size, QImage::Format_Grayscale8)
    {
        if (m_image.isNull())
            return;
        m_image.fill(0);
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(Qt::NoPen);
        // Flips y, so on a canvas 100 high y = 100 lands on the top row. The mask rows thereby run
        // from the top, like the photo's rows in analyze.
        m_painter.setTransform(QTransform(1, 0, 0, -1, 0, size.height()));
    }

    void fill(QPainterPath path, bool white = true)
    {
        if (!m_painter.isActive() || path.isEmpty())
            return;
        // The default odd-even rule would leave holes where an outline crosses itself.
        path.setFillRule(Qt::WindingFill);
        // Black takes away what was drawn before, so the order of the calls matters.
        m_painter.fillPath(path, white ? Qt::white : Qt::black);
    }

    QImage finished()
    {
        // The painter has to end before the image is handed out; after that, fill has no further
        // effect.
        if (m_painter.isActive())
            m_painter.end();
        return m_image;
    }

private:
    QImage m_image;
    QPainter m_painter;
};

double area(const QRectF &box)
{
    return box.width() * box.height();
}

} // namespace

QSize PortraitRetouchService::analysisCanvasSize(QSize imageSize)
{
    const double longer = std::max(imageSize.width(), imageSize.height());
    // The scale is capped at 1, so small images are never enlarged. An image twice canvasSide long
    // is halved, and a very narrow one keeps at least one pixel per side.
    const double s = longer > 0 ? std::min(canvasSide / longer, 1.0) : 1.0;
    return QSize(
        std::max(1, int(std::lround(s * imageSize.width()))), std::max(1, int(std::lround(s * imageSize.height()))));
}

PortraitRetouchService::FeatherRadii PortraitRetouchService::featherRadii(
    double faceCanvasWidth, double canvasWidth, bool strictSkin)
{
    // Strict mode ties the radii to the face instead of the canvas and quarters several minimums.
    // For a face 200 wide on a canvas of 1000, the skin radius is 3.6 rather than 18.
    const double b = strictSkin ? faceCanvasWidth : canvasWidth;
    const double k = strictSkin ? 0.25 : 1;
    FeatherRadii r;
    r.skin = std::max(4 * k, 0.018 * b);
    r.facialSkin = std::max(3.2 * k, 0.014 * b);
    r.midfaceFoldZone = std::max(0.032 * b, 8.0);
    r.underEye = strictSkin ? std::max(0.028 * b, 4.5) : std::max(0.02 * b, 4.5);
    r.eyesDetail = std::max(1.8 * k, 0.005 * b);
    r.lips = std::max(1.8 * k, 0.006 * b);
    r.teeth = std::max(1.5 * k, 0.005 * b);
    r.cheeksBlush = std::max(0.045 * b, 11.0);
    r.highlightZone = std::max(0.022 * b, 5.5);
    r.shadowZone = std::max(0.026 * b, 6.5);
    return r;
}

// The radius is in canvas pixels because the blur runs before the scaling. The two axes scale
// separately, since rounding the canvas size can alter its proportions slightly; the crops cut the
// unbounded clamped image back to a finite extent.
ImageRecipe PortraitRetouchService::feather(const QImage &mask, QSizeF canvas, double blurRadius, QSizeF target)
{
    const QRectF targetRect(QPointF(0, 0), target);
    if (mask.isNull() || canvas.isEmpty())
        return ImageRecipe::constantMask(0).cropped(targetRect);
    // Clamped first, so a mask reaching the border stays white up to it.
    return ImageRecipe::mask(mask)
        .clampedToExtent()
        .gaussianBlurred(blurRadius)
        .cropped(QRectF(QPointF(0, 0), canvas))
        .scaled(target.width() / canvas.width(), target.height() / canvas.height())
        .cropped(targetRect);
}

// Throws when no face with landmarks remains. The extent and face geometry refer to the
// size-limited image, not necessarily to the one passed in.
PortraitMasks PortraitRetouchService::analyze(const QImage &image,
    const std::optional<std::vector<VisionFaceObservation>> &faces, const std::optional<ImageRecipe> &foreground,
    bool generateForeground, bool strictSkin)
{
    const QImage img = fitted(image).image;
    const QSizeF size(img.width(), img.height());

    // Detection runs only when the caller passes no list at all; an empty list counts as "no
    // faces" and ends in the exception below.
    std::vector<VisionFaceObservation> found = faces ? *faces : detectFaceLandmarks(img, false);
    // The code below dereferences the landmarks unchecked, so faces without them have to go first.
    std::erase_if(found, [](const VisionFaceObservation &face) { return !face.landmarks; });
    // Largest first, so that the cap drops the smallest faces and front() supplies the reference
    // width; equal areas keep their order.
    std::stable_sort(found.begin(), found.end(), [](const VisionFaceObservation &a, const VisionFaceObservation &b) {
        return area(a.boundingBox) > area(b.boundingBox);
    });
    if (found.empty() || img.isNull())
        throw ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("error.no-face-detected")));
    if (found.size() > size_t(maximumFaces))
        found.resize(maximumFaces);

    const QSize canvas = analysisCanvasSize(img.size());
    // The same factor as in analysisCanvasSize but without its rounding, for placing the shapes.
    const double s = std::min(double(canvasSide) / std::max(size.width(), size.height()), 1.0);

    // The photo on the canvas, rows from the top, four bytes a pixel.
    std::vector<std::uint8_t> rgba(4 * size_t(canvas.width()) * size_t(canvas.height()), 0);
    {
        QImage drawn(canvas, QImage::Format_RGBA8888_Premultiplied);
        if (!drawn.isNull()) {
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.drawImage(QPoint(0, 0),
                img.scaled(canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGBA8888_Premultiplied));
            painter.end();
            // Packs the rows without gaps, top row first. If the drawing image can't be allocated,
            // the buffer stays zero.
            for (int row = 0; row < canvas.height(); ++row)
                std::copy_n(
                    drawn.constScanLine(row), 4 * canvas.width(), rgba.begin() + long(row) * 4 * canvas.width());
        }
    }

    const auto polygon = [&](MaskCanvas &mask, const VisionFaceObservation &face,
                             const VisionFaceLandmarks::Region &region, double factor, bool white = true) {
        // Fewer than 3 points enclose no area and draw nothing.
        const std::vector<QPointF> points = canvasPoints(region, face.boundingBox, size, s);
        if (points.size() >= 3)
            mask.fill(scaledPolygon(points, factor), white);
    };
    const auto outlines = [&](double expand) {
        MaskCanvas mask(canvas);
        for (const VisionFaceObservation &face : found) {
            if (const auto path = anatomicalFacePath(face, *face.landmarks, size, s, expand))
                mask.fill(*path);
        }
        return mask.finished();
    };
    // Takes any of the path builders, which share one signature, and joins the shapes of the kept
    // faces in a single mask.
    const auto pathsMask = [&](auto builder) {
        MaskCanvas mask(canvas);
        for (const VisionFaceObservation &face : found) {
            for (const QPainterPath &path : builder(face, *face.landmarks, size, s))
                mask.fill(path);
        }
        return mask.finished();
    };

    const QImage faceEnvelope = outlines(0.05);
    const QImage coreFace = outlines(-0.1);
    MaskCanvas neck(canvas);
    MaskCanvas cutout(canvas);
    MaskCanvas mouth(canvas);
    for (const VisionFaceObservation &face : found) {
        const QRectF &b = face.boundingBox;
        // The neck ellipse is 0.92 of the box width and reaches from 0.72 of its height below the
        // box to 0.16 inside it. A box with y 0.5 and height 0.4 gives 0.212 to 0.564 of the image
        // height.
        QPainterPath ellipse;
        ellipse.addEllipse(QRectF((b.x() + b.width() / 2 - 0.46 * b.width()) * size.width() * s,
            (b.y() - 0.72 * b.height()) * size.height() * s, 0.92 * b.width() * size.width() * s,
            0.88 * b.height() * size.height() * s));
        neck.fill(ellipse);
        const VisionFaceLandmarks &l = *face.landmarks;
        // The cutouts are drawn larger than the features, by 20% for the eyes, 8% for the brows
        // and 5% for the lips, so their edges are covered too.
        polygon(cutout, face, l.leftEye, 1.2);
        polygon(cutout, face, l.rightEye, 1.2);
        polygon(cutout, face, l.leftEyebrow, 1.08);
        polygon(cutout, face, l.rightEyebrow, 1.08);
        polygon(cutout, face, l.outerLips, 1.05);
        polygon(cutout, face, l.innerLips, 1.05);
        polygon(mouth, face, l.innerLips, 1);
    }
    const AdaptiveMaskOutput adaptive = buildAdaptiveSkinAndTeethMasks(rgba, canvas.width(), canvas.height(),
        faceEnvelope, coreFace, neck.finished(), cutout.finished(), mouth.finished(), strictSkin);

    MaskCanvas lips(canvas);
    MaskCanvas underEye(canvas);
    MaskCanvas eyes(canvas);
    for (const VisionFaceObservation &face : found) {
        const VisionFaceLandmarks &l = *face.landmarks;
        polygon(lips, face, l.outerLips, 1);
        // Carves the mouth opening out of the lips and must follow the outer outline, which would
        // otherwise paint over it.
        polygon(lips, face, l.innerLips, 1.02, false);
        for (const VisionFaceLandmarks::Region *eye : {&l.leftEye, &l.rightEye}) {
            const std::vector<QPointF> points = canvasPoints(*eye, face.boundingBox, size, s);
            if (points.size() < 4)
                continue;
            const auto [low, high]
                = std::minmax_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
            const double lowest = std::min_element(points.begin(), points.end(), [](QPointF a, QPointF b) {
                return a.y() < b.y();
            })->y();
            // For an eye 50 pixels wide the ellipse is 65 by 34, from 29 below the lowest eye
            // point to 5 above it. The minimum of 4 keeps it from vanishing on tiny faces.
            const double w = std::max(high->x() - low->x(), 4.0);
            QPainterPath ellipse;
            ellipse.addEllipse(QRectF(centroid(points).x() - 0.65 * w, lowest - 0.58 * w, 1.3 * w, 0.68 * w));
            underEye.fill(ellipse);
        }
        // Strict mode leaves the folds beside the mouth out of the under-eye mask.
        if (!strictSkin) {
            for (const QPainterPath &path : nasolabialFoldPaths(face, l, size, s))
                underEye.fill(path);
        }
        polygon(eyes, face, l.leftEye, 1.06);
        polygon(eyes, face, l.rightEye, 1.06);
    }
    const QImage midface = outlines(-0.14);

    PortraitMasks masks;
    masks.extent = QRectF(QPointF(0, 0), size);
    // No canvas scale is passed here, so the geometry comes out in pixels of the working image.
    for (const VisionFaceObservation &face : found)
        masks.faces.push_back(makeFaceGeometry(face, *face.landmarks, size));
    // The largest face sets the feathering for the whole picture; smaller faces get the same
    // radii.
    masks.faceWidth = found.front().boundingBox.width() * size.width();
    const FeatherRadii radii = featherRadii(masks.faceWidth * s, canvas.width(), strictSkin);
    const QSizeF canvasSize(canvas);
    const auto soft = [&](const QImage &mask, double radius) { return feather(mask, canvasSize, radius, size); };
    masks.skin = soft(adaptive.skin, radii.skin);
    masks.facialSkin = soft(adaptive.facialSkin, radii.facialSkin);
    masks.midfaceFoldZone = soft(midface, radii.midfaceFoldZone);
    masks.underEye = soft(underEye.finished(), radii.underEye);
    masks.eyesDetail = soft(eyes.finished(), radii.eyesDetail);
    masks.lips = soft(lips.finished(), radii.lips);
    masks.teeth = soft(adaptive.teeth, radii.teeth);
    masks.cheeksBlush = soft(pathsMask(&Service::cheekBlushPaths), radii.cheeksBlush);
    masks.highlightZone = soft(pathsMask(&Service::highlightPaths), radii.highlightZone);
    masks.shadowZone = soft(pathsMask(&Service::shadowContourPaths), radii.shadowZone);
    // A supplied foreground takes precedence over generating one; with neither, personForeground
    // stays empty.
    if (foreground)
        masks.personForeground = foreground;
    else if (generateForeground)
        masks.personForeground = personMask(img, size);
    masks.meanSkinColor = adaptive.meanSkinColor;
    masks.skinCoverage = adaptive.skinCoverage;
    // Counts the faces after filtering and capping, which matches the entries in masks.faces.
    masks.faceCount = int(found.size());
    return masks;
}
