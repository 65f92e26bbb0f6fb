/*
 * Checks the analysis half of the portrait studio: scaling the picture, choosing faces, measuring
 * skin, deciding which controls a face can support and turning the measurements into recommended
 * edits. Most tests feed hand-made metrics, masks or geometry straight into one stage, so an
 * expected number depends on few inputs; the last ones run the whole analysis, detection included,
 * on complete pictures. The fixture serves the test that changes the shared language setting,
 * which has to be removed afterwards.
 */
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QPainter>
#include <QtConcurrent>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "../portraitretouch/PortraitTestFaces.h"
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"
#include "platform/settings/Settings.h"
#include "support/SyntheticFace.h"

namespace {

using C = PortraitControl;

// The box is square with its lower edge fixed at 0.3, so `side` alone sets the area and `x` can
// serve as the face's identity in a result. Without landmarks the box stays valid, which imitates
// a detection that found a face but no features.
VisionFaceObservation portraitStudioEngineFaceAt(double x, double side, bool withLandmarks = true)
{
    VisionFaceObservation o = PortraitTestFaces::frontal(QRectF(x, 0.3, side, side));
    if (!withLandmarks)
        o.landmarks.reset();
    return o;
}

QImage portraitStudioEngineFilled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

ImageRecipe constantMask(double value, QSizeF size)
{
    // A bare constant has no finite extent; the crop bounds it to the rectangle from the origin to
    // `size`.
    return ImageRecipe::constantMask(value).cropped(QRectF(QPointF(0, 0), size));
}

// Masks over a 200 x 200 picture whose face box (the masks' own measure) covers the whole of it.
PortraitMasks wholeFaceMasks(double skin, double underEye)
{
    PortraitMasks masks;
    masks.extent = QRectF(0, 0, 200, 200);
    masks.faceWidth = 200;
    PortraitFaceGeometry g;
    g.faceCenter = QPointF(100, 100);
    g.faceWidth = 200;
    g.faceHeight = 200;
    masks.faces = {g};
    masks.facialSkin = constantMask(skin, masks.extent.size());
    masks.underEye = constantMask(underEye, masks.extent.size());
    return masks;
}

PortraitStudioFace portraitStudioEngineFaceWith(PortraitStudioMetrics metrics, std::set<C> unavailable = {})
{
    PortraitStudioFace face;
    face.metrics = metrics;
    face.unavailableControls = std::move(unavailable);
    return face;
}

float valueOf(const PortraitFaceEdit &edit, C control)
{
    return edit.rawValue(control, PortraitSide::both);
}

class PortraitStudioEngineTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so the language chosen inside a test doesn't leak into
    // later ones. The key is removed, not put back to an earlier value.
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }
};

} // namespace

TEST(PortraitStudioEngine, ReferenceIsNeverEnlargedAndRoundsItsSides)
{
    // Sizes in and out for a longest side of 2048: 4096 is halved, which takes 1000 to 500. For
    // 8001 x 3 the short side comes to 3 * 2048 / 8001 = 0.77 and must round to 1, because cutting
    // it to 0 would leave an empty picture.
    const std::pair<QSize, QSize> cases[] = {
        {{1500, 1000}, {1500, 1000}},
        {{4096, 1000}, {2048, 500}},
        {{8001, 3}, {2048, 1}},
    };
    for (const auto &[in, out] : cases) {
        const QImage image = PortraitStudioEngine::resized(portraitStudioEngineFilled(in, Qt::red), 2048);
        EXPECT_EQ(image.size(), out);
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
        // The input carries no colour space, so a valid one here shows that the call tags its
        // result even when there is nothing to scale.
        EXPECT_TRUE(image.colorSpace().isValid());
    }
    EXPECT_THROW(PortraitStudioEngine::resized(QImage(), 2048), ProcessingError);
}

TEST(PortraitStudioEngine, KeepsTheFiveLargestFacesWithLandmarksInStableOrder)
{
    // Among the faces with landmarks the sides rank 0.15, 0.12, 0.12, 0.10, 0.09, 0.08, so the
    // sixth drops out. The largest, 0.30, has no landmarks and must not take a place. The two of
    // 0.12 keep the order in which they were found, which an unstable sort would not promise.
    const std::vector<VisionFaceObservation> found {
        portraitStudioEngineFaceAt(0.0, 0.10),
        portraitStudioEngineFaceAt(0.1, 0.12),
        portraitStudioEngineFaceAt(0.2, 0.30, false),
        portraitStudioEngineFaceAt(0.3, 0.12),
        portraitStudioEngineFaceAt(0.4, 0.08),
        portraitStudioEngineFaceAt(0.5, 0.15),
        portraitStudioEngineFaceAt(0.6, 0.09),
    };
    const auto kept = PortraitStudioEngine::keptFaces(found);
    ASSERT_EQ(kept.size(), 5u);
    const double xs[] = {0.5, 0.1, 0.3, 0.0, 0.6};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(kept[i].boundingBox.x(), xs[i]) << i;
}

