/*
 * Turns detected face landmarks into pixel outlines, a tilted face frame and a confidence, then
 * turns edit values into local warps that can be evaluated at a point. The constructor must run
 * first, because warps reads its outlines, axes and confidence. Each warp carries its own copy of
 * the axes and pinned outline, so displacement needs nothing from the geometry afterwards.
 * Coordinates are pixels with y upwards throughout, and sizes are mostly fractions of the face
 * box, so an edit looks alike at different resolutions.
 */
#include "features/enhancement/portraitstudio/PortraitStudioGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "features/enhancement/portraitstudio/PortraitStudioText.h"

namespace {

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double length(QPointF p)
{
    return std::sqrt(dot(p, p));
}

// Expects t in 0 to 1, so callers clamp first. The slope is zero at both ends, which lets a fade
// join still areas without a visible crease.
double smoothStep(double t)
{
    return t * t * (3 - 2 * t);
}

// Landmarks are fractions of the face box and the box is a fraction of the image, so two scalings
// are needed. With a box starting at 0.2 and 0.4 wide in a 1000 pixel image, x = 0.5 gives (0.2 +
// 0.5 * 0.4) * 1000 = 400. A missing region gives an empty list.
std::vector<QPointF> imagePoints(const VisionFaceLandmarks::Region &region, const QRectF &box, QSizeF size)
{
    std::vector<QPointF> points;
    if (!region)
        return points;
    points.reserve(region->size());
    for (const QPointF &q : *region)
        points.emplace_back(
            (box.left() + q.x() * box.width()) * size.width(), (box.top() + q.y() * box.height()) * size.height());
    return points;
}

std::vector<QPointF> expanded(const std::vector<QPointF> &points, double factor)
{
    const QPointF m = PortraitStudioGeometry::mean(points);
    std::vector<QPointF> result;
    result.reserve(points.size());
    for (const QPointF &p : points)
        result.push_back(m + (p - m) * factor);
    return result;
}

// The first point with the extreme projection on `direction` (smallest when `largest` is false).
QPointF extremePoint(const std::vector<QPointF> &points, QPointF direction, bool largest)
{
    // The list must not be empty; callers check the size before they ask for an extreme.
    QPointF best = points.front();
    for (const QPointF &p : points) {
        const double a = dot(p, direction), b = dot(best, direction);
        if (largest ? a > b : a < b)
            best = p;
    }
    return best;
}

double extremeProjection(const std::vector<QPointF> &points, QPointF direction, bool largest)
{
    return dot(extremePoint(points, direction, largest), direction);
}

// Absolute values are summed so that opposite shifts, such as +3 and -3, cannot cancel and make a
// working warp look idle.
double testSum(std::initializer_list<double> quantities)
{
    double sum = 0;
    for (double q : quantities)
        sum += std::abs(q);
    return sum;
}

} // namespace

