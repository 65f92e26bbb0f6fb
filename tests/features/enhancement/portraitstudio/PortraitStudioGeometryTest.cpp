/*
 * Pins down how a detected face becomes a frame in pixels with outlines and a confidence, and how
 * an edit becomes a list of warps that bend the picture. A synthetic frontal face with mirror
 * symmetry feeds the face tests, which alter a property of it or overwrite a field of the built
 * geometry and check the effect. Warps are derived from the current fields on each call, which is
 * why confidence and contours may be changed after construction. Coordinates have y pointing up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/enhancement/portraitstudio/PortraitStudioGeometry.h"

namespace {

using Points = std::vector<QPointF>;

Points portraitStudioGeometryRing(QPointF centre, double rx, double ry, int n)
{
    // Points are evenly spaced by angle, starting at the right end, so for two or more points
    // their mean is the centre itself; the tests rely on this for eye positions.
    Points points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        points.emplace_back(centre.x() + rx * std::cos(a), centre.y() + ry * std::sin(a));
    }
    return points;
}

// A frontal face in box-normalised landmarks (y up): eyes at 62 % height, lips at 22 %.
VisionFaceLandmarks frontalLandmarks()
{
    VisionFaceLandmarks m;
    m.leftEye = portraitStudioGeometryRing({0.3, 0.62}, 0.08, 0.03, 6);
    m.rightEye = portraitStudioGeometryRing({0.7, 0.62}, 0.08, 0.03, 6);
    m.leftEyebrow = Points {{0.2, 0.72}, {0.3, 0.75}, {0.4, 0.73}};
    m.rightEyebrow = Points {{0.6, 0.73}, {0.7, 0.75}, {0.8, 0.72}};
    m.nose = portraitStudioGeometryRing({0.5, 0.42}, 0.07, 0.1, 6);
    m.noseCrest = Points {{0.5, 0.55}, {0.5, 0.45}, {0.5, 0.35}};
    m.outerLips = portraitStudioGeometryRing({0.5, 0.22}, 0.15, 0.05, 8);
    m.innerLips = portraitStudioGeometryRing({0.5, 0.22}, 0.1, 0.015, 6);
    Points jaw;
    // Seventeen points follow the lower half circle: i = 0 is (0, 0.5), i = 8 the chin at (0.5, 0)
    // and i = 16 is (1, 0.5).
    for (int i = 0; i < 17; ++i) {
        const double a = M_PI * i / 16;
        jaw.emplace_back(0.5 - 0.5 * std::cos(a), 0.5 - 0.5 * std::sin(a));
    }
    m.faceContour = jaw;
    return m;
}

VisionFaceObservation observation(double boxWidth = 0.4, double confidence = 0.9, std::optional<double> yaw = {})
{
    VisionFaceObservation o;
    // The lower left corner stays at 0.3 while both sides take `boxWidth`, so the face's centre
    // moves with its size.
    o.boundingBox = QRectF(0.3, 0.3, boxWidth, boxWidth);
    o.confidence = confidence;
    o.yaw = yaw;
    o.landmarks = frontalLandmarks();
    return o;
}

const QSizeF imageSize(1000, 1000);

PortraitFaceEdit editWith(PortraitControl control, float value)
{
    PortraitFaceEdit edit;
    edit.set(value, control, PortraitSide::both);
    return edit;
}

PortraitStudioWarp warpWith(PortraitControl control, float value, const PortraitStudioGeometry &g)
{
    const auto warps = g.warps(editWith(control, value));
    // A non-fatal check, because the fatal kind can't be used in a function that returns a value.
    // With no warp a default one is returned, so the caller goes on without reading an empty list.
    EXPECT_EQ(warps.size(), 1u) << PortraitControls::rawValue(control).toStdString();
    return warps.empty() ? PortraitStudioWarp {} : warps.front();
}

} // namespace

TEST(PortraitStudioGeometry, UprightFaceHasItsFrameAndOutlinesInPixels)
{
    const PortraitStudioGeometry g(observation(), imageSize);
    EXPECT_DOUBLE_EQ(g.width, 400);
    EXPECT_DOUBLE_EQ(g.center.x(), 500);
    EXPECT_NEAR(g.axisX.x(), 1, 1e-9);
    EXPECT_NEAR(g.axisY.y(), 1, 1e-9);
    // Box coordinates map to pixels as 300 + 0.3 * 400 = 420 across and 300 + 0.62 * 400 = 548 up.
    EXPECT_NEAR(PortraitStudioGeometry::mean(g.leftEye).x(), 420, 1e-9);
    EXPECT_NEAR(PortraitStudioGeometry::mean(g.leftEye).y(), 548, 1e-9);
    EXPECT_EQ(g.contour.size(), 17u);
    EXPECT_NEAR(g.shapeConfidence, 0.9, 1e-9);
    EXPECT_FALSE(g.notice);
}

TEST(PortraitStudioGeometry, MirroredEyesStillPutLeftOnTheSmallerX)
{
    VisionFaceObservation o = observation();
    // With the labels exchanged, the sides must follow position. Taking the labels at their word
    // would also turn the frame round and make axisX point to the left.
    std::swap(o.landmarks->leftEye, o.landmarks->rightEye);
    std::swap(o.landmarks->leftEyebrow, o.landmarks->rightEyebrow);
    const PortraitStudioGeometry g(o, imageSize);
    EXPECT_LT(PortraitStudioGeometry::mean(g.leftEye).x(), PortraitStudioGeometry::mean(g.rightEye).x());
    EXPECT_LT(PortraitStudioGeometry::mean(g.leftBrow).x(), 500);
    EXPECT_LT(g.leftPupil.x(), 500);
    // No pupil region: each pupil is its eye's mean.
    EXPECT_EQ(g.leftPupil, PortraitStudioGeometry::mean(g.leftEye));
    EXPECT_NEAR(g.axisX.x(), 1, 1e-9);
}

TEST(PortraitStudioGeometry, CloseEyeCentroidsGiveTheUprightFrame)
{
    VisionFaceObservation o = observation();
    o.landmarks->leftEye = portraitStudioGeometryRing({0.5, 0.62}, 0.05, 0.02, 6);
    // The offset is 0.0025 * 400 = 1 pixel straight up. A frame drawn through centroids this close
    // would lie on its side, so the exact upright axes are expected instead.
    o.landmarks->rightEye = portraitStudioGeometryRing({0.5, 0.6225}, 0.05, 0.02, 6); // 1 pixel higher
    const PortraitStudioGeometry g(o, imageSize);
    EXPECT_EQ(g.axisX, QPointF(1, 0));
    EXPECT_EQ(g.axisY, QPointF(0, 1));
}

TEST(PortraitStudioGeometry, ConfidenceAndNoticesFollowYawAndSize)
{
    struct Case
    {
        double widthPixels;
        std::optional<double> yaw;
        double confidence;
        std::optional<QString> notice;
    };
    // Beyond a yaw of 0.45 the confidence falls in a straight line to 0 at 0.9, for either sign:
    // 0.675 is halfway, giving 0.45. For the narrow boxes it scales with (width - 48) / 72, so 72
    // pixels keep a third and 60 a sixth. The small-face notice is absent at 72 and present at 60.
    const Case cases[] = {
        {400, 0.45, 0.9, std::nullopt},
        {400, -0.675, 0.45, PortraitStudioGeometry::sideViewNotice()},
        {400, 0.9, 0, PortraitStudioGeometry::sideViewNotice()},
        {72, {}, 0.9 * 24 / 72, std::nullopt},
        {60, {}, 0.9 * 12 / 72, PortraitStudioGeometry::smallFaceNotice()},
        {48, {}, 0, PortraitStudioGeometry::smallFaceNotice()},
    };
    for (const Case &c : cases) {
        const PortraitStudioGeometry g(observation(c.widthPixels / 1000, 0.9, c.yaw), imageSize);
        EXPECT_NEAR(g.shapeConfidence, c.confidence, 1e-9) << c.widthPixels;
        EXPECT_EQ(g.notice, c.notice) << c.widthPixels;
    }
}

TEST(PortraitStudioGeometry, TooFewLandmarksTurnReshapingOff)
{
    VisionFaceObservation o = observation();
    // Three contour points are too few even though the box is 400 pixels wide; the confidence
    // drops to 0 and the small-face notice serves as the message.
    o.landmarks->faceContour = Points {{0, 0.5}, {0.5, 0}, {1, 0.5}};
    const PortraitStudioGeometry g(o, imageSize);
    EXPECT_EQ(g.shapeConfidence, 0);
    EXPECT_EQ(g.notice, PortraitStudioGeometry::smallFaceNotice());
    EXPECT_TRUE(g.warps(editWith(PortraitControl::eyeSize, 1)).empty());
}

TEST(PortraitStudioGeometry, ConfidenceThresholdGatesEveryShapeControl)
{
    PortraitStudioGeometry g(observation(), imageSize);
    for (PortraitControl control : PortraitControls::allCases()) {
        const bool shape = PortraitControls::group(control) != PortraitControls::group(PortraitControl::smooth)
            && control != PortraitControl::eyeBrighten && control != PortraitControl::teethWhiten
            && control != PortraitControl::lipTint && !PortraitControls::isGlobal(control)
            && control != PortraitControl::symmetry; // this face is symmetric: nothing to even out
        // The gate is strict: 0.03 gives no warp and 0.0301 does. The field is read on each call,
        // so one geometry serves both checks.
        g.shapeConfidence = 0.03;
        EXPECT_TRUE(g.warps(editWith(control, 0.5)).empty()) << PortraitControls::rawValue(control).toStdString();
        g.shapeConfidence = 0.0301;
        EXPECT_EQ(!g.warps(editWith(control, 0.5)).empty(), shape) << PortraitControls::rawValue(control).toStdString();
    }
    EXPECT_TRUE(g.warps(PortraitFaceEdit {}).empty());
}

TEST(PortraitStudioGeometry, SymmetryAloneEvensUnequalEyes)
{
    VisionFaceObservation o = observation();
    o.landmarks->rightEye = portraitStudioGeometryRing({0.7, 0.62}, 0.12, 0.05, 6);
    const PortraitStudioGeometry g(o, imageSize);
    const auto warps = g.warps(editWith(PortraitControl::symmetry, 1));
    ASSERT_FALSE(warps.empty());
    EXPECT_GT(warps[0].scaleX, 0); // the smaller left eye grows
    EXPECT_EQ(warps[0].center, PortraitStudioGeometry::mean(g.leftEye));
}

TEST(PortraitStudioGeometry, DirectionsAreYUp)
{
    const PortraitStudioGeometry g(observation(), imageSize);
    struct Case
    {
        PortraitControl control;
        int sign;
    };
    const Case cases[] = {
        {PortraitControl::browVertical, +1},
        {PortraitControl::noseTip, +1},
        {PortraitControl::forehead, +1},
        {PortraitControl::chinLength, -1},
        {PortraitControl::midface, -1},
    };
    for (const Case &c : cases) {
        const auto warps = g.warps(editWith(c.control, 1));
        ASSERT_FALSE(warps.empty());
        for (const PortraitStudioWarp &w : warps)
            EXPECT_EQ(w.displacement(w.center).y() > 0 ? 1 : -1, c.sign)
                << PortraitControls::rawValue(c.control).toStdString();
    }
    const auto eyes = g.warps(editWith(PortraitControl::eyeVertical, 1));
    ASSERT_EQ(eyes.size(), 2u);
    // The eye's own pupil disc has no scale here, so the centre moves by the translation alone.
    EXPECT_GT(eyes[0].displacement(eyes[0].center).y(), 0);
    const auto smile = g.warps(editWith(PortraitControl::smile, 1));
    ASSERT_EQ(smile.size(), 2u);
    EXPECT_GT(smile[0].displacement(smile[0].center).y(), 0);
    const auto apart = g.warps(editWith(PortraitControl::eyeDistance, 1));
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_LT(apart[0].translation.x(), 0);
    EXPECT_GT(apart[1].translation.x(), 0);
}

TEST(PortraitStudioGeometry, ChinAndContourWarpsFollowTheOutline)
{
    VisionFaceObservation o = observation();
    o.landmarks->faceContour.reset();
    PortraitStudioGeometry g(o, imageSize);
    // Too short a contour leaves the confidence at 0, which would suppress the warps; raising it
    // lets the missing outline itself be tested.
    g.shapeConfidence = 0.9; // constructed: the contour is missing
    EXPECT_TRUE(g.warps(editWith(PortraitControl::faceWidth, 1)).empty());
    const PortraitStudioWarp chin = warpWith(PortraitControl::chinLength, 1, g);
    // With no outline to follow, the chin warp falls back to a point 0.48 of the face height below
    // the centre.
    EXPECT_NEAR(chin.center.y(), g.center.y() - 0.48 * g.height, 1e-9);

    // Points within 0.12 W of the centre line make no contour warp.
    g.contour = Points {{500 + 0.12 * 400, 400}, {500 - 0.1 * 400, 380}};
    EXPECT_TRUE(g.warps(editWith(PortraitControl::faceWidth, 1)).empty());
    g.contour.push_back({500 + 0.13 * 400, 360});
    const PortraitStudioWarp side = warpWith(PortraitControl::faceWidth, 1, g);
    EXPECT_GT(side.translation.x(), 0); // outwards
}

TEST(PortraitStudioGeometry, OnePointLipsGiveTwoEqualCorners)
{
    PortraitStudioGeometry g(observation(), imageSize);
    g.lips = Points {{500, 390}};
    const auto warps = g.warps(editWith(PortraitControl::smile, 1));
    ASSERT_EQ(warps.size(), 2u);
    EXPECT_EQ(warps[0].center, warps[1].center);
    EXPECT_EQ(warps[0].translation, warps[1].translation);
}

TEST(PortraitStudioWarp, FalloffAndPins)
{
    PortraitStudioWarp w;
    w.center = {0, 0};
    w.radiusX = 100;
    w.radiusY = 100;
    w.translation = {10, 0};
    // Full strength holds at least to 0.42 of the radius, then fades to exactly 0 at the radius
    // itself.
    EXPECT_EQ(w.displacement({42, 0}), QPointF(10, 0));
    EXPECT_EQ(w.displacement({100, 0}), QPointF(0, 0));
    EXPECT_GT(w.displacement({70, 0}).x(), 0);

    // Fewer than three points pin nothing.
    w.pinnedPolygon = Points {{-5, -5}, {5, 5}};
    EXPECT_EQ(w.pinAllowance({0, 0}), 1);
    w.pinnedPolygon = Points {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    w.pinFalloff = 10;
    struct Case
    {
        QPointF point;
        double allowance;
    };
    // Outside the square the allowance is the distance to its edge divided by the falloff of 10: x
    // = 5 lies on the edge and gives 0, x = 10 is 5 away and gives 0.5, x = 15 reaches 1 and
    // larger distances stay there. Inside it is 0, which cancels the shift at the centre.
    const Case cases[] = {{{0, 0}, 0}, {{5, 0}, 0}, {{15, 0}, 1}, {{30, 0}, 1}, {{10, 0}, 0.5}};
    for (const Case &c : cases)
        EXPECT_NEAR(w.pinAllowance(c.point), c.allowance, 1e-12) << c.point.x();
    EXPECT_EQ(w.displacement({0, 0}), QPointF(0, 0));
}

TEST(PortraitStudioGeometry, MeanAndSpanOfEmptyOutlines)
{
    EXPECT_EQ(PortraitStudioGeometry::mean({}), QPointF(0, 0));
    EXPECT_EQ(PortraitStudioGeometry::span({}, {1, 0}), 0);
    // Span is the spread of the projections on the axis: here 1 and 4, so 3.
    EXPECT_EQ(PortraitStudioGeometry::span(Points {{1, 2}, {4, -1}}, {1, 0}), 3);
}