TEST_F(PortraitStudioEngineTest, NoLandmarksAnywhereIsTheLandmarkError)
{
    const std::pair<const char *, QString> languages[] = {
        {"zh-Hans", QStringLiteral("未能可靠定位五官。请换一张清晰、脸部较大且遮挡较少的照片。")},
        {"en",
            QStringLiteral(
                "Facial details could not be located reliably. Choose a clear photo with a larger, unobstructed face.")},
    };
    for (const auto &[code, text] : languages) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(code));
        try {
            // The second argument stands in for face detection: it reports one face without
            // landmarks whatever the picture holds, so the landmark error is reached without
            // depending on a real detector.
            PortraitStudioEngine::analyze(portraitStudioEngineFilled({64, 64}, Qt::gray),
                [](const QImage &) { return std::vector {portraitStudioEngineFaceAt(0.3, 0.4, false)}; });
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidOperation);
            EXPECT_EQ(error.payload(), text);
        }
    }
}

TEST(PortraitStudioEngine, MeasureReadsSkinSamples)
{
    const ImageRecipe grey = ImageRecipe::image(portraitStudioEngineFilled({200, 200}, QColor(128, 128, 128)));
    const ImageRecipe orange = ImageRecipe::image(portraitStudioEngineFilled({200, 200}, QColor(200, 100, 0)));
    const double greyLuma = 128.0 / 255;

    // Every sample is skin and under-eye of the same colour: no difference, no texture.
    PortraitStudioMetrics m = PortraitStudioEngine::measure(grey, wholeFaceMasks(1, 1));
    EXPECT_NEAR(m.luminance, greyLuma, 1.5 / 255);
    EXPECT_NEAR(m.texture, 0, 1e-6);
    EXPECT_NEAR(m.saturation, 0, 1e-6);
    EXPECT_EQ(m.underEyeDifference, 0);

    m = PortraitStudioEngine::measure(orange, wholeFaceMasks(1, 0));
    EXPECT_NEAR(m.saturation, 1, 1e-6);

    // No skin: luminance falls back, texture, highlights and saturation are 0.
    m = PortraitStudioEngine::measure(orange, wholeFaceMasks(0, 1));
    // The fields run luminance, texture, highlights, under-eye difference, saturation. With no
    // skin to compare against, the under-eye difference is 0 too, although the under-eye mask
    // covers everything.
    EXPECT_EQ(m, (PortraitStudioMetrics {0.5f, 0, 0, 0, 0}));

    // A box of at most one pixel gives the defaults.
    PortraitMasks tiny = wholeFaceMasks(1, 1);
    tiny.faceWidth = 0.5;
    EXPECT_EQ(PortraitStudioEngine::measure(grey, tiny), PortraitStudioMetrics {});
}

TEST(PortraitStudioEngine, FewSkinSamplesKeepTheDefaultLuminanceButMeasureTheRest)
{
    // Ten skin samples in one row of the 96 x 96 grid: columns 0 to 9 of the top row.
    QImage skin(96, 96, QImage::Format_Grayscale8);
    skin.fill(0);
    for (int x = 0; x < 10; ++x)
        skin.setPixel(x, 0, qRgb(255, 255, 255));
    QImage photo = portraitStudioEngineFilled({96, 96}, QColor(200, 100, 0));
    // Columns 0, 2, 4, 6 and 8 get half the brightness at the same saturation, so the ten samples
    // alternate. This gives texture while saturation stays at 1.
    for (int x = 0; x < 10; x += 2)
        photo.setPixelColor(x, 0, QColor(100, 50, 0));
    PortraitMasks masks = wholeFaceMasks(0, 0);
    masks.extent = QRectF(0, 0, 96, 96);
    // The sampled box is 1.1 times the face, and 96 / 1.1 * 1.1 = 96, so each grid sample lands on
    // a single pixel. At another size the number of skin samples would no longer be certain to be
    // ten.
    masks.faceWidth = 96 / 1.1;
    masks.faces.front().faceCenter = QPointF(48, 48);
    masks.faces.front().faceWidth = 96 / 1.1;
    masks.faces.front().faceHeight = 96 / 1.1;
    masks.facialSkin = ImageRecipe::mask(skin);
    const PortraitStudioMetrics m = PortraitStudioEngine::measure(ImageRecipe::image(photo), masks);
    EXPECT_EQ(m.luminance, 0.5f);
    EXPECT_GT(m.texture, 0.1f);
    EXPECT_NEAR(m.saturation, 1, 0.02);
}

