/*
 * Checks the pixel geometry and region outlines that PortraitRetouchService derives from
 * normalised face landmarks. Expected values are worked out by hand from a face box and an image
 * size, in pixels with y growing upwards, so a brow has a larger y than its eye and the chin a
 * smaller one. The geometry tests cover landmarks that are absent, too few or very close together,
 * where fallbacks and floors take over. The region tests then count the returned paths and compare
 * their bounding boxes, which makes both the order of the paths and their number part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PortraitTestFaces.h"
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

namespace {

using Service = PortraitRetouchService;

// An absolute limit in pixels. Bounding boxes of curved paths are mostly compared at 1e-6 instead.
constexpr double tolerance = 1e-9;

// Uses the non-fatal EXPECT form, so a wrong x does not hide a wrong y; `what` is added to the
// failure text to tell apart the many points of one test.
void expectPoint(QPointF actual, QPointF expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

// A face filling the whole image, so a normalised point p is at p times the image size.
VisionFaceObservation wholeImageFace()
{
    VisionFaceObservation face;
    face.boundingBox = QRectF(0, 0, 1, 1);
    return face;
}

// With no landmarks the points come from the face box alone. The box covers 100 to 300 on both
// axes, so the eyes fall at 100 + 0.32 * 200 = 164 and 100 + 0.68 * 200 = 236. Their distance of
// 72 is the unit for the eye radius, brow, eye corner, nose tip and mouth corner offsets.
TEST(PortraitGeometryTest, NoRegionsGiveTheFallbacks)
{
    VisionFaceObservation face;
    face.boundingBox = QRectF(0.25, 0.25, 0.5, 0.5);
    const PortraitFaceGeometry g = Service::makeFaceGeometry(face, VisionFaceLandmarks {}, QSizeF(400, 400));
    expectPoint(g.leftEyeCenter, {164, 224}, "left eye");
    expectPoint(g.rightEyeCenter, {236, 224}, "right eye");
    EXPECT_NEAR(g.eyeRadius, 0.28 * 72, tolerance);
    expectPoint(g.leftEyebrowCenter, {164, 224 + 0.34 * 72}, "left brow");
    expectPoint(g.leftEyeOuterCorner, {164 - 0.28 * 72, 224}, "outer corner");
    expectPoint(g.noseCenter, {200, 200 - 0.04 * 200}, "nose");
    expectPoint(g.noseTip, {200, 192 - 0.12 * 72}, "nose tip");
    expectPoint(g.leftMouthCorner, {200 - 0.35 * 72, 100 + 0.28 * 200}, "mouth corner");
    // The contour stays empty rather than being filled with made-up points, while the chin still
    // gets a position: the middle of the box's lower edge.
    EXPECT_TRUE(g.contourPoints.empty());
    expectPoint(g.chinTip, {200, 100}, "chin");
}

// The eyes are at x = 500 and 505, only 5 pixels apart. Sizes are computed as if the distance were
// 12: the radius is 0.28 * 12 = 3.36 and the brow offset 0.34 * 12 = 4.08.
TEST(PortraitGeometryTest, CloseEyesUseTheTwelvePixelFloor)
{
    VisionFaceLandmarks l;
    l.leftEye = std::vector<QPointF> {{0.5, 0.6}};
    l.rightEye = std::vector<QPointF> {{0.505, 0.6}};
    const PortraitFaceGeometry g = Service::makeFaceGeometry(wholeImageFace(), l, QSizeF(1000, 1000));
    EXPECT_NEAR(g.eyeRadius, 3.36, tolerance);
    EXPECT_NEAR(g.leftEyebrowCenter.y() - g.leftEyeCenter.y(), 4.08, tolerance);
    EXPECT_NEAR(g.rightEyebrowCenter.y() - g.rightEyeCenter.y(), 4.08, tolerance);
}

// The wings are the leftmost and rightmost of the lowest nose points, and the tip is the lowest
// one. The number of points considered depends on the size of the list: three out of four, five
// out of eight, and the only one when there is just one, so all three results coincide.
TEST(PortraitGeometryTest, NostrilWingsComeFromTheLowestNosePoints)
{
    struct Case
    {
        std::vector<QPointF> nose;
        QPointF left, right, tip;
    };
    const std::vector<Case> cases {
        // Four points: the three lowest; the highest (widest) one is left out.
        {{{0.3, 0.5}, {0.45, 0.4}, {0.5, 0.38}, {0.55, 0.41}}, {450, 400}, {550, 410}, {500, 380}},
        {{{0.5, 0.4}}, {500, 400}, {500, 400}, {500, 400}},
        // Eight points: the five lowest.
        {{{0.1, 0.9}, {0.9, 0.9}, {0.4, 0.4}, {0.45, 0.38}, {0.5, 0.36}, {0.55, 0.38}, {0.6, 0.4}, {0.2, 0.5}},
            {400, 400}, {600, 400}, {500, 360}},
    };
    for (const Case &c : cases) {
        VisionFaceLandmarks l;
        l.nose = c.nose;
        const PortraitFaceGeometry g = Service::makeFaceGeometry(wholeImageFace(), l, QSizeF(1000, 1000));
        expectPoint(g.leftNostrilWing, c.left, "left wing");
        expectPoint(g.rightNostrilWing, c.right, "right wing");
        expectPoint(g.noseTip, c.tip, "tip");
    }
}

// A contour needs five points to be used. Four give the lower middle of the box as chin and an
// ellipse as face path; one more point switches both to the contour.
TEST(PortraitGeometryTest, ShortContoursFallBackToTheBoxEllipse)
{
    VisionFaceLandmarks four;
    four.faceContour = std::vector<QPointF> {{0, 0.6}, {0.3, 0.1}, {0.7, 0.1}, {1, 0.6}};
    const VisionFaceObservation face = wholeImageFace();
    const PortraitFaceGeometry g = Service::makeFaceGeometry(face, four, QSizeF(100, 100));
    expectPoint(g.chinTip, {50, 0}, "fallback chin");
    const auto ellipse = Service::anatomicalFacePath(face, four, QSizeF(100, 100), 1, 0.1);
    ASSERT_TRUE(ellipse.has_value());
    const QRectF bounds = ellipse->boundingRect();
    // An expansion of 0.1 adds a tenth of the 100-pixel box on both sides, so the ellipse runs
    // from -10 to 110.
    EXPECT_NEAR(bounds.x(), -10, 1e-6);
    EXPECT_NEAR(bounds.width(), 120, 1e-6);

    VisionFaceLandmarks five = four;
    // The new point goes in the middle to keep the contour running from one side of the face to
    // the other; it becomes the third point, expected as the chin at (50, 5).
    five.faceContour->insert(five.faceContour->begin() + 2, QPointF(0.5, 0.05));
    const PortraitFaceGeometry g5 = Service::makeFaceGeometry(face, five, QSizeF(100, 100));
    expectPoint(g5.chinTip, {50, 5}, "third point");
    const auto path = Service::anatomicalFacePath(face, five, QSizeF(100, 100), 1, 0);
    ASSERT_TRUE(path.has_value());
    const QList<QPolygonF> polygons = path->toSubpathPolygons();
    ASSERT_EQ(polygons.size(), 1);
    // Five contour points, eleven cap points, and the closing point.
    EXPECT_EQ(polygons.front().size(), 17);
}

// The path must start with the contour points in their original order, because elements are
// matched to them by index. An expansion of 0 has to reproduce the contour, and -0.1 pulls the
// points a tenth of the way towards their mean.
TEST(PortraitGeometryTest, ExpandScalesTheContourAboutItsMean)
{
    const VisionFaceObservation face = PortraitTestFaces::frontal(QRectF(0, 0, 1, 1));
    const std::vector<QPointF> contour
        = Service::canvasPoints(face.landmarks->faceContour, face.boundingBox, QSizeF(200, 200), 0.5);
    const QPointF mean = Service::centroid(contour);
    for (const double expand : {0.0, -0.1}) {
        const auto path = Service::anatomicalFacePath(face, *face.landmarks, QSizeF(200, 200), 0.5, expand);
        ASSERT_TRUE(path.has_value());
        for (size_t i = 0; i < contour.size(); ++i) {
            const QPainterPath::Element e = path->elementAt(int(i));
            expectPoint(QPointF(e.x, e.y), mean + (contour[i] - mean) * (1 + expand), "contour point");
        }
    }
    // The cap's top lies above the contour's ends by 0.68 of the end-to-chin distance (scaled by 0.9).
    const auto shrunk = Service::anatomicalFacePath(face, *face.landmarks, QSizeF(200, 200), 0.5, -0.1);
    // The eleven cap points follow the contour, so offset 5 is the middle one. Its expected height
    // is 60 + 36.72 = 96.72: the factor 0.9 applies to the rise only, not to the 60 it starts
    // from.
    const QPainterPath::Element top = shrunk->elementAt(int(contour.size()) + 5); // t = 90 degrees
    EXPECT_NEAR(top.y, 60 + 0.68 * 60 * 0.9, 1e-6);
}

TEST(PortraitGeometryTest, GeometriesCompareExactly)
{
    const VisionFaceObservation face = PortraitTestFaces::frontal();
    const PortraitFaceGeometry a = Service::makeFaceGeometry(face, *face.landmarks, QSizeF(640, 480));
    EXPECT_EQ(a, Service::makeFaceGeometry(face, *face.landmarks, QSizeF(640, 480)));
    // The shift of 1e-12 is in normalised units, at most about 6.4e-10 pixels for a box no wider
    // than the image. That is below the tolerance used elsewhere here, so the comparison passes as
    // unequal only if operator== is exact.
    VisionFaceObservation moved = face;
    (*moved.landmarks->faceContour)[3].rx() += 1e-12;
    EXPECT_FALSE(a == Service::makeFaceGeometry(moved, *moved.landmarks, QSizeF(640, 480)));
}

// The folds need at least three nose points and four outer lip points. Blush, highlights and
// contour shadows keep their full number of paths with the shortened nose.
TEST(PortraitRegionPathsTest, ATwoPointNoseDropsOnlyTheFolds)
{
    VisionFaceObservation face = PortraitTestFaces::frontal();
    const QSizeF size(600, 600);
    EXPECT_EQ(Service::nasolabialFoldPaths(face, *face.landmarks, size, 1).size(), 2U);
    face.landmarks->nose->resize(2);
    EXPECT_TRUE(Service::nasolabialFoldPaths(face, *face.landmarks, size, 1).empty());
    EXPECT_EQ(Service::cheekBlushPaths(face, *face.landmarks, size, 1).size(), 2U);
    EXPECT_EQ(Service::highlightPaths(face, *face.landmarks, size, 1).size(), 6U);
    EXPECT_EQ(Service::shadowContourPaths(face, *face.landmarks, size, 1).size(), 2U);
    // Restores the full nose, so that the empty result can only come from the shortened lips.
    face = PortraitTestFaces::frontal();
    face.landmarks->outerLips->resize(3);
    EXPECT_TRUE(Service::nasolabialFoldPaths(face, *face.landmarks, size, 1).empty());
}

// The nose has three points and the lips four, the fewest that still give folds. The eye distance
// of 4 is raised to 10 for blush and shadow, and the fold span to 8, so the folds measure 3.36 by
// 5.2 pixels.
TEST(PortraitRegionPathsTest, TinyFacesUseTheFloors)
{
    // Eyes 4 canvas pixels apart and a nose 2 pixels wide, on a 1000-pixel canvas.
    VisionFaceLandmarks l;
    l.leftEye = std::vector<QPointF> {{0.5, 0.5}};
    l.rightEye = std::vector<QPointF> {{0.504, 0.5}};
    l.nose = std::vector<QPointF> {{0.501, 0.49}, {0.502, 0.488}, {0.503, 0.49}};
    l.outerLips = std::vector<QPointF> {{0.5, 0.486}, {0.502, 0.485}, {0.504, 0.486}, {0.502, 0.487}};
    const VisionFaceObservation face = wholeImageFace();
    const QSizeF size(1000, 1000);
    const auto blush = Service::cheekBlushPaths(face, l, size, 1);
    ASSERT_EQ(blush.size(), 2U);
    EXPECT_NEAR(blush[0].boundingRect().width(), 5.8, 1e-6); // 0.58 d, d = 10
    EXPECT_NEAR(blush[0].boundingRect().height(), 4.0, 1e-6);
    const auto shadow = Service::shadowContourPaths(face, l, size, 1);
    EXPECT_NEAR(shadow[0].boundingRect().width(), 1.4, 1e-6);
    const auto folds = Service::nasolabialFoldPaths(face, l, size, 1);
    ASSERT_EQ(folds.size(), 2U);
    EXPECT_NEAR(folds[0].boundingRect().width(), 0.42 * 8, 1e-6); // span = 8
    EXPECT_NEAR(folds[0].boundingRect().height(), 0.65 * 8, 1e-6);
}

// With d = 40 the missing nose is taken to be at 60 - 16.8 = 43.2. Halfway to the eyes is 51.6,
// and 0.06 d lower gives 49.2 for both centres; 0.08 d outwards gives x = 26.8 and 73.2.
TEST(PortraitRegionPathsTest, BlushWithoutNoseSitsAsIfTheNoseWere042dBelow)
{
    VisionFaceLandmarks l;
    l.leftEye = std::vector<QPointF> {{0.3, 0.6}};
    l.rightEye = std::vector<QPointF> {{0.7, 0.6}};
    const auto blush = Service::cheekBlushPaths(wholeImageFace(), l, QSizeF(100, 100), 1);
    ASSERT_EQ(blush.size(), 2U);
    const double d = 40;
    expectPoint(blush[0].boundingRect().center(), {30 - 0.08 * d, (60 + 60 - 0.42 * d) / 2 - 0.06 * d}, "left");
    expectPoint(blush[1].boundingRect().center(), {70 + 0.08 * d, (60 + 60 - 0.42 * d) / 2 - 0.06 * d}, "right");
}

// The nose highlight comes first in the list and the chin highlight last, which the index 0 and
// back() below rely on.
TEST(PortraitRegionPathsTest, HighlightShapesFollowCrestAndContour)
{
    VisionFaceObservation face = PortraitTestFaces::frontal(QRectF(0, 0, 1, 1));
    const QSizeF size(100, 100);
    face.landmarks->noseCrest = std::vector<QPointF> {{0.5, 0.55}};
    auto paths = Service::highlightPaths(face, *face.landmarks, size, 1);
    ASSERT_EQ(paths.size(), 5U); // nose, forehead, two under-eye, chin
    const double d = 40;
    // The expected height is 62 - 6.3 = 55.7, not the 55 of the single crest point.
    expectPoint(paths[0].boundingRect().center(), {50, 62 - 0.1575 * d}, "single nose ellipse");
    // Four contour points are too few for the chin highlight, so only that path drops out and the
    // count goes from five to four.
    face.landmarks->faceContour->resize(4);
    EXPECT_EQ(Service::highlightPaths(face, *face.landmarks, size, 1).size(), 4U);
    face.landmarks->faceContour = std::vector<QPointF> {{0, 0.6}, {0.2, 0.2}, {0.5, 0}, {0.8, 0.2}, {1, 0.6}};
    paths = Service::highlightPaths(face, *face.landmarks, size, 1);
    ASSERT_EQ(paths.size(), 5U);
    // The third contour point is at y = 0, so the centre lies 0.1875 * 40 = 7.5 pixels above it.
    expectPoint(paths.back().boundingRect().center(), {50, 0.0625 * d + 0.125 * d}, "chin above the third point");
}

} // namespace