PortraitStudioGeometry::PortraitStudioGeometry(const VisionFaceObservation &observation, QSizeF size)
{
    // The box is y-up: QRectF's top() is its minimum y.
    const QRectF box = observation.boundingBox;
    center = QPointF(box.center().x() * size.width(), box.center().y() * size.height());
    width = box.width() * size.width();
    height = box.height() * size.height();

    // An empty landmark set lets a face without landmarks take the same path: each outline comes
    // out empty and the usability test below sets confidence to 0.
    static const VisionFaceLandmarks none;
    const VisionFaceLandmarks &marks = observation.landmarks ? *observation.landmarks : none;
    std::vector<QPointF> visionLeftEye = imagePoints(marks.leftEye, box, size);
    std::vector<QPointF> visionRightEye = imagePoints(marks.rightEye, box, size);
    std::vector<QPointF> visionLeftBrow = imagePoints(marks.leftEyebrow, box, size);
    std::vector<QPointF> visionRightBrow = imagePoints(marks.rightEyebrow, box, size);
    // Sides are decided by position in the image, not by the detector's labels. Brows are swapped
    // together with the eyes, since warps pairs them by side.
    if (mean(visionRightEye).x() >= mean(visionLeftEye).x()) {
        leftEye = std::move(visionLeftEye);
        rightEye = std::move(visionRightEye);
        leftBrow = std::move(visionLeftBrow);
        rightBrow = std::move(visionRightBrow);
    } else {
        leftEye = std::move(visionRightEye);
        rightEye = std::move(visionLeftEye);
        leftBrow = std::move(visionRightBrow);
        rightBrow = std::move(visionLeftBrow);
    }
    // The landmark model has no pupils: each pupil is its eye's mean.
    leftPupil = mean(leftEye);
    rightPupil = mean(rightEye);

    nose = imagePoints(marks.nose, box, size);
    noseCrest = imagePoints(marks.noseCrest, box, size);
    lips = imagePoints(marks.outerLips, box, size);
    innerLips = imagePoints(marks.innerLips, box, size);
    contour = imagePoints(marks.faceContour, box, size);

    const QPointF d = mean(rightEye) - mean(leftEye);
    const double dl = length(d);
    // The frame follows the line between the eyes, so a tilted head is reshaped along its own
    // axes. With eye means one pixel apart or less the direction is meaningless and the image axes
    // are used. axisY is axisX turned a quarter counterclockwise, so it points up the face.
    axisX = dl > 1 ? d / dl : QPointF(1, 0);
    axisY = QPointF(-axisX.y(), axisX.x());

    yaw = observation.yaw.value_or(0);

    // warps relies on these minimum counts for eyes, nose, lips and contour. Brows, nose crest and
    // inner lips are optional and are checked where they are used.
    const bool usable
        = leftEye.size() >= 4 && rightEye.size() >= 4 && nose.size() >= 4 && lips.size() >= 6 && contour.size() >= 7;
    if (!usable) {
        shapeConfidence = 0;
        notice = smallFaceNotice();
        return;
    }
    // Reshaping fades out instead of stopping abruptly: full strength up to a yaw of 0.45 and none
    // from 0.9, none at a width of 48 pixels and full from 120. A yaw of 0.6 gives 0.667, a width
    // of 84 gives 0.5, so a detector confidence of 0.9 ends as 0.3.
    const double yawFactor = std::clamp((0.9 - std::abs(yaw)) / 0.45, 0.0, 1.0);
    const double sizeFactor = std::clamp((width - 48) / 72, 0.0, 1.0);
    shapeConfidence = observation.confidence * yawFactor * sizeFactor;
    // The notice does not disable reshaping: a 60 pixel wide face still has a size factor of
    // 0.167. Size takes precedence when both conditions hold.
    if (width < 72)
        notice = smallFaceNotice();
    else if (std::abs(yaw) > 0.45)
        notice = sideViewNotice();
}

QString PortraitStudioGeometry::smallFaceNotice()
{
    return PortraitStudioText::text(QStringLiteral("portrait.notice.smallFace"));
}

QString PortraitStudioGeometry::sideViewNotice()
{
    return PortraitStudioText::text(QStringLiteral("portrait.notice.sideView"));
}

// An empty list gives (0, 0), which is a real image position, so callers must check the count
// wherever a missing outline would matter.
QPointF PortraitStudioGeometry::mean(const std::vector<QPointF> &points)
{
    if (points.empty())
        return {};
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    return sum / static_cast<double>(points.size());
}

// Measures the extent of the points along `direction`, which should have unit length for the
// result to be in pixels.
double PortraitStudioGeometry::span(const std::vector<QPointF> &points, QPointF direction)
{
    if (points.empty())
        return 0;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const QPointF &p : points) {
        low = std::min(low, dot(p, direction));
        high = std::max(high, dot(p, direction));
    }
    return std::max(high - low, 0.0);
}

