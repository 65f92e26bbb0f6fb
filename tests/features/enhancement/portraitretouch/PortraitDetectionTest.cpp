/*
 * Checks the way from a photo to accepted faces and a person mask, in pieces first and then with
 * the real detectors. `detectFaceLandmarks` runs a landmark pass, judges the faces when validation
 * is on, and runs a CPU pass if there is no face or an implausible one, merging both lists. The
 * tests hand it a fake pass with fixed answers to see which passes run and which faces survive.
 * Later tests use the fixture photo and drawn faces. Boxes are fractions of the image with y
 * upwards, except those of `FaceRectangleDetector`, which count from the top.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

#include "PortraitTestFaces.h"
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"
#include "platform/vision/FaceLandmarkDetector.h"
#include "platform/vision/FaceRectangleDetector.h"
#include "support/SyntheticFace.h"

namespace {

using Service = PortraitRetouchService;

// One row of the table: `change` spoils or adjusts a face that starts out plausible, and `name`
// identifies the row when it fails.
struct PlausibilityCase
{
    const char *name;
    std::function<void(VisionFaceObservation &)> change;
    bool plausible;
};

// Replaces both eyes and the yaw, so the eye distance and the turn of the head are under the
// test's control. The face must have landmarks, as they are dereferenced without a check.
void setEyes(VisionFaceObservation &face, double distance, double yaw)
{
    // Four equal x values keep the centroids exact, so the distance is exactly `distance`.
    const double left = 0.25;
    const double right = left + distance;
    face.landmarks->leftEye = std::vector<QPointF> {{left, 0.6}, {left, 0.64}, {left, 0.6}, {left, 0.64}};
    face.landmarks->rightEye = std::vector<QPointF> {{right, 0.6}, {right, 0.64}, {right, 0.6}, {right, 0.64}};
    face.yaw = yaw;
}

TEST(PortraitDetectionTest, PlausibilityFollowsCountsRangesAndProportions)
{
    // Rows come in pairs around a limit. A contour needs 7 points, and coordinates may reach from
    // -0.35 to 1.35 inclusive. Eyes 0.18 apart are too close at yaw 0.55 but pass at -0.56, so a
    // head turned further than 0.55 to either side is allowed a smaller distance.
    const std::vector<PlausibilityCase> cases {
        {"frontal", [](VisionFaceObservation &) {}, true},
        {"no landmarks", [](VisionFaceObservation &f) { f.landmarks.reset(); }, false},
        {"contour of 6", [](VisionFaceObservation &f) { f.landmarks->faceContour->resize(6); }, false},
        {"contour of 7 spread wide",
            [](VisionFaceObservation &f) {
                // The points are set afresh because cutting the contour down would keep just its
                // first points, from one stretch of the outline. These seven span the full width,
                // leaving the count as the one thing at its limit.
                f.landmarks->faceContour = std::vector<QPointF> {
                    {0, 0.6}, {0.1, 0.3}, {0.3, 0.05}, {0.5, 0}, {0.7, 0.05}, {0.9, 0.3}, {1, 0.6}};
            },
            true},
        {"lips of 5", [](VisionFaceObservation &f) { f.landmarks->outerLips->resize(5); }, false},
        {"point at 1.35", [](VisionFaceObservation &f) { f.landmarks->faceContour->back().setX(1.35); }, true},
        {"point at -0.35", [](VisionFaceObservation &f) { f.landmarks->faceContour->front().setX(-0.35); }, true},
        {"point at 1.351", [](VisionFaceObservation &f) { f.landmarks->faceContour->back().setX(1.351); }, false},
        {"point not finite", [](VisionFaceObservation &f) { f.landmarks->leftEye->front().setY(std::nan("")); }, false},
        {"eyes 0.18 apart, yaw 0.55", [](VisionFaceObservation &f) { setEyes(f, 0.18, 0.55); }, false},
        {"eyes 0.18 apart, yaw -0.56", [](VisionFaceObservation &f) { setEyes(f, 0.18, -0.56); }, true},
        {"eyes 0.85 apart", [](VisionFaceObservation &f) { setEyes(f, 0.85, 0); }, false},
        {"narrow mouth",
            [](VisionFaceObservation &f) {
                // Draws the lips towards x = 0.5 to 0.4 of their width: a corner at 0.7 moves to
                // 0.5 + 0.2 * 0.4 = 0.58.
                for (QPointF &p : *f.landmarks->outerLips)
                    p.setX(0.5 + (p.x() - 0.5) * 0.4);
            },
            false},
        {"mouth above the eyes",
            [](VisionFaceObservation &f) {
                // Larger y is higher up, so adding 0.5 lifts the mouth over the eyes.
                for (QPointF &p : *f.landmarks->outerLips)
                    p.setY(p.y() + 0.5);
            },
            false},
    };
    for (const PlausibilityCase &c : cases) {
        // A new face for each row, so one change does not carry over to the next.
        VisionFaceObservation face = PortraitTestFaces::frontal();
        c.change(face);
        EXPECT_EQ(Service::landmarksArePlausible(face), c.plausible) << c.name;
    }
}

TEST(PortraitDetectionTest, DuplicatesOverlapByMoreThanHalfOfTheSmallerBox)
{
    const QRectF box(0, 0, 0.5, 0.5);
    // The shared part is 0.25 * 0.5 = 0.125, half of the box's 0.25. Quarters are exact in binary,
    // so this tests the limit itself; the shift of 0.24 below gives 0.13 / 0.25 = 0.52.
    EXPECT_FALSE(Service::isDuplicate(box, QRectF(0.25, 0, 0.5, 0.5))); // exactly 0.5
    EXPECT_TRUE(Service::isDuplicate(box, QRectF(0.24, 0, 0.5, 0.5)));
    // The small box lies wholly inside, so its share is 1 although it covers just 0.04 of the
    // large one.
    EXPECT_TRUE(Service::isDuplicate(box, QRectF(0.1, 0.1, 0.1, 0.1))); // inside
    EXPECT_FALSE(Service::isDuplicate(box, QRectF(0.5, 0, 0.5, 0.5)));  // touching
}

// A landmark pass that answers from two fixed lists and records which passes ran.
struct FakePass
{
    // The answer of the ordinary pass; `second` is that of the CPU pass.
    FaceLandmarkDetector::Result first;
    FaceLandmarkDetector::Result second;
    // One entry per pass run, in order, true for the CPU pass.
    std::vector<bool> calls;

    Service::LandmarkPass pass()
    {
        // The lambda holds `this`, so the fake must stay alive and in place while the returned
        // pass is in use.
        return [this](const QImage &, bool cpuOnly) {
            calls.push_back(cpuOnly);
            return cpuOnly ? second : first;
        };
    }
};

FaceLandmarkDetector::Result portraitDetectionFound(std::vector<VisionFaceObservation> faces)
{
    return {true, {}, std::move(faces)};
}

VisionFaceObservation implausible(const QRectF &box)
{
    VisionFaceObservation face = PortraitTestFaces::frontal(box);
    // Six contour points are one too few, which fails the face while its box stays usable for
    // overlap checks.
    face.landmarks->faceContour->resize(6);
    return face;
}

TEST(PortraitDetectionTest, WithoutValidationTheFirstFacesAreKeptEvenWhenImplausible)
{
    FakePass fake {portraitDetectionFound({implausible(QRectF(0.1, 0.1, 0.3, 0.3))}),
        portraitDetectionFound({PortraitTestFaces::frontal()}), {}};
    // With validation off, a pass that found any face settles the matter, so the better face
    // waiting in the second list is not fetched.
    const auto faces = Service::detectFaceLandmarks(QImage(8, 8, QImage::Format_RGB32), false, {}, fake.pass());
    ASSERT_EQ(faces.size(), 1U);
    EXPECT_FALSE(Service::landmarksArePlausible(faces.front()));
    EXPECT_EQ(fake.calls, std::vector<bool> {false});
}

TEST(PortraitDetectionTest, OneImplausibleFaceRunsTheSecondPassWhoseCopiesComeFirst)
{
    const VisionFaceObservation kept = PortraitTestFaces::frontal(QRectF(0.125, 0.125, 0.25, 0.25));
    const VisionFaceObservation beside = PortraitTestFaces::frontal(QRectF(0.5, 0.125, 0.25, 0.25));
    VisionFaceObservation withoutLandmarks = PortraitTestFaces::frontal(QRectF(0.6, 0.6, 0.2, 0.2));
    withoutLandmarks.landmarks.reset();
    // The CPU pass finds the first face again a little moved (overlap above 0.5) and another
    // face whose overlap with `beside` is exactly 0.5 of the smaller box.
    const VisionFaceObservation again = PortraitTestFaces::frontal(QRectF(0.1875, 0.125, 0.25, 0.25));
    const VisionFaceObservation half = PortraitTestFaces::frontal(QRectF(0.625, 0.125, 0.25, 0.25));
    // One bad face out of three is enough to start the CPU pass, and that face and the one without
    // landmarks are both dropped. `again` shares 0.1875 of the 0.25 width with `kept`, 0.75 of the
    // box, so it replaces it. `half` and `beside` share exactly 0.5 and both stay.
    FakePass fake {portraitDetectionFound({kept, implausible(QRectF(0.5, 0.5, 0.2, 0.2)), beside}),
        portraitDetectionFound({again, withoutLandmarks, half}), {}};
    const auto faces = Service::detectFaceLandmarks(QImage(8, 8, QImage::Format_RGB32), true, {}, fake.pass());
    EXPECT_EQ(fake.calls, (std::vector<bool> {false, true}));
    ASSERT_EQ(faces.size(), 3U);
    EXPECT_EQ(faces[0], again);
    EXPECT_EQ(faces[1], half);
    EXPECT_EQ(faces[2], beside);
}

TEST(PortraitDetectionTest, PlausibleFacesNeedNoSecondPassAndNoFaceRunsBoth)
{
    FakePass good {portraitDetectionFound({PortraitTestFaces::frontal()}), portraitDetectionFound({}), {}};
    EXPECT_EQ(Service::detectFaceLandmarks(QImage(8, 8, QImage::Format_RGB32), true, {}, good.pass()).size(), 1U);
    EXPECT_EQ(good.calls, std::vector<bool> {false});
    // An empty first pass leads to the second one whether or not validation is on.
    for (const bool validate : {false, true}) {
        FakePass none {portraitDetectionFound({}), portraitDetectionFound({}), {}};
        EXPECT_TRUE(
            Service::detectFaceLandmarks(QImage(8, 8, QImage::Format_RGB32), validate, {}, none.pass()).empty());
        EXPECT_EQ(none.calls, (std::vector<bool> {false, true})) << validate;
    }
}

TEST(PortraitDetectionTest, DiagnosticsLinesAreExact)
{
    // These fractions are exact in binary, so the expected text needs no rounding. The missing
    // right eye makes the face implausible and has to print as an empty list.
    VisionFaceObservation odd = PortraitTestFaces::frontal(QRectF(0.5, 0.25, 0.25, 1));
    odd.landmarks->leftEye = std::vector<QPointF> {{0.25, 0.5}, {1, 0}, {0.375, 0.625}};
    odd.landmarks->rightEye.reset();
    // The second answer is a failed request, so its line carries the error where the first has its
    // counts.
    FakePass fake {
        portraitDetectionFound({PortraitTestFaces::frontal(), odd}), {false, QStringLiteral("model missing"), {}}, {}};
    QStringList lines;
    Service::detectFaceLandmarks(
        QImage(8, 8, QImage::Format_RGB32), true, [&lines](const QString &line) { lines << line; }, fake.pass());
    EXPECT_EQ(lines,
        (QStringList {QStringLiteral("revision=1 constellation=0 cpu=false faces=2 plausible=1"),
            QStringLiteral("invalid box=(0.5, 0.25, 0.25, 1.0) leftEye=[(0.25, 0.5), (1.0, 0.0), (0.375, 0.625)] "
                           "rightEye=[]"),
            QStringLiteral("revision=1 constellation=0 cpu=true error=model missing")}));
}

TEST(PortraitDetectionTest, FittedReducesToTheWorkingPixelLimit)
{
    // The limit is 7000 * 3500 = 24.5 million pixels and this image has 25 million. The side
    // becomes the square root of 24.5 million, 4949.7, rounded to 4950. An image exactly at the
    // limit is left as it is.
    const auto big = Service::fitted(QImage(5000, 5000, QImage::Format_Grayscale8));
    EXPECT_TRUE(big.didDownscale);
    EXPECT_EQ(big.image.size(), QSize(4950, 4950));
    const QImage limit(7000, 3500, QImage::Format_Grayscale8);
    const auto same = Service::fitted(limit);
    EXPECT_FALSE(same.didDownscale);
    EXPECT_EQ(same.image.size(), QSize(7000, 3500));
}

TEST(PortraitDetectionTest, TheFixtureHasOnePlausibleFrontalFace)
{
    const QImage photo = PortraitTestFaces::astronaut();
    ASSERT_FALSE(photo.isNull());
    QStringList lines;
    // Without a pass argument the real detector runs. The lines are collected to explain a failure
    // and to be compared at the end.
    const auto faces = Service::detectFaceLandmarks(photo, true, [&lines](const QString &line) { lines << line; });
    ASSERT_EQ(faces.size(), 1U) << lines.join(QLatin1Char('\n')).toStdString();
    const VisionFaceObservation &face = faces.front();
    EXPECT_TRUE(Service::landmarksArePlausible(face));
    ASSERT_TRUE(face.yaw.has_value());
    EXPECT_LT(std::abs(*face.yaw), 0.35);
    EXPECT_GT(face.confidence, 0.5);
    // The face is in the upper half of the photo (y upwards), left of the centre.
    EXPECT_GT(face.boundingBox.center().y(), 0.5);
    EXPECT_LT(face.boundingBox.center().x(), 0.6);
    // A single line also shows that the CPU pass was not needed.
    EXPECT_EQ(lines, QStringList {QStringLiteral("revision=1 constellation=0 cpu=false faces=1 plausible=1")});
}

TEST(PortraitDetectionTest, APhotoWithoutFacesRunsBothPassesAndFindsNone)
{
    std::vector<bool> calls;
    const auto faces = Service::detectFaceLandmarks(
        SyntheticFace::landscape(320, 240), true, {}, [&calls](const QImage &image, bool cpuOnly) {
            calls.push_back(cpuOnly);
            return Service::landmarkPass(image, cpuOnly);
        });
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(calls, (std::vector<bool> {false, true}));
}

TEST(PortraitDetectionTest, AMissingModelFailsTheRequest)
{
    const auto result
        = FaceLandmarkDetector::detect(PortraitTestFaces::astronaut(), false, QStringLiteral("/nonexistent/model.dat"));
    // A request that could not run has to differ from a photo without faces: both have an empty
    // list, but here `succeeded` is false and a message is given.
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.faces.empty());
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(PortraitDetectionTest, PersonMaskHasTheAskedSizeAndCoversTheFace)
{
    // The head and shoulders of the fixture; its face spans x 119-207, y 149-237 (y upwards).
    const QImage photo = PortraitTestFaces::astronaut().copy(60, 0, 320, 320);
    const auto mask = Service::personMask(photo, QSizeF(160, 160));
    ASSERT_TRUE(mask.has_value());
    EXPECT_EQ(mask->extent(), QRectF(0, 0, 160, 160));
    // The mask is asked for at half the size of the 320-pixel crop, so the face's coordinates
    // halve too: x 119 to 60, y 149 to 75, and a side of 88 to 44.
    const QRect faceRect(60, 75, 44, 44);
    const QImage face = mask->renderMask(faceRect);
    // A fully covered face would sum to 255 per pixel; at least half of that is required, 246840
    // for 44 x 44.
    EXPECT_GT(PortraitTestFaces::maskSum(face), long(0.5 * 255 * faceRect.width() * faceRect.height()));

    QImage plain(200, 150, QImage::Format_RGB32);
    plain.fill(QColor(120, 130, 140));
    // An even surface holds no person, and both functions say so with an empty result, not with a
    // blank mask.
    EXPECT_FALSE(Service::personMask(plain, QSizeF(200, 150)).has_value());
    EXPECT_FALSE(Service::personSegmentationMask(plain, QSizeF(200, 150)).has_value());
}

TEST(PortraitDetectionTest, ForegroundThatMissesTheFaceGivesWayToThePersonSegmentation)
{
    // A face at the left edge, outside the centred rectangle the foreground instances look in,
    // and a large object in the middle that they find instead.
    QImage photo(1200, 500, QImage::Format_RGB32);
    photo.fill(QColor(235, 235, 230));
    {
        QPainter painter(&photo);
        // The negative x cuts 70 columns off the left of the portrait and keeps the face close to
        // the edge.
        painter.drawImage(QPoint(-70, 120), SyntheticFace::portrait(260));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 50, 140));
        painter.drawEllipse(QRectF(450, 100, 300, 300));
    }
    const auto boxes = FaceRectangleDetector::detect(photo);
    // The rest relies on the one box being the drawn face, so the test stops here if none or
    // several are found.
    ASSERT_TRUE(boxes && boxes->size() == 1U);
    const QRectF box = boxes->front(); // origin at the top left
    // The mask counts y from the bottom, so the lower edge of the box, 1 - bottom, becomes the
    // start of the rectangle.
    const QRect face(
        int(box.x() * 1200), int((1 - box.bottom()) * 500), int(box.width() * 1200), int(box.height() * 500));
    ASSERT_LT(face.x() + face.width(), 120);

    const auto mask = Service::personMask(photo, QSizeF(1200, 500));
    ASSERT_TRUE(mask.has_value());
    // The disc covers columns 450 to 750 and the face ends before column 120, so a mask of the
    // disc alone would sum to almost nothing here.
    EXPECT_GT(PortraitTestFaces::maskSum(mask->renderMask(face)), long(0.5 * 255 * face.width() * face.height()));
}

} // namespace