TEST(PortraitStudioEngine, UnderEyeBrighterThanSkinCountsAsNone)
{
    QImage photo = portraitStudioEngineFilled({200, 200}, QColor(90, 90, 90));
    QPainter(&photo).fillRect(0, 0, 200, 100, QColor(220, 220, 220)); // top half: the under-eye area
    QImage under(200, 200, QImage::Format_Grayscale8);
    under.fill(0);
    QPainter(&under).fillRect(0, 0, 200, 100, Qt::white);
    PortraitMasks masks = wholeFaceMasks(1, 0);
    masks.underEye = ImageRecipe::mask(under);
    // The skin mask covers both halves; its plain average is (220 + 90) / 2 = 155, darker than the
    // 220 under the eyes. The difference has to come out as exactly 0 and not as a negative
    // number.
    EXPECT_EQ(PortraitStudioEngine::measure(ImageRecipe::image(photo), masks).underEyeDifference, 0);
    // Darker under the eyes than the skin: measured.
    photo.fill(QColor(220, 220, 220));
    QPainter(&photo).fillRect(0, 0, 200, 100, QColor(90, 90, 90));
    EXPECT_GT(PortraitStudioEngine::measure(ImageRecipe::image(photo), masks).underEyeDifference, 0.2);
}

TEST(PortraitStudioEngine, UnavailableControlsFollowTheRules)
{
    // Each outline holds the fewest points that still leave its controls available: two for the
    // nose crest, three per brow, six for the lips and three for the inner lips. Each outline case
    // below removes a single point, which crosses that limit.
    PortraitStudioGeometry g;
    g.noseCrest = {{}, {}};
    g.leftBrow = g.rightBrow = {{}, {}, {}};
    g.lips = std::vector<QPointF>(6);
    g.innerLips = std::vector<QPointF>(3);
    g.shapeConfidence = 0.5;
    EXPECT_TRUE(PortraitStudioEngine::unavailableControls(g, 0.1, 10).empty());

    struct Case
    {
        std::function<void(PortraitStudioGeometry &, double &skin, double &teeth)> change;
        std::set<C> expected;
    };
    std::set<C> shape;
    // Shape controls are found by leaving out the eleven that do not reshape, so a newly added
    // control counts as a shape control until it is named here. The count of 29 makes such an
    // addition fail visibly.
    for (C control : PortraitControls::allCases())
        if (!std::set {C::smooth, C::whiten, C::rosy, C::darkCircle, C::shine, C::contour, C::eyeBrighten,
                C::teethWhiten, C::lipTint, C::atmosphere, C::backgroundBlur}
                 .contains(control))
            shape.insert(control);
    EXPECT_EQ(shape.size(), 29u);
    const Case cases[] = {
        {[](auto &geometry, auto &, auto &) { geometry.noseCrest.pop_back(); }, {C::noseBridge, C::noseTip}},
        {[](auto &geometry, auto &, auto &) { geometry.rightBrow.pop_back(); },
            {C::browArch, C::browVertical, C::browThickness, C::browDistance, C::browTilt, C::forehead}},
        {[](auto &geometry, auto &, auto &) { geometry.lips.pop_back(); },
            {C::lipWidth, C::upperLip, C::lowerLip, C::mouthVertical, C::smile, C::lipTint}},
        {[](auto &geometry, auto &, auto &) { geometry.innerLips.pop_back(); }, {C::upperLip, C::lowerLip}},
        {[](auto &, auto &, auto &teeth) { teeth = 0.49; }, {C::teethWhiten}},
        {[](auto &geometry, auto &, auto &) { geometry.shapeConfidence = 0.03; }, shape},
        {[](auto &, auto &skin, auto &) { skin = 0.0005; },
            {C::smooth, C::whiten, C::rosy, C::darkCircle, C::shine, C::contour}},
    };
    for (const Case &c : cases) {
        PortraitStudioGeometry changed = g;
        double skin = 0.1, teeth = 10;
        c.change(changed, skin, teeth);
        EXPECT_EQ(PortraitStudioEngine::unavailableControls(changed, skin, teeth), c.expected);
    }
}

