/*
 * Turns the face box and landmark regions of a detected face into pixel positions and an outline
 * for retouching. makeFaceGeometry converts the regions with canvasPoints and takes centres and
 * extreme points from them; where eyes, brows, nose or lips are missing, it estimates them from
 * the box and the eye distance. anatomicalFacePath follows the jaw contour and closes it over the
 * forehead, or falls back to an ellipse. The box is in fractions of the image, and y grows
 * upwards, so a top is a greatest y.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Region points in image pixels (origin at the lower left); empty for a missing region.
std::vector<QPointF> imagePoints(const VisionFaceLandmarks::Region &region, const QRectF &box, QSizeF size)
{
    return PortraitRetouchService::canvasPoints(region, box, size, 1);
}

// The first point of least (or greatest) x or y, in region order.
QPointF extreme(const std::vector<QPointF> &points, bool useX, bool greatest)
{
    // Needs at least one point, so callers test for an empty region first.
    QPointF best = points.front();
    for (const QPointF &point : points) {
        const double value = useX ? point.x() : point.y();
        const double current = useX ? best.x() : best.y();
        // The strict comparisons keep the earlier point on a tie.
        if (greatest ? value > current : value < current)
            best = point;
    }
    return best;
}

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

} // namespace

// Mixes the middle of the bounding box with the mean of the points, so that neither a cluster of
// points nor one far extreme decides alone. For x values 10, 12 and 20 the middle is 15 and the
// mean 14, giving 0.6 * 15 + 0.4 * 14 = 14.6.
QPointF PortraitRetouchService::eyeApertureCenter(const std::vector<QPointF> &points, QPointF fallback)
{
    if (points.empty())
        return fallback;
    const double minX = extreme(points, true, false).x();
    const double maxX = extreme(points, true, true).x();
    const double minY = extreme(points, false, false).y();
    const double maxY = extreme(points, false, true).y();
    const QPointF middle((minX + maxX) / 2, (minY + maxY) / 2);
    const QPointF mean = centroid(points);
    return QPointF(0.6 * middle.x() + 0.4 * mean.x(), 0.65 * middle.y() + 0.35 * mean.y());
}

// Left means smaller x in the image, not the person's own left. The eyes come first because their
// distance d sizes the fallbacks for brows, nose and mouth.
PortraitFaceGeometry PortraitRetouchService::makeFaceGeometry(
    const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize)
{
    const QRectF &b = face.boundingBox;
    const double W = imageSize.width();
    const double H = imageSize.height();
    const std::vector<QPointF> leftEye = imagePoints(landmarks.leftEye, b, imageSize);
    const std::vector<QPointF> rightEye = imagePoints(landmarks.rightEye, b, imageSize);
    const std::vector<QPointF> leftBrow = imagePoints(landmarks.leftEyebrow, b, imageSize);
    const std::vector<QPointF> rightBrow = imagePoints(landmarks.rightEyebrow, b, imageSize);
    const std::vector<QPointF> nose = imagePoints(landmarks.nose, b, imageSize);
    const std::vector<QPointF> lips = imagePoints(landmarks.outerLips, b, imageSize);
    const std::vector<QPointF> contour = imagePoints(landmarks.faceContour, b, imageSize);

    PortraitFaceGeometry g;
    g.faceCenter = QPointF(b.center().x() * W, b.center().y() * H);
    g.faceWidth = b.width() * W;
    g.faceHeight = b.height() * H;
    g.leftEyeCenter
        = eyeApertureCenter(leftEye, QPointF((b.x() + 0.32 * b.width()) * W, (b.y() + 0.62 * b.height()) * H));
    g.rightEyeCenter
        = eyeApertureCenter(rightEye, QPointF((b.x() + 0.68 * b.width()) * W, (b.y() + 0.62 * b.height()) * H));
    // The floor of 12 pixels keeps the eye radius and the fallback offsets above zero when the two
    // centres coincide.
    const double d = std::max(length(g.rightEyeCenter - g.leftEyeCenter), 12.0);
    g.leftEyebrowCenter = leftBrow.empty() ? g.leftEyeCenter + QPointF(0, 0.34 * d) : centroid(leftBrow);
    g.rightEyebrowCenter = rightBrow.empty() ? g.rightEyeCenter + QPointF(0, 0.34 * d) : centroid(rightBrow);
    g.eyeRadius = 0.28 * d;
    g.leftEyeOuterCorner = leftEye.empty() ? g.leftEyeCenter - QPointF(g.eyeRadius, 0) : extreme(leftEye, true, false);
    g.rightEyeOuterCorner
        = rightEye.empty() ? g.rightEyeCenter + QPointF(g.eyeRadius, 0) : extreme(rightEye, true, true);
    const QPointF halfRadius(0, 0.5 * g.eyeRadius);
    g.leftEyeTop = leftEye.empty() ? g.leftEyeCenter + halfRadius : extreme(leftEye, false, true);
    g.leftEyeBottom = leftEye.empty() ? g.leftEyeCenter - halfRadius : extreme(leftEye, false, false);
    g.rightEyeTop = rightEye.empty() ? g.rightEyeCenter + halfRadius : extreme(rightEye, false, true);
    g.rightEyeBottom = rightEye.empty() ? g.rightEyeCenter - halfRadius : extreme(rightEye, false, false);

    g.noseCenter = nose.empty() ? QPointF(g.faceCenter.x(), g.faceCenter.y() - 0.04 * g.faceHeight) : centroid(nose);
    if (nose.empty()) {
        g.leftNostrilWing = g.noseCenter - QPointF(0.22 * d, 0);
        g.rightNostrilWing = g.noseCenter + QPointF(0.22 * d, 0);
        g.noseTip = g.noseCenter - QPointF(0, 0.12 * d);
    } else {
        std::vector<QPointF> lower = nose;
        std::stable_sort(lower.begin(), lower.end(), [](const QPointF &p, const QPointF &q) { return p.y() < q.y(); });
        const size_t n = nose.size();
        // Keeps the lower five eighths of the nose points, so that the bridge cannot supply a
        // nostril wing: 8 points leave 5. Below five points up to three are kept, and k is at
        // least 1 here, as extreme requires.
        const size_t k = std::min(n, n < 5 ? size_t(3) : 5 * n / 8);
        lower.resize(k);
        g.leftNostrilWing = extreme(lower, true, false);
        g.rightNostrilWing = extreme(lower, true, true);
        g.noseTip = extreme(nose, false, false);
    }

    const double mouthY = b.y() * H + 0.28 * g.faceHeight;
    g.mouthCenter = lips.empty() ? QPointF(g.faceCenter.x(), mouthY) : centroid(lips);
    g.leftMouthCorner = lips.empty() ? QPointF(g.faceCenter.x() - 0.35 * d, mouthY) : extreme(lips, true, false);
    g.rightMouthCorner = lips.empty() ? QPointF(g.faceCenter.x() + 0.35 * d, mouthY) : extreme(lips, true, true);
    g.contourPoints = contour;
    // Relies on the contour running from one side of the face to the other, which puts the chin in
    // the middle: index 5 of 11 points. With fewer than five points the bottom of the box stands
    // in.
    g.chinTip = contour.size() >= 5 ? contour[contour.size() / 2] : QPointF(g.faceCenter.x(), b.y() * H);
    return g;
}

// Returns no path only for a box with a non-finite number. The result is in canvas units, image
// pixels times scale.
std::optional<QPainterPath> PortraitRetouchService::anatomicalFacePath(const VisionFaceObservation &face,
    const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale, double expand)
{
    const QRectF &b = face.boundingBox;
    if (!std::isfinite(b.x()) || !std::isfinite(b.y()) || !std::isfinite(b.width()) || !std::isfinite(b.height()))
        return std::nullopt;
    const double W = imageSize.width();
    const double H = imageSize.height();
    const double e = expand;
    const double k = 1 + e;
    const std::vector<QPointF> p = canvasPoints(landmarks.faceContour, b, imageSize, scale);
    QPainterPath path;
    // Too few points for a jaw line. The ellipse grows by expand on each side, so 0.1 makes it 1.2
    // times as wide, while the contour below grows by 1.1 about its centroid.
    if (p.size() < 5) {
        path.addEllipse(QRectF((b.x() - b.width() * e) * W * scale, (b.y() - b.height() * e) * H * scale,
            b.width() * (1 + 2 * e) * W * scale, b.height() * (1 + 2 * e) * H * scale));
        return path;
    }
    const size_t n = p.size();
    const QPointF c = centroid(p);
    path.moveTo(c + (p[0] - c) * k);
    for (size_t i = 1; i < n; ++i)
        path.lineTo(c + (p[i] - c) * k);

    // The forehead: half an ellipse over the contour's ends, away from the chin.
    const QPointF D = p[n - 1] - p[0];
    // The floor of 1 avoids dividing by zero when both contour ends coincide.
    const double L = std::max(length(D), 1.0);
    const QPointF u = D / L;
    const QPointF M = (p[0] + p[n - 1]) / 2;
    const QPointF q = p[n / 2];
    const QPointF w(-D.y() / L, D.x() / L);
    const QPointF towardsChin = q - M;
    // Of the two normals to the line between the ends, takes the one facing away from the chin.
    // This works for a tilted face and for either direction of the contour.
    const QPointF cap = towardsChin.x() * w.x() + towardsChin.y() * w.y() > 0 ? -w : w;
    // The forehead height follows the jaw depth, but not below a share of the width. Ends 200
    // apart with a chin 180 away give 0.68 * max(180, 110) = 122.4.
    const double R = 0.68 * std::max(length(M - q), 0.55 * L);
    const double a = (L / 2) * k;
    const double h = R * k;
    // Small angles lie on the side of the last contour point, so the arc carries on from there and
    // runs back towards the first, where closeSubpath joins it.
    for (int degrees = 15; degrees <= 165; degrees += 15) {
        const double t = degrees * std::numbers::pi / 180;
        path.lineTo(M + u * (a * std::cos(t)) + cap * (h * std::sin(t)));
    }
    path.closeSubpath();
    return path;
}
