/*
 * Turns the landmarks of one face into shapes on the analysis canvas, where y grows upwards, so
 * subtracting from y moves down the face. Landmark points are fractions of the face box and the
 * box is a fraction of the image; canvasPoints resolves both before anything is measured. The
 * ellipses are then sized from the nose width or the eye distance, so they follow the size of the
 * face. When the landmarks a builder depends on are missing it returns an empty list, and the mask
 * simply gets no shape from that face.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

#include <algorithm>
#include <cmath>

namespace {

QPainterPath ellipse(double x, double y, double width, double height)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, width, height));
    return path;
}

QPainterPath centredEllipse(QPointF centre, double width, double height)
{
    return ellipse(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// Like its three siblings it dereferences the found iterator, so the list must not be empty;
// nasolabialFoldPaths checks the sizes before calling them.
double minX(const std::vector<QPointF> &points)
{
    return std::min_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); })->x();
}

double maxX(const std::vector<QPointF> &points)
{
    return std::max_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); })->x();
}

double minY(const std::vector<QPointF> &points)
{
    return std::min_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); })->y();
}

// The eye centres of a face on the canvas, their midpoint and distance (at least 10 pixels).
struct Eyes
{
    QPointF left;
    QPointF right;
    QPointF middle;
    double distance = 0;
};

std::optional<Eyes> eyes(
    const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF size, double scale)
{
    const std::vector<QPointF> L
        = PortraitRetouchService::canvasPoints(landmarks.leftEye, face.boundingBox, size, scale);
    const std::vector<QPointF> R
        = PortraitRetouchService::canvasPoints(landmarks.rightEye, face.boundingBox, size, scale);
    if (L.empty() || R.empty())
        return std::nullopt;
    const QPointF left = PortraitRetouchService::centroid(L);
    const QPointF right = PortraitRetouchService::centroid(R);
    // The floor keeps shapes sized by the distance from collapsing: eyes 4 pixels apart give a
    // distance of 10, while the middle stays the true midpoint.
    return Eyes {
        left, right, (left + right) / 2, std::max(std::hypot(right.x() - left.x(), right.y() - left.y()), 10.0)};
}

} // namespace

std::vector<QPointF> PortraitRetouchService::canvasPoints(
    const VisionFaceLandmarks::Region &region, const QRectF &box, QSizeF imageSize, double scale)
{
    std::vector<QPointF> points;
    if (!region)
        return points;
    points.reserve(region->size());
    // With a box from x 0.25 and 0.5 wide, a point at 0.5 lies at 0.5 of the image; for a 1000
    // pixel wide image at scale 0.5 that is canvas x 250.
    for (const QPointF &p : *region)
        points.emplace_back((box.x() + p.x() * box.width()) * imageSize.width() * scale,
            (box.y() + p.y() * box.height()) * imageSize.height() * scale);
    return points;
}

// Moves the vertices along their rays from the centroid: at factor 1.2 a vertex 10 pixels away
// ends 12 away, and a factor below 1 shrinks the outline. No points give an empty path.
QPainterPath PortraitRetouchService::scaledPolygon(const std::vector<QPointF> &points, double factor)
{
    QPainterPath path;
    if (points.empty())
        return path;
    const QPointF c = centroid(points);
    path.moveTo(c + (points.front() - c) * factor);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(c + (points[i] - c) * factor);
    path.closeSubpath();
    return path;
}

std::vector<QPainterPath> PortraitRetouchService::nasolabialFoldPaths(
    const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale)
{
    const std::vector<QPointF> N = canvasPoints(landmarks.nose, face.boundingBox, imageSize, scale);
    const std::vector<QPointF> O = canvasPoints(landmarks.outerLips, face.boundingBox, imageSize, scale);
    if (N.size() < 3 || O.size() < 4)
        return {};
    const double nMinX = minX(N);
    const double nMaxX = maxX(N);
    const double nMinY = minY(N);
    const double oMeanY = centroid(O).y();
    // The other measures hang on the nose width. At 100 pixels the ellipses are 42 wide and pushed
    // 12 outwards from halfway between the lip and nose edges; with 80 pixels between nose bottom
    // and lip centre they are max(65, 92) = 92 high.
    const double span = std::max(nMaxX - nMinX, 8.0);
    const double shift = 0.12 * span;
    const double y = (nMinY + oMeanY) / 2;
    const double width = 0.42 * span;
    const double height = std::max(0.65 * span, 1.15 * std::abs(nMinY - oMeanY));
    return {centredEllipse(QPointF((minX(O) + nMinX) / 2 - shift, y), width, height),
        centredEllipse(QPointF((maxX(O) + nMaxX) / 2 + shift, y), width, height)};
}

std::vector<QPainterPath> PortraitRetouchService::cheekBlushPaths(
    const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale)
{
    const std::optional<Eyes> e = eyes(face, landmarks, imageSize, scale);
    if (!e)
        return {};
    const std::vector<QPointF> N = canvasPoints(landmarks.nose, face.boundingBox, imageSize, scale);
    const QPointF cL = e->left;
    const QPointF cR = e->right;
    const double d = e->distance;
    // Without nose points its height is estimated below the eye line: for eyes at y 200 and a
    // distance of 100, noseY is 158 and the ellipse centres lie at 179 - 6 = 173.
    const double noseY = N.empty() ? (cL.y() + cR.y()) / 2 - 0.42 * d : centroid(N).y();
    const double width = 0.58 * d;
    const double height = 0.40 * d;
    return {centredEllipse(QPointF(cL.x() - 0.08 * d, (cL.y() + noseY) / 2 - 0.06 * d), width, height),
        centredEllipse(QPointF(cR.x() + 0.08 * d, (cR.y() + noseY) / 2 - 0.06 * d), width, height)};
}

std::vector<QPainterPath> PortraitRetouchService::highlightPaths(
    const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale)
{
    const std::optional<Eyes> e = eyes(face, landmarks, imageSize, scale);
    if (!e)
        return {};
    const std::vector<QPointF> C = canvasPoints(landmarks.noseCrest, face.boundingBox, imageSize, scale);
    const std::vector<QPointF> F = canvasPoints(landmarks.faceContour, face.boundingBox, imageSize, scale);
    const QPointF cL = e->left;
    const QPointF cR = e->right;
    const QPointF m = e->middle;
    const double d = e->distance;
    std::vector<QPainterPath> paths;
    if (C.size() >= 2) {
        const QPointF top = C.front();
        const QPointF end = C.back();
        const double w = 0.16 * d;
        // The ellipse is built up from the lower end of the crest, so the order of the end points
        // doesn't matter and the minimum height of 0.36 d extends it upwards.
        const double low = std::min(top.y(), end.y());
        paths.push_back(
            ellipse((top.x() + end.x()) / 2 - w / 2, low, w, std::max(0.36 * d, std::abs(top.y() - end.y()))));
        // A circle at the last crest point's x, reaching from 0.35 w below the lower end to 0.65 w
        // above it.
        paths.push_back(ellipse(end.x() - w / 2, low - 0.35 * w, w, w));
    } else {
        // Without a usable crest the ridge is placed from the eyes alone: centred on their
        // midpoint, from about 0.38 d below it to 0.07 d above.
        paths.push_back(ellipse(m.x() - 0.5 * 0.16 * d, m.y() - 0.85 * 0.45 * d, 0.16 * d, 0.45 * d));
    }
    // A wide ellipse above the eyes, from 0.30 d to 0.72 d over their midpoint.
    paths.push_back(ellipse(m.x() - 0.38 * d, m.y() + 0.30 * d, 0.76 * d, 0.42 * d));
    // The factors 0.42 and 0.58 mirror each other and shift the two ellipses towards the nose when
    // the left eye has the smaller x; both span 0.36 d to 0.08 d below their eye.
    const double u = 0.36 * d;
    paths.push_back(ellipse(cL.x() - 0.42 * u, cL.y() - 0.36 * d, u, 0.28 * d));
    paths.push_back(ellipse(cR.x() - 0.58 * u, cR.y() - 0.36 * d, u, 0.28 * d));
    if (F.size() >= 5) {
        // The middle entry of the contour list serves as the anchor, and the ellipse starts
        // slightly above it; below 5 points this shape is left out.
        const QPointF P = F[F.size() / 2];
        paths.push_back(ellipse(P.x() - 0.18 * d, P.y() + 0.0625 * d, 0.36 * d, 0.25 * d));
    }
    return paths;
}

std::vector<QPainterPath> PortraitRetouchService::shadowContourPaths(
    const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale)
{
    const std::optional<Eyes> e = eyes(face, landmarks, imageSize, scale);
    if (!e)
        return {};
    const QPointF m = e->middle;
    const double d = e->distance;
    const double width = 0.14 * d;
    const double height = 0.46 * d;
    // Two upright strips beside the nose, from about 0.40 d below the eye midpoint to 0.06 d
    // above. At d = 100 they cover 9 to 23 pixels on either side, which leaves the middle free for
    // the highlight ridge, 16 pixels wide.
    const double bottom = m.y() - 0.88 * 0.46 * d;
    return {ellipse(m.x() - 0.16 * d - width / 2, bottom, width, height),
        ellipse(m.x() + 0.16 * d - width / 2, bottom, width, height)};
}
