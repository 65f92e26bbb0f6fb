/*
 * Finds faces with landmarks, judges whether the landmarks can belong to a real face, and cuts out
 * the person. Detection starts with a normal pass and falls back to a CPU pass when the first
 * finds nothing or, with validation on, when some of its faces look implausible. The person mask
 * prefers foreground instances, checked against the detected face rectangles, and otherwise uses a
 * segmentation guided by those rectangles. The helpers here also limit the working image size and
 * write optional diagnostic text.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "platform/image/AreaScaling.h"
#include "platform/vision/FaceRectangleDetector.h"
#include "platform/vision/VisionImageRequestHandler.h"

namespace {

// A number as the platform writes one: shortest round trip, whole numbers with ".0".
QString numberText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 2 becomes "2.0", while 0.5, exponent forms such as 1e+20 and non-finite values stay as they
    // are.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString rectText(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(numberText(rect.x()), numberText(rect.y()), numberText(rect.width()), numberText(rect.height()));
}

QString pointsText(const VisionFaceLandmarks::Region &region)
{
    QStringList points;
    if (region) {
        for (const QPointF &point : *region)
            points << QStringLiteral("(%1, %2)").arg(numberText(point.x()), numberText(point.y()));
    }
    return QLatin1Char('[') + points.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A missing region becomes an empty list, so a single size check covers both cases.
std::vector<QPointF> points(const VisionFaceLandmarks::Region &region)
{
    return region ? *region : std::vector<QPointF> {};
}

// Dot products with the axis; because the callers pass a unit vector, the values keep the scale of
// the points.
std::vector<double> projected(const std::vector<QPointF> &points, QPointF axis)
{
    std::vector<double> values;
    values.reserve(points.size());
    for (const QPointF &point : points)
        values.push_back(point.x() * axis.x() + point.y() * axis.y());
    return values;
}

double spread(const std::vector<double> &values)
{
    // An empty list has no extent, and returning early avoids dereferencing the end iterator.
    if (values.empty())
        return 0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// One detector pass. A failure returns an empty list, just like a picture without faces, so the
// callers' fallback covers both.
std::vector<VisionFaceObservation> run(const QImage &image, bool cpuOnly,
    const PortraitRetouchService::Diagnostics &diagnostics, const PortraitRetouchService::LandmarkPass &pass)
{
    const QString head = QStringLiteral("revision=%1 constellation=%2 cpu=%3")
                             .arg(FaceLandmarkDetector::revision)
                             .arg(FaceLandmarkDetector::constellation)
                             .arg(cpuOnly ? QStringLiteral("true") : QStringLiteral("false"));
    const FaceLandmarkDetector::Result result = pass(image, cpuOnly);
    if (!result.succeeded) {
        if (diagnostics)
            diagnostics(head + QStringLiteral(" error=") + result.error);
        return {};
    }
    std::vector<VisionFaceObservation> kept;
    // Faces without landmarks are dropped here, which is what allows the diagnostics below to
    // dereference them.
    std::copy_if(result.faces.begin(), result.faces.end(), std::back_inserter(kept),
        [](const VisionFaceObservation &face) { return face.landmarks.has_value(); });
    if (diagnostics) {
        // Implausible faces are counted and reported but still returned; discarding them is left
        // to detectFaceLandmarks.
        const auto plausible = std::count_if(kept.begin(), kept.end(), PortraitRetouchService::landmarksArePlausible);
        diagnostics(head + QStringLiteral(" faces=%1 plausible=%2").arg(kept.size()).arg(plausible));
        for (const VisionFaceObservation &face : kept) {
            if (PortraitRetouchService::landmarksArePlausible(face))
                continue;
            diagnostics(QStringLiteral("invalid box=") + rectText(face.boundingBox) + QStringLiteral(" leftEye=")
                + pointsText(face.landmarks->leftEye) + QStringLiteral(" rightEye=")
                + pointsText(face.landmarks->rightEye));
        }
    }
    return kept;
}

// The mask buffer as a recipe stretched to exactly `size`.
std::optional<ImageRecipe> stretched(const VisionPixelBuffer &buffer, QSizeF size)
{
    // An empty buffer or size would lead to a division by zero or an empty mask, and the copy
    // below needs one byte per pixel.
    if (buffer.width < 1 || buffer.height < 1 || buffer.format != VisionPixelBuffer::Format::oneComponent8
        || size.isEmpty())
        return std::nullopt;
    QImage grey(buffer.width, buffer.height, QImage::Format_Grayscale8);
    // Copied row by row because the strides can differ: QImage pads a row 5 pixels wide to 8
    // bytes, while the buffer has its own bytesPerRow.
    for (int row = 0; row < buffer.height; ++row)
        std::copy_n(buffer.bytes.begin() + long(row) * buffer.bytesPerRow, buffer.width, grey.scanLine(row));
    return ImageRecipe::mask(grey)
        .scaled(size.width() / buffer.width, size.height() / buffer.height)
        .cropped(QRectF(QPointF(0, 0), size));
}

std::optional<ImageRecipe> segmentation(const QImage &image, QSizeF size, const std::vector<QRectF> &faces)
{
    // The segmentation is guided by faces, so without any it isn't attempted.
    if (faces.empty())
        return std::nullopt;
    const std::optional<VisionPixelBuffer> person
        = VisionImageRequestHandler(image, {}).performPersonSegmentation(faces);
    return person ? stretched(*person, size) : std::nullopt;
}

} // namespace

FaceLandmarkDetector::Result PortraitRetouchService::landmarkPass(const QImage &image, bool cpuOnly)
{
    return FaceLandmarkDetector::detect(image, cpuOnly);
}

std::vector<VisionFaceObservation> PortraitRetouchService::detectFaceLandmarks(
    const QImage &image, bool validateAnatomy, const Diagnostics &diagnostics)
{
    return detectFaceLandmarks(image, validateAnatomy, diagnostics, &PortraitRetouchService::landmarkPass);
}

// The pass is a parameter, so the same fallback logic can run with another detector function than
// landmarkPass.
std::vector<VisionFaceObservation> PortraitRetouchService::detectFaceLandmarks(
    const QImage &image, bool validateAnatomy, const Diagnostics &diagnostics, const LandmarkPass &pass)
{
    const std::vector<VisionFaceObservation> first = run(image, false, diagnostics, pass);
    // Without validation the CPU pass runs only if the first pass came back empty, and its result
    // is returned as it is.
    if (!validateAnatomy)
        return first.empty() ? run(image, true, diagnostics, pass) : first;

    std::vector<VisionFaceObservation> plausible;
    std::copy_if(first.begin(), first.end(), std::back_inserter(plausible), landmarksArePlausible);
    // The CPU pass is skipped only when at least one face was found and all of them are plausible.
    if (!first.empty() && plausible.size() == first.size())
        return plausible;

    std::vector<VisionFaceObservation> result;
    // Plausible CPU faces take precedence. If the first pass had 3 faces with 1 implausible and
    // the CPU pass finds all 3, the two good ones from the first pass are then dropped as
    // duplicates.
    for (const VisionFaceObservation &face : run(image, true, diagnostics, pass)) {
        if (landmarksArePlausible(face))
            result.push_back(face);
    }
    for (const VisionFaceObservation &face : plausible) {
        // Compared with the growing result, so faces added from the first pass also count against
        // later ones.
        const bool seen = std::any_of(result.begin(), result.end(),
            [&face](const VisionFaceObservation &other) { return isDuplicate(face.boundingBox, other.boundingBox); });
        if (!seen)
            result.push_back(face);
    }
    return result;
}

bool PortraitRetouchService::isDuplicate(const QRectF &a, const QRectF &b)
{
    const QRectF overlap = a.intersected(b);
    if (overlap.isEmpty())
        return false;
    // Measured against the smaller box, so a box inside a larger one counts as the same face: 0.2
    // by 0.2 within 0.4 by 0.4 gives 0.04 / 0.04 = 1. The floor prevents a division by nearly
    // nothing, and an overlap of exactly half isn't a duplicate.
    const double smaller = std::max(std::min(a.width() * a.height(), b.width() * b.height()), 0.0001);
    return overlap.width() * overlap.height() / smaller > 0.5;
}

// The mean of the points, not the centre of the enclosed area, so crowded points pull it towards
// them. An empty list gives the origin, which can't be told from a real result; callers should
// check for emptiness first.
QPointF PortraitRetouchService::centroid(const std::vector<QPointF> &points)
{
    if (points.empty())
        return {};
    double x = 0;
    double y = 0;
    for (const QPointF &point : points) {
        x += point.x();
        y += point.y();
    }
    return QPointF(x / double(points.size()), y / double(points.size()));
}

// Coordinates are fractions of the face box, so the limits hold for any face size. The distances
// are measured along the line of the eyes and across it, which lets a tilted head pass.
bool PortraitRetouchService::landmarksArePlausible(const VisionFaceObservation &face)
{
    if (!face.landmarks)
        return false;
    const VisionFaceLandmarks &landmarks = *face.landmarks;
    const std::vector<QPointF> leftEye = points(landmarks.leftEye);
    const std::vector<QPointF> rightEye = points(landmarks.rightEye);
    const std::vector<QPointF> lips = points(landmarks.outerLips);
    const std::vector<QPointF> contour = points(landmarks.faceContour);
    if (leftEye.size() < 4 || rightEye.size() < 4 || lips.size() < 6 || contour.size() < 7)
        return false;
    for (const std::vector<QPointF> *region : {&leftEye, &rightEye, &lips, &contour}) {
        for (const QPointF &point : *region) {
            // Points may lie up to 0.35 outside the box, as landmarks can overshoot it; NaN and
            // infinity are refused.
            const auto inRange = [](double v) { return std::isfinite(v) && v >= -0.35 && v <= 1.35; };
            if (!inRange(point.x()) || !inRange(point.y()))
                return false;
        }
    }

    const QPointF left = centroid(leftEye);
    const QPointF right = centroid(rightEye);
    const QPointF d = right - left;
    const double distance = std::hypot(d.x(), d.y());
    // A turned face looks narrower, so it gets lower limits for eye distance and contour width. An
    // unknown yaw counts as 0, hence as frontal.
    const bool turned = std::abs(face.yaw.value_or(0)) > 0.55;
    // The lower limit also guarantees a non-zero distance for the division that follows.
    if (!(distance > (turned ? 0.1 : 0.18)) || !(distance < 0.85))
        return false;

    const QPointF axis = d / distance;
    // The perpendicular is chosen so that its y is never negative: axes (1, 0) and (-1, 0) both
    // give (0, 1). Swapped eyes therefore don't turn the direction over.
    const QPointF across = axis.x() >= 0 ? QPointF(-axis.y(), axis.x()) : QPointF(axis.y(), -axis.x());
    if (!(spread(projected(contour, axis)) > (turned ? 0.3 : 0.48)))
        return false;
    if (!(spread(projected(contour, across)) > 0.42))
        return false;
    if (!(spread(projected(lips, axis)) > 0.16))
        return false;
    // The signed height of the eyes over the lips. Eyes centred at (0.5, 0.65) and lips at (0.5,
    // 0.25) give 0.4 and pass; a mouth above the eyes gives a negative value and fails.
    const QPointF toEyes = (left + right) / 2 - centroid(lips);
    const double v = toEyes.x() * across.x() + toEyes.y() * across.y();
    return v > 0.1 && v < 0.85;
}

std::optional<ImageRecipe> PortraitRetouchService::personMask(const QImage &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return std::nullopt;
    // A failed detection is treated like a picture without faces.
    const std::vector<QRectF> faces = FaceRectangleDetector::detect(image).value_or(std::vector<QRectF> {});
    const std::optional<std::vector<VisionPixelBuffer>> instances
        = VisionImageRequestHandler(image, {}).performForegroundInstanceMasks();
    if (instances && !instances->empty()) {
        // Starts from a copy of the first instance and takes the brighter value per pixel, which
        // unites all instances of that size.
        VisionPixelBuffer all = instances->front();
        for (const VisionPixelBuffer &instance : *instances) {
            // Masks of another size can't be matched pixel by pixel and are left out.
            if (instance.width != all.width || instance.height != all.height)
                continue;
            for (int row = 0; row < all.height; ++row) {
                for (int x = 0; x < all.width; ++x) {
                    const size_t at = size_t(row) * size_t(all.bytesPerRow) + size_t(x);
                    all.bytes[at] = std::max(
                        all.bytes[at], instance.bytes[size_t(row) * size_t(instance.bytesPerRow) + size_t(x)]);
                }
            }
        }
        // The instances come from a centred rectangle and can miss the person: they count only
        // when they cover at least half of the faces found.
        long inFaces = 0;
        long covered = 0;
        // Without faces there is nothing to check against; the loop is skipped and inFaces stays
        // 0, which accepts the instances.
        for (int row = 0; row < all.height && !faces.empty(); ++row) {
            for (int x = 0; x < all.width; ++x) {
                // Tests the pixel's centre in normalised coordinates counted from the top row: in
                // a mask 100 wide, column 0 is at 0.005. A pixel inside two overlapping faces is
                // counted once.
                const QPointF centre((x + 0.5) / all.width, (row + 0.5) / all.height);
                if (std::none_of(faces.begin(), faces.end(), [&centre](const QRectF &f) { return f.contains(centre); }))
                    continue;
                ++inFaces;
                covered += all.bytes[size_t(row) * size_t(all.bytesPerRow) + size_t(x)] > 127 ? 1 : 0;
            }
        }
        // Whole-number form of "at least half": of 1000 face pixels 500 covered are enough, while
        // 499 lead to the segmentation.
        if (inFaces == 0 || 2 * covered >= inFaces)
            return stretched(all, size);
    }
    return segmentation(image, size, faces);
}

// Goes straight to the face-guided segmentation, without trying the foreground instances that
// personMask prefers.
std::optional<ImageRecipe> PortraitRetouchService::personSegmentationMask(const QImage &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return std::nullopt;
    return segmentation(image, size, FaceRectangleDetector::detect(image).value_or(std::vector<QRectF> {}));
}

PortraitRetouchService::Fitted PortraitRetouchService::fitted(const QImage &image)
{
    // Multiplied as doubles, since the pixel count of a huge image could overflow an int.
    const double pixels = double(image.width()) * double(image.height());
    if (image.isNull() || pixels <= workingPixelLimit)
        return {image, false};
    // The root spreads the reduction over both sides: four times the limit gives s = 0.5, half the
    // width and half the height. Rounding can leave the result marginally above the limit.
    const double s = std::sqrt(workingPixelLimit / pixels);
    const QSize size(
        std::max(1, int(std::lround(image.width() * s))), std::max(1, int(std::lround(image.height() * s))));
    const QImage reduced = AreaScaling::scaled(image, size);
    // If the reduction yields a null image, the original is used at its full size.
    return {reduced.isNull() ? image : reduced, true};
}