TEST(PortraitStudioEngine, TeethCoverageCountsThumbnailPixels)
{
    PortraitMasks masks;
    masks.teeth = ImageRecipe();
    EXPECT_EQ(PortraitStudioEngine::teethCoverage(masks, {512, 512}), 0);
    masks.teeth = constantMask(1, {256, 512}); // the left half of a 512-pixel square
    // The mask fills the left 256 of 512 columns; on a 128-pixel thumbnail that is 64 columns by
    // 128 rows, or 8192. The tolerance of 128 allows one column of blended edge pixels.
    EXPECT_NEAR(PortraitStudioEngine::teethCoverage(masks, {512, 512}), 64 * 128, 128);
}

TEST(PortraitStudioEngine, RecommendedEditsFollowMetricsAndStyle)
{
    struct Case
    {
        PortraitStyle style;
        PortraitStudioMetrics metrics;
        C control;
        float expected;
    };
    auto metrics = [](float t, float h, float u, float s) { return PortraitStudioMetrics {0.5f, t, h, u, s}; };
    // Rows that share a control show where its value starts and which way it moves: an under-eye
    // difference of 0.015 still gives 0, full saturation lowers rosy from 0.72 to 0.5, and
    // highlights of 1 lower contour from 0.85 to 0.65.
    const Case cases[] = {
        {PortraitStyle::natural, metrics(0, 0, 0, 0), C::smooth, 0.52f},
        {PortraitStyle::natural, metrics(0.05f, 0, 0, 0), C::smooth, 0.78f},
        {PortraitStyle::soft, metrics(0, 0, 0, 0), C::smooth, 0.8f},
        {PortraitStyle::natural, metrics(0, 0, 0.015f, 0), C::darkCircle, 0},
        {PortraitStyle::natural, metrics(0, 0, 0.139f, 0), C::darkCircle, 0.62f},
        {PortraitStyle::soft, metrics(0, 0, 0.139f, 0), C::darkCircle, 0.72f},
        {PortraitStyle::natural, metrics(0, 0.18f, 0, 0), C::shine, 0.72f},
        {PortraitStyle::soft, metrics(0, 0.1625f, 0, 0), C::shine, 0.78f},
        {PortraitStyle::vitality, metrics(0, 0, 0, 0), C::rosy, 0.72f},
        {PortraitStyle::vitality, metrics(0, 0, 0, 1), C::rosy, 0.5f},
        {PortraitStyle::studio, metrics(0, 0, 0, 0), C::contour, 0.85f},
        {PortraitStyle::studio, metrics(0, 1, 0, 0), C::contour, 0.65f},
        {PortraitStyle::clear, metrics(0, 0, 0, 0), C::teethWhiten, 0.4f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(
            valueOf(PortraitStudioEngine::recommendedEdit(portraitStudioEngineFaceWith(c.metrics), c.style), c.control),
            c.expected, 1e-5)
            << PortraitStyles::rawValue(c.style).toStdString() << " "
            << PortraitControls::rawValue(c.control).toStdString();
    EXPECT_EQ(PortraitStudioEngine::recommendedEdit(portraitStudioEngineFaceWith({}), PortraitStyle::vitality).lipShade,
        QStringLiteral("coral"));

    // An unavailable control must end at 0 in every style whatever the metrics call for, while
    // eyes and teeth, which aren't in the set, keep a positive value.
    const std::set<C> skin {C::smooth, C::whiten, C::rosy, C::darkCircle, C::shine, C::contour};
    for (PortraitStyle style : PortraitStyles::allCases()) {
        const PortraitFaceEdit edit = PortraitStudioEngine::recommendedEdit(
            portraitStudioEngineFaceWith(metrics(0.02f, 0.1f, 0.1f, 0.3f), skin), style);
        for (C control : skin)
            EXPECT_EQ(valueOf(edit, control), 0);
        EXPECT_GT(valueOf(edit, C::eyeBrighten), 0);
        EXPECT_GT(valueOf(edit, C::teethWhiten), 0);
    }

    // The faces differ in texture alone and the edits must follow their order. Texture 0.02 adds
    // 0.14 to the base of 0.52, while 0.05 adds 0.26 and not 0.35, so the value levels off before
    // 0.05.
    PortraitStudioAnalysis analysis;
    analysis.faces = {portraitStudioEngineFaceWith(metrics(0, 0, 0, 0)),
        portraitStudioEngineFaceWith(metrics(0.05f, 0, 0, 0)), portraitStudioEngineFaceWith(metrics(0.02f, 0, 0, 0))};
    const auto edits = PortraitStudioEngine::recommendedEdits(analysis, PortraitStyle::natural);
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_NEAR(valueOf(edits[0], C::smooth), 0.52f, 1e-5);
    EXPECT_NEAR(valueOf(edits[1], C::smooth), 0.78f, 1e-5);
    EXPECT_NEAR(valueOf(edits[2], C::smooth), 0.66f, 1e-5);
}

TEST(PortraitStudioEngine, GlobalAtmosphereLiftsOnlyDarkPhotos)
{
    auto atmosphere = [](const QImage &image, PortraitStyle style = PortraitStyle::natural) {
        PortraitStudioAnalysis analysis;
        analysis.referenceImage = image;
        analysis.referenceSize = QSizeF(image.size());
        return valueOf(PortraitStudioEngine::recommendedGlobal(analysis, style), C::atmosphere);
    };
    // 64 x 64 pictures, so the thumbnail holds their own pixels.
    const QImage night = portraitStudioEngineFilled({64, 64}, QColor(26, 26, 26)); // luma 0.102
    EXPECT_NEAR(atmosphere(night), 0.2f, 1e-6);
    for (PortraitStyle style : PortraitStyles::allCases())
        EXPECT_EQ(atmosphere(night, style), atmosphere(night));
    // Exactly a quarter dark: nothing.
    QImage quarter = portraitStudioEngineFilled({64, 64}, QColor(51, 51, 51));
    // 32 * 32 of 64 * 64 pixels is exactly 0.25, and the dark share has to exceed it. The rest, at
    // 51 / 255 = 0.2, isn't counted as dark, and the mean of 0.15 alone would permit a lift.
    QPainter(&quarter).fillRect(0, 0, 32, 32, Qt::black);
    EXPECT_EQ(atmosphere(quarter), 0);
    // Dark pixels, but a mean luma of 0.26 or more: nothing.
    QImage split = portraitStudioEngineFilled({64, 64}, Qt::white);
    // 40 of 64 rows are black, a share of 0.625, but the mean is 24 / 64 = 0.375.
    QPainter(&split).fillRect(0, 0, 64, 40, Qt::black);
    EXPECT_EQ(atmosphere(split), 0);
}

TEST(PortraitStudioEngine, AnalysesTheAstronautAndADrawnFace)
{
    const QImage drawn = SyntheticFace::portrait(400);
    // The mirrored copy exchanges the face's sides, so the eye order checked below must come from
    // position in the picture.
    const QImage photos[] = {PortraitTestFaces::astronaut(), drawn, drawn.mirrored(true, false)};
    for (const QImage &photo : photos) {
        const PortraitStudioAnalysis analysis = PortraitStudioEngine::analyze(photo);
        ASSERT_EQ(analysis.faces.size(), 1u);
        const PortraitStudioFace &face = analysis.faces.front();
        EXPECT_EQ(face.id, 0);
        EXPECT_GT(face.geometry.axisY.y(), 0.9);
        EXPECT_LT(PortraitStudioGeometry::mean(face.geometry.leftEye).x(),
            PortraitStudioGeometry::mean(face.geometry.rightEye).x());
        EXPECT_GT(face.geometry.shapeConfidence, 0.03);
        EXPECT_NE(face.metrics, PortraitStudioMetrics {});
        // Compares addresses, which works because the loop takes each photo by reference. The
        // known box describes the unmirrored drawing, so it is checked for that picture alone.
        if (&photo == &photos[1]) {
            const QRectF expected = SyntheticFace::faceBox();
            EXPECT_NEAR(face.normalizedBounds.x(), expected.x(), 0.05);
            EXPECT_NEAR(face.normalizedBounds.y(), expected.y(), 0.05);
            EXPECT_NEAR(face.normalizedBounds.width(), expected.width(), 0.05);
        }
    }
}

TEST(PortraitStudioEngine, ALandscapeHasNoFace)
{
    EXPECT_THROW(PortraitStudioEngine::analyze(SyntheticFace::landscape(640, 400)), ProcessingError);
}

TEST(PortraitStudioEngine, ParallelAnalysesAgree)
{
    const QImage photo = SyntheticFace::portrait(320);
    const PortraitStudioAnalysis first = PortraitStudioEngine::analyze(photo);
    // Blocks until the four analyses are done, so the reference captures stay valid. The results
    // must match exactly, which could break if analyses running together shared changing state.
    const QList<PortraitStudioMetrics> results = QtConcurrent::blockingMapped(
        QList<int> {0, 1, 2, 3}, [&](int) { return PortraitStudioEngine::analyze(photo).faces.front().metrics; });
    for (const PortraitStudioMetrics &m : results)
        EXPECT_EQ(m, first.faces.front().metrics);
}