// Builds the warps in a fixed order, each from control values multiplied by the shape confidence,
// so an uncertain face moves less. Neighbouring warps overlap and are meant to be summed. Controls
// at zero add no entries.
std::vector<PortraitStudioWarp> PortraitStudioGeometry::warps(const PortraitFaceEdit &edit) const
{
    std::vector<PortraitStudioWarp> result;
    // Unusable landmarks have confidence 0 and leave here, before code that needs filled outlines.
    const double c = shapeConfidence;
    if (c <= 0.03)
        return result;
    const double W = width, H = height;
    const QPointF X = axisX, Y = axisY;
    auto V = [&](PortraitControl k) { return double(edit.value(k, PortraitSide::both)); };
    const double S = V(PortraitControl::symmetry) * c;
    auto PX = [&](QPointF p) { return dot(p, X); };
    auto PY = [&](QPointF p) { return dot(p, Y); };
    // Symmetry corrections are limited to 2.5 % of the face size, 10 pixels on a 400 pixel wide
    // face, so one misplaced landmark cannot pull a feature far.
    auto clampW = [&](double x) { return std::clamp(x, -0.025 * W, 0.025 * W); };
    auto clampH = [&](double x) { return std::clamp(x, -0.025 * H, 0.025 * H); };
    auto plus = [](double r) { return std::max(r, 2.0); };
    const QPointF eyeMid = (mean(leftEye) + mean(rightEye)) / 2;
    const QPointF browMid = (mean(leftBrow) + mean(rightBrow)) / 2;
    const bool bothBrows = leftBrow.size() >= 3 && rightBrow.size() >= 3;
    auto make = [&](QPointF centre, double rx, double ry, double tx, double ty) {
        PortraitStudioWarp w;
        w.center = centre;
        w.axisX = X;
        w.axisY = Y;
        w.radiusX = plus(rx);
        w.radiusY = plus(ry);
        w.translation = X * tx + Y * ty;
        return w;
    };
    auto append = [&](PortraitStudioWarp w, std::initializer_list<double> test) {
        if (testSum(test) > 0.00001)
            result.push_back(std::move(w));
    };

    // Eyes, then brows, per side.
    const double avgX = std::max((span(leftEye, X) + span(rightEye, X)) / 2, 1.0);
    const double avgY = std::max((span(leftEye, Y) + span(rightEye, Y)) / 2, 1.0);
    // Outlines enlarged by 1.45 about their mean keep a margin around the eye still: a corner 20
    // pixels from the mean is pinned out to 29.
    const std::vector<QPointF> pinnedLeftEye = expanded(leftEye, 1.45);
    const std::vector<QPointF> pinnedRightEye = expanded(rightEye, 1.45);
    for (PortraitSide side : {PortraitSide::left, PortraitSide::right}) {
        const bool left = side == PortraitSide::left;
        // Makes the distance controls mirror each other: a positive value moves the left side
        // towards smaller x and the right towards larger x, so the pair spreads apart.
        const double sigma = left ? -1 : 1;
        const std::vector<QPointF> &eye = left ? leftEye : rightEye;
        const std::vector<QPointF> &brow = left ? leftBrow : rightBrow;
        auto Vs = [&](PortraitControl k) { return double(edit.value(k, side)); };

        // The floors keep closed or badly detected eyes from giving tiny radii or dividing by
        // almost zero below.
        const double ex = std::max(span(eye, X), 0.09 * W);
        const double ey = std::max(span(eye, Y), 0.025 * W);
        const double g = 0.18 * Vs(PortraitControl::eyeSize) * c;
        PortraitStudioWarp w = make(mean(eye), ex, std::max(2.4 * ey, 0.65 * ex),
            sigma * 0.025 * W * V(PortraitControl::eyeDistance) * c, 0.025 * W * Vs(PortraitControl::eyeVertical) * c);
        // Symmetry pulls both eyes towards their average size. With an average of 50 and an eye of
        // 40 the ratio is 0.25, capped to 0.12, which adds 0.45 * 0.12 = 0.054 at full symmetry.
        w.scaleX = g + 0.23 * Vs(PortraitControl::eyeWidth) * c + 0.45 * S * std::clamp((avgX - ex) / ex, -0.12, 0.12);
        w.scaleY = g + 0.35 * Vs(PortraitControl::eyeHeight) * c + 0.45 * S * std::clamp((avgY - ey) / ey, -0.16, 0.16);
        w.rotation = 0.12 * Vs(PortraitControl::eyeTilt) * c;
        // The other eye is pinned, so resizing or moving this one leaves it untouched where the
        // two ellipses overlap.
        w.pinnedPolygon = left ? pinnedRightEye : pinnedLeftEye;
        w.pinFalloff = 0.025 * W;
        // Around the pupil the uniform eye size scale replaces the separate width and height
        // scales, so widening an eye does not stretch its iris into an oval.
        w.roundCenter = left ? leftPupil : rightPupil;
        w.roundRadius = std::max(0.28 * ey, 2.0);
        w.roundScale = g;
        append(w, {w.translation.x(), w.translation.y(), w.scaleX, w.scaleY, w.rotation});

        if (brow.size() >= 3) {
            const double bx = span(brow, X), by = span(brow, Y);
            // Each brow moves towards the mean height of the two. This needs both, since a missing
            // brow averages to (0, 0) and would drag the midpoint away.
            const double lift = bothBrows ? 0.45 * S * clampH(PY(browMid) - PY(mean(brow))) : 0;
            PortraitStudioWarp b
                = make(mean(brow), 0.85 * std::max(bx, 0.14 * W), std::max(2 * std::max(by, 0.028 * W), 0.065 * W),
                    sigma * 0.025 * W * V(PortraitControl::browDistance) * c,
                    0.035 * W * Vs(PortraitControl::browVertical) * c + lift);
            b.scaleY = 0.48 * Vs(PortraitControl::browThickness) * c;
            b.rotation = 0.14 * Vs(PortraitControl::browTilt) * c;
            b.arch = 0.018 * W * Vs(PortraitControl::browArch) * c;
            // The eye on the same side is pinned, so moving a brow does not deform the eyelid
            // beneath it.
            b.pinnedPolygon = left ? pinnedLeftEye : pinnedRightEye;
            b.pinFalloff = 0.025 * W;
            append(b, {b.translation.x(), b.translation.y(), b.scaleY, b.rotation, b.arch});
        }
    }

    // Nose, bridge and tip.
    const QPointF noseMean = mean(nose);
    const double nx = std::max(span(nose, X), 0.12 * W);
    const double ny = std::max(span(nose, Y), 0.16 * H);
    {
        // Symmetry slides the nose sideways towards the line through the middle of the eyes, by 30
        // % of the capped offset; the mouth and chin do the same.
        PortraitStudioWarp w = make(noseMean, 1.15 * nx, 0.95 * ny, 0.3 * S * clampW(PX(eyeMid) - PX(noseMean)),
            0.025 * H * V(PortraitControl::noseVertical) * c);
        w.scaleX = 0.22 * V(PortraitControl::noseWidth) * c;
        w.scaleY = 0.22 * V(PortraitControl::noseLength) * c;
        append(w, {w.translation.x(), w.translation.y(), w.scaleX, w.scaleY});
    }
    if (noseCrest.size() >= 2) {
        PortraitStudioWarp bridge = make(mean(noseCrest), 0.72 * nx, 0.68 * ny, 0, 0);
        bridge.scaleX = 0.22 * V(PortraitControl::noseBridge) * c;
        append(bridge, {bridge.scaleX});
        const double tipTy = 0.018 * H * V(PortraitControl::noseTip) * c;
        // The tip is the crest point lowest along the face's own vertical axis, which stays
        // correct on a tilted head.
        append(make(extremePoint(noseCrest, Y, false), 0.8 * nx, 0.55 * ny, 0, tipTy), {tipTy});
    }

    // Mouth, lips and corners.
    const QPointF lipsMean = mean(lips);
    const double lx = std::max(span(lips, X), 0.2 * W);
    const double ly = std::max(span(lips, Y), 0.035 * H);
    {
        PortraitStudioWarp w = make(lipsMean, 0.9 * lx, std::max(2.1 * ly, 0.12 * W),
            0.3 * S * clampW(PX(eyeMid) - PX(lipsMean)), 0.025 * H * V(PortraitControl::mouthVertical) * c);
        w.scaleX = 0.24 * V(PortraitControl::lipWidth) * c;
        append(w, {w.translation.x(), w.translation.y(), w.scaleX});
    }
    if (lips.size() >= 3 && innerLips.size() >= 3) {
        static constexpr std::pair<PortraitControl, double> lipRows[]
            = {{PortraitControl::upperLip, +1}, {PortraitControl::lowerLip, -1}};
        // The direction picks the outer and inner edge of each lip and the way it moves: positive
        // values push the upper lip up and the lower lip down, both away from the mouth opening.
        for (const auto &[control, direction] : lipRows) {
            const bool largest = direction > 0;
            const double outer = extremeProjection(lips, Y, largest);
            const double inner = extremeProjection(innerLips, Y, largest);
            // Lip thickness is the gap between outer and inner edge, with a floor so that very
            // thin lips still respond.
            const double th = std::max(std::abs(outer - inner), 0.025 * lx);
            const QPointF centre = lipsMean + Y * ((outer + inner) / 2 - PY(lipsMean));
            PortraitStudioWarp w = make(centre, 0.72 * lx, std::max(2 * th, 0.65 * ly), 0,
                direction * V(control) * c * std::max(0.45 * th, 0.03 * lx));
            w.scaleY = 0.35 * V(control) * c;
            // Pinning the inner outline holds the mouth opening still, so the lips thicken
            // outwards without covering or stretching teeth.
            w.pinnedPolygon = innerLips;
            w.pinFalloff = 0.035 * lx;
            append(w, {w.translation.x(), w.translation.y(), w.scaleY});
        }
    }
    if (!lips.empty()) {
        const double ty = 0.016 * H * V(PortraitControl::smile) * c;
        append(make(extremePoint(lips, X, false), 0.105 * W, 0.105 * W, 0, ty), {ty});
        append(make(extremePoint(lips, X, true), 0.105 * W, 0.105 * W, 0, ty), {ty});
    }

    // Contour, chin, forehead and midface.
    const QPointF chin = contour.empty() ? center - Y * (0.48 * H) : extremePoint(contour, Y, false);
    // Vertical distance from chin to eye line, the unit for placing jaw and cheekbones below; at
    // least 1 because it is a divisor.
    const double vs = std::max(PY(eyeMid) - PY(chin), 1.0);
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const QPointF p = contour[i];
        const double off = PX(p) - PX(center);
        // Points near the centre line are left to the chin warp, as they have no clear side to
        // move to.
        if (std::abs(off) <= 0.12 * W)
            continue;
        const double sign = off >= 0 ? 1 : -1;
        // The contour is taken as ordered from one side of the face to the other, so index i pairs
        // with the one counted from the end. Distances of 100 and 90 from the eye midline give a
        // target of 95 on this point's side.
        const QPointF mirror = contour[contour.size() - 1 - i];
        const double target
            = PX(eyeMid) + sign * (std::abs(PX(p) - PX(eyeMid)) + std::abs(PX(mirror) - PX(eyeMid))) / 2;
        // Height runs from 0 at the chin to 1 at the eye line. Jaw influence peaks at 0.35 and
        // cheekbone influence at 0.74, overlapping between 0.46 and 0.67; at 0.5 the weights are
        // about 0.53 and 0.14.
        const double t = (PY(p) - PY(chin)) / vs;
        const double wj = std::max(0.0, 1 - std::abs(t - 0.35) / 0.32);
        const double wc = std::max(0.0, 1 - std::abs(t - 0.74) / 0.28);
        const double dx = sign * W * c
                * (0.018 * V(PortraitControl::faceWidth) + 0.02 * V(PortraitControl::jawWidth) * wj
                    + 0.018 * V(PortraitControl::cheekbone) * wc)
            + 0.35 * S * clampW(target - PX(p));
        append(make(p, 0.2 * W, 0.15 * H, dx, 0), {dx});
    }
    {
        PortraitStudioWarp w = make(chin, 0.3 * W, 0.23 * H, 0.3 * S * clampW(PX(eyeMid) - PX(chin)),
            -0.035 * H * V(PortraitControl::chinLength) * c);
        w.scaleX = 0.24 * V(PortraitControl::chinWidth) * c;
        append(w, {w.translation.x(), w.translation.y(), w.scaleX});
    }
    // Without both brows the midpoint would be wrong, so the forehead control then has no effect.
    if (bothBrows) {
        const double ty = 0.03 * H * V(PortraitControl::forehead) * c;
        append(make(browMid + Y * (0.15 * H), 0.43 * W, 0.24 * H, 0, ty), {ty});
    }
    {
        const double ty = -0.025 * H * V(PortraitControl::midface) * c;
        append(make(noseMean, 0.4 * W, 0.3 * H, 0, ty), {ty});
    }
    return result;
}

// Gives the shift of the content at p, in image pixels. Scale, turn and arch are worked out in the
// face frame, joined with the translation, and faded by the rim and the pinned polygon together.
QPointF PortraitStudioWarp::displacement(QPointF p) const
{
    const QPointF d = p - center;
    const double u = dot(d, axisX), v = dot(d, axisY);
    const double nu = radiusX >= 1 ? u / radiusX : u;
    const double nv = v / std::max(radiusY, 1.0);
    const double r = std::sqrt(nu * nu + nv * nv);
    // Written as a negation so that a NaN distance also gives no shift.
    if (!(r < 1))
        return {};
    // Full strength holds to 0.42 of the radius, then eases to 0 at the rim; at 0.71 half the
    // shift remains.
    const double falloff = 1 - smoothStep(std::clamp((r - 0.42) / 0.58, 0.0, 1.0));
    const double weight = pinAllowance(p) * falloff;
    // The turn is the small-angle form, without sine or cosine. The arch lifts most in the middle
    // and ends at about 0.65 of the horizontal radius.
    double du = scaleX * u - rotation * v;
    double dv = rotation * u + scaleY * v + arch * std::max(0.0, 1 - 2.4 * nu * nu);
    if (roundCenter && roundRadius > 0) {
        const QPointF q = p - *roundCenter;
        // The correction is complete within roundRadius of the pupil and gone at twice that
        // distance. Adding the difference of the scales cancels the separate ones there and leaves
        // roundScale.
        const double w = 1 - smoothStep(std::clamp((length(q) - roundRadius) / roundRadius, 0.0, 1.0));
        du += w * dot(q, axisX) * (roundScale - scaleX);
        dv += w * dot(q, axisY) * (roundScale - scaleY);
    }
    return (translation + axisX * du + axisY * dv) * weight;
}

// Finds the distance to the nearest edge and, in the same loop, counts edge crossings to tell
// inside from outside. Fewer than three points enclose nothing, so nothing is held back.
double PortraitStudioWarp::pinAllowance(QPointF p) const
{
    const std::size_t n = pinnedPolygon.size();
    if (n < 3)
        return 1;
    double nearest = std::numeric_limits<double>::max();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = pinnedPolygon[i], b = pinnedPolygon[(i + 1) % n];
        const QPointF e = b - a;
        const double e2 = dot(e, e);
        // Repeated points make an edge of zero length; t = 0 then measures to the point itself
        // instead of dividing by zero.
        const double t = e2 > 0 ? std::clamp(dot(p - a, e) / e2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, length(p - a - e * t));
        // The first test passes only when the edge's ends lie on different sides of p's height, so
        // e.y() is never zero in the division.
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * e.x() / e.y())
            inside = !inside;
    }
    if (inside || nearest <= 0.0001)
        return 0;
    // The floor of 0.1 avoids dividing by zero when no falloff is set. With a falloff of 10, a
    // point 5 pixels outside keeps half its shift.
    const double s = std::min(nearest / std::max(pinFalloff, 0.1), 1.0);
    return smoothStep(s);
}
