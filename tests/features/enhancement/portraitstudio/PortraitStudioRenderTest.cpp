/*
 * Exercises what happens after analysis: dividing the photo among faces, building the displacement
 * field, retouching, honouring protection strokes, drawing in tiles and writing the exported JPEG.
 * Analyses are put together by hand instead of by detection, and many results are compared pixel
 * by pixel with the base picture. Face and warp coordinates have y pointing up while images and
 * strokes count from the top, which is why some helpers flip. The language setting and the warp
 * switch are shared by the whole process; the fixture sets the first and resets both after each of
 * its tests.
 */
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

#include "../portraitretouch/PortraitTestFaces.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"
#include "platform/image/ImageMetadata.h"
#include "platform/settings/Settings.h"
#include "support/CraftedZip.h"

namespace {

using C = PortraitControl;
namespace Engine = PortraitStudioEngine;

QString zh(const char *key)
{
    // The locale is fixed here, so the expected text doesn't depend on the language setting. The
    // engine's messages do, which is why tests comparing the two run under the fixture.
    return AppLocalization::string(
        QString::fromLatin1(key), QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

PortraitStudioGeometry geometryAt(QPointF centre, double width, double height)
{
    // Sets the frame alone. With no outlines this suits tests of ownership, masks and proportions;
    // tests that reshape through landmark-based controls use drawnFace instead.
    PortraitStudioGeometry g;
    g.center = centre;
    g.width = width;
    g.height = height;
    return g;
}

PortraitStudioFace portraitStudioRenderFaceWith(int id, const PortraitStudioGeometry &geometry)
{
    PortraitStudioFace face;
    face.id = id;
    face.geometry = geometry;
    return face;
}

// A face found by the hand-made observation in `box` (normalised, y up) of a `side` square.
PortraitStudioFace drawnFace(int id, const QRectF &box, double side)
{
    return portraitStudioRenderFaceWith(
        id, PortraitStudioGeometry(PortraitTestFaces::frontal(box), QSizeF(side, side)));
}

PortraitStudioAnalysis analysisOf(QSizeF reference, std::vector<PortraitStudioFace> faces)
{
    // Neither a foreground nor a reference picture is set, so tests needing a separated subject
    // add it themselves.
    PortraitStudioAnalysis analysis;
    analysis.referenceSize = reference;
    analysis.faces = std::move(faces);
    return analysis;
}

ImageRecipe maskOver(QSizeF size, double value)
{
    return ImageRecipe::constantMask(value).cropped(QRectF(QPointF(0, 0), size));
}

// A y-up position read from a top-first image.
QRgb pixelAt(const QImage &image, double x, double y)
{
    // With a height of 200, y = 0 reads row 199 and y = 199 reads row 0. Fractions are cut off, so
    // a position names the pixel that contains it.
    return image.pixel(int(x), image.height() - 1 - int(y));
}

// A grey ramp with a few blocks, so any move or tone change shows.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Red grows from left to right and green from top to bottom, while blue alternates
            // between 60 and 180 in blocks of 16 pixels. A shift in either direction therefore
            // alters some channel.
            const int v = 40 + (x * 150) / size.width();
            image.setPixel(x, y, qRgba(v, 60 + (y * 120) / size.height(), ((x / 16 + y / 16) % 2) * 120 + 60, 255));
        }
    return image;
}

QImage rendered(const QImage &base, const PortraitStudioAnalysis &analysis, const PortraitEditDocument &document)
{
    return Engine::rasterize(Engine::render(ImageRecipe::image(base), analysis, document));
}

int changedPixels(const QImage &a, const QImage &b)
{
    // Counts exact differences over the size of `a`, so `b` has to be at least as large.
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

PortraitEditDocument oneFace()
{
    PortraitEditDocument document(1);
    // Protection is turned off because shape edits made under it need a separated subject, which
    // most analyses here lack.
    document.protectBackground = false;
    return document;
}

std::string errorText(const std::function<void()> &call)
{
    // Other exception types pass through and fail the test, so "no error" means that nothing was
    // thrown.
    try {
        call();
    } catch (const ProcessingError &error) {
        return error.payload().toStdString();
    }
    return "no error";
}

class PortraitStudioRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    }
    void TearDown() override
    {
        // Both are undone even after a failed assertion. If the warp stayed disabled, later shape
        // edits in the same process would fail.
        Settings::standard().remove(AppLocalization::languageSettingKey);
        Engine::setWarpKernelDisabled(false);
    }
};

} // namespace

TEST(PortraitStudioOwnership, OneFaceOwnsAllAndTwoFacesSplitThePhoto)
{
    const QSizeF reference(400, 200);
    const PortraitStudioFace single = portraitStudioRenderFaceWith(0, geometryAt({100, 100}, 80, 100));
    // A sum of 255 for each of the 400 x 200 pixels means that the mask is white throughout, so a
    // lone face isn't limited.
    EXPECT_EQ(PortraitTestFaces::maskSum(
                  Engine::ownershipMask(single, analysisOf(reference, {single})).renderMask(QRect(0, 0, 400, 200))),
        255L * 400 * 200);

    const PortraitStudioFace left = portraitStudioRenderFaceWith(0, geometryAt({100, 100}, 80, 100));
    const PortraitStudioFace right = portraitStudioRenderFaceWith(1, geometryAt({300, 100}, 80, 100));
    const PortraitStudioAnalysis two = analysisOf(reference, {left, right});
    const QImage leftMask = Engine::ownershipMask(left, two).renderMask(QRect(0, 0, 400, 200));
    const QImage rightMask = Engine::ownershipMask(right, two).renderMask(QRect(0, 0, 400, 200));
    // Distances count in face widths across and face heights up. For (260, 160) that is 0.5 and
    // 0.6 from the right face, or 0.78, and 2 and 0.6 from the left, or 2.09. For (200, 5) both
    // come to 1.25 and 0.95, or 1.57, so neither face claims the point and both masks stay open
    // there.
    const struct
    {
        QPointF point;
        int left;
        int right;
    } cases[] = {
        {{300 + 0.55 * 80, 100}, 0, 255}, // inside the right face's core
        {{100, 100}, 255, 0},
        {{300 - 0.5 * 80, 100 + 0.6 * 100}, 0, 255}, // nearer the right face (0.78 < 0.85), outside its core
        {{200, 5}, 255, 255},                        // far from both
    };
    for (const auto &c : cases) {
        EXPECT_EQ(qGray(pixelAt(leftMask, c.point.x(), c.point.y())), c.left) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(qGray(pixelAt(rightMask, c.point.x(), c.point.y())), c.right) << c.point.x() << "," << c.point.y();
    }
}

TEST(PortraitStudioField, ShiftsAreCappedGuardedAndKeptOffTheProtectedSubject)
{
    const QSizeF reference(200, 200);
    PortraitStudioFace face = portraitStudioRenderFaceWith(0, geometryAt({100, 100}, 100, 120));
    PortraitStudioWarp push;
    push.center = {100, 100};
    push.radiusX = push.radiusY = 80;
    push.translation = {4, 0};
    const PortraitEditDocument unprotected = oneFace();
    const PortraitStudioAnalysis analysis = analysisOf(reference, {face});

    // Two gentle pushes of 4 px sum to 8 before the cap of 6.5 % of the face width.
    const Engine::DisplacementField capped
        = Engine::displacementField({{face, {push, push}}}, analysis, unprotected, maskOver(reference, 1));
    // The field is as large as the reference here, so a cell is one pixel. The two pushes add up
    // to 8, and the cap is 0.065 * 100 = 6.5. The third value is 1 at the warps' centre and 0 at
    // (5, 5), which is 134 pixels away against a radius of 80.
    const float *centre = capped.cell(100, 100);
    EXPECT_NEAR(std::hypot(centre[0], centre[1]), 6.5, 0.01);
    EXPECT_EQ(centre[2], 1.0f);
    EXPECT_EQ(capped.cell(5, 5)[0], 0.0f);
    EXPECT_EQ(capped.cell(5, 5)[2], 0.0f);

    // A steep growth folds the image: scaled by 0.65 until the area factor reaches 0.3, at most five times.
    PortraitStudioWarp grow = push;
    grow.radiusX = grow.radiusY = 40;
    grow.translation = {};
    grow.scaleX = 3;
    // The width of 2000 lifts the shift cap to 0.065 * 2000 = 130 pixels, which leaves the folding
    // rule to reduce the growth.
    face.geometry.width = 2000;
    const Engine::DisplacementField folded = Engine::displacementField(
        {{face, {grow}}}, analysisOf(reference, {face}), unprotected, maskOver(reference, 1));
    // A cell's sample point is its centre, hence 110.5 and 100.5.
    const QPointF unscaled = grow.displacement({110.5, 100.5});
    const double ratio = folded.cell(110, 100)[0] / unscaled.x();
    bool onePowerOf065 = false;
    // The ratio must be 0.65 to a whole power, from 0.65 for one step down to 0.116 for five. A
    // ratio of 1 would mean that no folding was noticed.
    for (int k = 1; k <= 5; ++k)
        onePowerOf065 = onePowerOf065 || std::abs(ratio - std::pow(0.65, k)) < 1e-4;
    EXPECT_TRUE(onePowerOf065) << ratio;

    // A grid without interior rows is never scaled.
    const PortraitStudioAnalysis flat = analysisOf(QSizeF(3000, 2), {face});
    PortraitStudioWarp wide = grow;
    wide.center = {1500, 1};
    const Engine::DisplacementField line
        = Engine::displacementField({{face, {wide}}}, flat, unprotected, maskOver(QSizeF(3000, 2), 1));
    EXPECT_EQ(line.width, 1024);
    EXPECT_EQ(line.height, 2);
    // Cell 520 samples x = 520.5 * 3000 / 1024 = 1524.9, about 25 pixels from the warp's centre.
    const QPointF raw = wide.displacement({(520 + 0.5) * 3000.0 / 1024, 0.5});
    EXPECT_NEAR(line.cell(520, 0)[0], raw.x(), 1e-3);

    // With the background protected, a black subject stops every shift.
    PortraitStudioAnalysis withSubject = analysis;
    withSubject.foreground = maskOver(reference, 0);
    PortraitEditDocument protectedBackground = oneFace();
    protectedBackground.protectBackground = true;
    // Back to 100, the width held by the copy of the face inside `analysis`, so the warped face
    // and the analysis agree again.
    face.geometry.width = 100;
    const Engine::DisplacementField still
        = Engine::displacementField({{face, {push}}}, withSubject, protectedBackground, maskOver(reference, 1));
    EXPECT_EQ(still.cell(100, 100)[0], 0.0f);
}

TEST(PortraitStudioField, PixelsOutsideEveryWarpBoxStayExact)
{
    const QImage base = pattern({300, 300});
    const PortraitStudioAnalysis analysis
        = analysisOf(QSizeF(300, 300), {drawnFace(0, QRectF(0.3, 0.3, 0.4, 0.4), 300)});
    PortraitEditDocument document = oneFace();
    // The face box spans 90 to 210 pixels upwards, so the 40 lowest rows are out of reach of the
    // eye warps. They have to match exactly, since resampling them even with no shift could alter
    // their values.
    document.faces[0].set(0.8f, C::eyeVertical, PortraitSide::both);
    const QImage out = rendered(base, analysis, document);
    const QImage untouched = base.convertToFormat(QImage::Format_RGBA8888);
    EXPECT_GT(changedPixels(out, untouched), 0);
    // The lower rows lie far below every eye warp.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(pixelAt(out, x, y), pixelAt(untouched, x, y)) << x << "," << y;
}

TEST_F(PortraitStudioRender, ProportionsAndEmptyDocuments)
{
    const PortraitStudioAnalysis analysis
        = analysisOf(QSizeF(200, 100), {portraitStudioRenderFaceWith(0, geometryAt({50, 50}, 40, 50))});
    PortraitEditDocument none = oneFace();
    // A protection stroke alone doesn't count as an edit, so the base must come through untouched.
    none.protectionStrokes = {PortraitProtectionStroke {{QPointF(0.5, 0.5)}, 0.1, false}};
    const QImage base = pattern({200, 100});
    EXPECT_EQ(changedPixels(rendered(base, analysis, none), base.convertToFormat(QImage::Format_RGBA8888)), 0);

    PortraitEditDocument some = oneFace();
    some.global.set(0.5f, C::atmosphere, PortraitSide::both);
    // The analysis has a ratio of 2. Half its size is accepted, 202 x 100 with 1 percent off still
    // passes, and 204 x 100 with 2 percent off is refused.
    const struct
    {
        QSize size;
        bool renders;
    } cases[] = {{{200, 100}, true}, {{100, 50}, true}, {{202, 100}, true}, {{204, 100}, false}};
    for (const auto &c : cases) {
        const std::string text = errorText([&] { rendered(pattern(c.size), analysis, some); });
        if (c.renders)
            EXPECT_EQ(text, "no error") << c.size.width();
        else
            EXPECT_EQ(QString::fromStdString(text), zh("portrait.error.proportionsChanged"));
    }
    EXPECT_THROW(Engine::render(ImageRecipe(), analysis, some), ProcessingError);
}

TEST_F(PortraitStudioRender, TinyGlobalValuesAndBlurWithoutSubjectChangeNothing)
{
    const QImage base = pattern({120, 80});
    PortraitStudioAnalysis analysis
        = analysisOf(QSizeF(120, 80), {portraitStudioRenderFaceWith(0, geometryAt({60, 40}, 40, 50))});
    const QImage untouched = base.convertToFormat(QImage::Format_RGBA8888);
    // Each row gives the control, its value, whether a subject mask exists and whether pixels
    // change. 0.0001 lies below the floor of both controls, and full blur does nothing without a
    // subject mask, since the background is then unknown.
    for (const auto &[control, value, withSubject, changes] :
        std::vector<std::tuple<C, float, bool, bool>> {{C::atmosphere, 0.0001f, false, false},
            {C::backgroundBlur, 0.0001f, true, false}, {C::backgroundBlur, 1.0f, false, false},
            {C::backgroundBlur, 1.0f, true, true}, {C::atmosphere, 0.5f, false, true}}) {
        PortraitEditDocument document = oneFace();
        document.global.set(value, control, PortraitSide::both);
        // The face edit gives the document an effect even when the global value is below its floor.
        document.faces[0].set(0.5f, C::eyeBrighten, PortraitSide::both);
        // A mask of 0 marks no pixel as subject, so the blur applies to the whole picture.
        analysis.foreground = withSubject ? std::optional(maskOver(QSizeF(120, 80), 0)) : std::nullopt;
        EXPECT_EQ(changedPixels(rendered(base, analysis, document), untouched) > 0, changes)
            << PortraitControls::rawValue(control).toStdString() << " " << value << " " << withSubject;
    }
}

TEST_F(PortraitStudioRender, ShapeEditsNeedASubjectOrNoBackgroundProtectionAndTheWarp)
{
    const QImage base = pattern({300, 300});
    const PortraitStudioAnalysis analysis
        = analysisOf(QSizeF(300, 300), {drawnFace(0, QRectF(0.3, 0.3, 0.4, 0.4), 300)});
    PortraitEditDocument document = oneFace();
    document.faces[0].set(0.6f, C::faceWidth, PortraitSide::both);
    EXPECT_EQ(errorText([&] { rendered(base, analysis, document); }), "no error");
    // Protecting the background while reshaping requires knowing where the subject is, and this
    // analysis has no foreground.
    document.protectBackground = true;
    EXPECT_EQ(QString::fromStdString(errorText([&] { rendered(base, analysis, document); })),
        zh("portrait.error.subjectNotSeparated"));
    // The same missing subject is no obstacle to a retouch that moves no pixels.
    document.faces[0].set(0, C::faceWidth, PortraitSide::both);
    document.faces[0].set(0.5f, C::smooth, PortraitSide::both);
    EXPECT_EQ(errorText([&] { rendered(base, analysis, document); }), "no error");

    document.protectBackground = false;
    document.faces[0].set(0.6f, C::faceWidth, PortraitSide::both);
    // With protection off again, the switch is the one remaining cause of failure.
    Engine::setWarpKernelDisabled(true);
    EXPECT_EQ(QString::fromStdString(errorText([&] { rendered(base, analysis, document); })),
        zh("portrait.error.reshapeUnavailable"));
}

TEST(PortraitStudioProtection, StrokesPaintRestoreDotAndIgnoreNonFinitePoints)
{
    const QSizeF reference(400, 200);
    const auto level = [&](const QList<PortraitProtectionStroke> &strokes, QPointF topLeftPoint) {
        // In the mask 255 allows edits and 0 protects. Stroke points count from the top left as
        // fractions of the picture, and the radius is a fraction of the shorter side: 0.05 * 200 =
        // 10 pixels.
        const QImage mask = Engine::protectionAllowance(strokes, reference).renderMask(QRect(0, 0, 400, 200));
        return qGray(mask.pixel(int(topLeftPoint.x() * 400), int(topLeftPoint.y() * 200)));
    };
    const PortraitProtectionStroke protect {{QPointF(0.1, 0.5), QPointF(0.9, 0.5)}, 0.05, false};
    // Strokes apply in order, so this restore reopens the right half of the earlier line. It
    // starts at 0.5, 80 pixels from the point at 0.3, which stays protected.
    const PortraitProtectionStroke restore {{QPointF(0.5, 0.5), QPointF(0.9, 0.5)}, 0.05, true};
    const PortraitProtectionStroke dot {{QPointF(0.25, 0.25)}, 0.1, false};
    const double nan = std::nan("");
    // Each point has one coordinate that isn't a number; both points have to be ignored, which
    // leaves a fully white mask.
    const PortraitProtectionStroke broken {{QPointF(nan, 0.5), QPointF(0.5, nan)}, 0.2, false};
    EXPECT_EQ(level({protect}, {0.3, 0.5}), 0);
    EXPECT_EQ(level({protect, restore}, {0.7, 0.5}), 255);
    EXPECT_EQ(level({protect, restore}, {0.3, 0.5}), 0);
    EXPECT_EQ(level({protect}, {0.3, 0.9}), 255);
    // A tap: a dot of the radius (0.1 of 200 = 20 px) around its point.
    EXPECT_EQ(level({dot}, {0.25 + 15.0 / 400, 0.25}), 0);
    EXPECT_EQ(level({dot}, {0.25 + 25.0 / 400, 0.25}), 255);
    EXPECT_EQ(
        PortraitTestFaces::maskSum(Engine::protectionAllowance({broken}, reference).renderMask(QRect(0, 0, 400, 200))),
        255L * 400 * 200);
}

TEST_F(PortraitStudioRender, ProtectedAreaKeepsTheBaseThroughEveryStage)
{
    const QImage base = pattern({300, 300});
    PortraitStudioAnalysis analysis = analysisOf(QSizeF(300, 300), {drawnFace(0, QRectF(0.3, 0.3, 0.4, 0.4), 300)});
    analysis.faces[0].masks.extent = QRectF(0, 0, 300, 300);
    analysis.faces[0].masks.faceWidth = 120;
    analysis.faces[0].masks.facialSkin = maskOver(QSizeF(300, 300), 1);
    analysis.faces[0].masks.skin = maskOver(QSizeF(300, 300), 1);
    // The lower half counts as subject and the upper half as background. The border runs through
    // the square checked below, so the protection is tested against the blur as well as against
    // edits of the subject.
    analysis.foreground = ImageRecipe::constantMask(1).cropped(QRectF(0, 0, 300, 150));
    PortraitEditDocument document = oneFace();
    document.global.set(0.8f, C::atmosphere, PortraitSide::both);
    document.global.set(1.0f, C::backgroundBlur, PortraitSide::both);
    document.faces[0].set(0.8f, C::whiten, PortraitSide::both);
    document.faces[0].set(0.8f, C::eyeVertical, PortraitSide::both);
    // The whole face, top left origin: rows 0.2 to 0.8.
    document.protectionStrokes = {PortraitProtectionStroke {{QPointF(0.5, 0.5)}, 0.25, false}};
    const QImage out = rendered(base, analysis, document);
    const QImage untouched = base.convertToFormat(QImage::Format_RGBA8888);
    // The stroke's radius is 0.25 * 300 = 75 pixels around (150, 150). The corners of this square
    // are about 28 pixels from there, well inside the protected disc.
    for (int y = 130; y < 170; ++y)
        for (int x = 130; x < 170; ++x)
            ASSERT_EQ(out.pixel(x, y), untouched.pixel(x, y)) << x << "," << y;
    // Without this, the check above would also pass on a render that did nothing.
    EXPECT_GT(changedPixels(out, untouched), 1000);
}

TEST_F(PortraitStudioRender, EachFaceRetouchStopsAtTheOthersShareAndHalfSizeBasesScale)
{
    const QSizeF reference(400, 200);
    PortraitStudioAnalysis analysis = analysisOf(reference,
        {portraitStudioRenderFaceWith(0, geometryAt({110, 100}, 100, 120)),
            portraitStudioRenderFaceWith(1, geometryAt({290, 100}, 100, 120))});
    for (PortraitStudioFace &face : analysis.faces) {
        face.masks.extent = QRectF(QPointF(0, 0), reference);
        face.masks.faceWidth = 100;
        // Both faces' masks cover the entire photo, so the mask can't confine the first face's
        // whitening; what keeps it away from x = 290 is ownership.
        face.masks.skin = maskOver(reference, 1);
    }
    PortraitEditDocument document(2);
    document.protectBackground = false;
    document.faces[0].set(1.0f, C::whiten, PortraitSide::both);
    const QImage grey(QSize(400, 200), QImage::Format_RGBA8888);
    QImage base = grey;
    base.fill(QColor(90, 90, 90));
    for (const QSize size : {QSize(400, 200), QSize(200, 100)}) {
        // Positions shrink with the base, while the analysis stays in reference pixels.
        const double k = size.width() / 400.0;
        const QImage out = rendered(base.scaled(size), analysis, document);
        EXPECT_GT(qRed(pixelAt(out, 110 * k, 100 * k)), 95) << size.width();
        EXPECT_EQ(qRed(pixelAt(out, 290 * k, 100 * k)), 90) << size.width();
    }
    // The second face's retouch starts from the first's result.
    document.faces[1].set(1.0f, C::whiten, PortraitSide::both);
    const QImage both = rendered(base, analysis, document);
    EXPECT_GT(qRed(pixelAt(both, 110, 100)), 95);
    EXPECT_GT(qRed(pixelAt(both, 290, 100)), 95);
}

TEST(PortraitStudioRasterize, TilesFractionalExtentsAndCancellation)
{
    // A tile side of 1024 cuts 3000 x 2000 into 3 * 2 = 6 pieces, whereas 2000 x 2000 is drawn in
    // one go at its full size.
    const struct
    {
        QSize size;
        int tiles;
    } cases[] = {{{3000, 2000}, 6}, {{2000, 2000}, 1}};
    for (const auto &c : cases) {
        const ImageRecipe image
            = ImageRecipe::constantColor({0.2, 0.4, 0.6, 1}).cropped(QRectF(QPointF(0, 0), QSizeF(c.size)));
        int tiles = 0;
        const QImage out = Engine::rasterize(image, std::nullopt, {}, [&tiles, &c](const QRect &tile) {
            ++tiles;
            EXPECT_LE(std::max(tile.width(), tile.height()), c.tiles == 1 ? 2000 : 1024);
        });
        EXPECT_EQ(tiles, c.tiles);
        EXPECT_EQ(out.size(), c.size);
        // In the large picture these two corners come from different tiles, which must agree.
        EXPECT_EQ(out.pixel(c.size.width() - 1, 0), out.pixel(0, c.size.height() - 1));
    }

    // The extent runs to 10.5 across and 5.75 up, and the image covers the whole pixels it
    // touches: 11 x 6. The centre of the last column is 10.5, exactly on the right edge, and
    // counts as outside, so that column is transparent.
    const QImage fractional
        = Engine::rasterize(ImageRecipe::constantColor({1, 1, 1, 1}).cropped(QRectF(0.5, 0.25, 10, 5.5)));
    EXPECT_EQ(fractional.size(), QSize(11, 6));
    EXPECT_EQ(qAlpha(fractional.pixel(10, 5)), 0);
    EXPECT_EQ(qAlpha(fractional.pixel(10, 2)), 0);
    EXPECT_EQ(qAlpha(fractional.pixel(5, 2)), 255);
    // An uncropped constant has no finite size to draw. On the next line a second argument of 0 is
    // refused although the extent is fine; leaving the argument empty is accepted.
    EXPECT_THROW(Engine::rasterize(ImageRecipe::constantMask(1)), ProcessingError);
    EXPECT_THROW(Engine::rasterize(ImageRecipe::constantMask(1).cropped(QRectF(0, 0, 4, 4)), 0), ProcessingError);

    const ImageRecipe big = ImageRecipe::constantMask(1).cropped(QRectF(0, 0, 3000, 2000));
    CancellationToken before;
    before.cancel();
    EXPECT_THROW(Engine::rasterize(big, std::nullopt, before), CancellationError);
    // The callback cancels during the first of six tiles, and the count of one shows that the
    // token is looked at again before the next tile.
    CancellationToken between;
    int drawn = 0;
    EXPECT_THROW(Engine::rasterize(big, std::nullopt, between,
                     [&](const QRect &) {
                         ++drawn;
                         between.cancel();
                     }),
        CancellationError);
    EXPECT_EQ(drawn, 1);
}

namespace {

QString exported(const QString &path, const PortraitStudioAnalysis &analysis, const PortraitEditDocument &document,
    const FileExportService &exporter)
{
    return Engine::exportPortrait(path, analysis, document, exporter);
}

QStringList outputsIn(const QString &folder)
{
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be counted.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// A PNG whose header claims `width` x `height` pixels, with no picture data.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    for (const quint32 side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char((side >> shift) & 0xFF));
    chunk.append(QByteArray::fromHex("0806000000"));
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A");
    const QByteArray data = QByteArray("IDAT") + QByteArray::fromHex("789C030000000001");
    // Each part starts with its four-letter type. PNG stores the length without it, hence size - 4
    // (the 17-byte header part gives 13), while the checksum covers type and data. Both numbers go
    // highest byte first.
    for (const QByteArray &part : {chunk, data, QByteArray("IEND")}) {
        const quint32 length = quint32(part.size() - 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            png.append(char((length >> shift) & 0xFF));
        png.append(part);
        const quint32 crc = crc32Of(part);
        for (int shift = 24; shift >= 0; shift -= 8)
            png.append(char((crc >> shift) & 0xFF));
    }
    return png;
}

QByteArray sha256(const QString &path)
{
    // Hashes the bytes and not the pixels, so rewritten metadata would show as well.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(PortraitStudioExport, SizesNamesOrientationAndInputUntouched)
{
    const struct
    {
        QSize size;
        int longest;
    } sides[] = {{{4000, 3000}, 4000}, {{8000, 6000}, 5715}, {{1, 1}, 1}, {{7000, 3500}, 7000}};
    // The sizes fit a cap of 24.5 million pixels: 7000 x 3500 meets it exactly and stays, and 8000
    // x 6000 comes to sqrt(24,500,000 * 8000 / 6000) = 5715.5, rounded down.
    for (const auto &c : sides)
        EXPECT_EQ(Engine::exportLongestSide(c.size), c.longest) << c.size.width();

    QTemporaryDir dir;
    const FileExportService exporter(dir.filePath(QStringLiteral("out")));
    // Stored 300 wide and 200 high, shown turned a quarter (orientation 6): upright 200 x 300.
    QImage stored(300, 200, QImage::Format_RGB32);
    stored.fill(Qt::white);
    QPainter(&stored).fillRect(0, 0, 50, 50, Qt::black);
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(stored.save(photo, "JPEG", 95));
    std::optional<ImageMetadata> metadata = ImageMetadata::read(photo);
    // The tag goes into the finished file and the hash is taken after that, so `before` describes
    // the very file that is exported.
    ASSERT_TRUE(metadata && metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")));
    ASSERT_TRUE(metadata->writeTo(photo));
    const QByteArray before = sha256(photo);

    // The analysis uses the upright size. Comparing it with the stored 300 x 200 would fail the
    // proportion check, so the export has to turn the photo first.
    const PortraitStudioAnalysis analysis
        = analysisOf(QSizeF(200, 300), {portraitStudioRenderFaceWith(0, geometryAt({100, 150}, 60, 70))});
    PortraitEditDocument document = oneFace();
    document.global.set(0.3f, C::atmosphere, PortraitSide::both);
    const QString first = exported(photo, analysis, document, exporter);
    const QString second = exported(photo, analysis, document, exporter);
    EXPECT_NE(first, second);
    EXPECT_EQ(sha256(photo), before);
    for (const QString &path : {first, second}) {
        EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(
            QStringLiteral("^portrait-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$"))))
            << path.toStdString();
        QImageReader reader(path);
        // Reading without the automatic turn shows the pixels as stored, so the rotation has to be
        // in the pixels themselves and not in a tag.
        reader.setAutoTransform(false);
        const QImage out = reader.read();
        EXPECT_EQ(out.size(), QSize(200, 300));
        // The black corner, top left when stored, turns to the top right.
        EXPECT_LT(qGray(out.pixel(190, 10)), 60);
        EXPECT_GT(qGray(out.pixel(10, 10)), 200);
        const std::optional<ImageMetadata> written = ImageMetadata::read(path);
        ASSERT_TRUE(written.has_value());
        EXPECT_TRUE(written->isEmpty()) << written->keys().join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(outputsIn(exporter.directoryPath()).size(), 2);
}

TEST(PortraitStudioExport, FailuresWriteNothing)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(pattern({200, 100}).save(photo));
    const PortraitStudioAnalysis analysis
        = analysisOf(QSizeF(200, 100), {portraitStudioRenderFaceWith(0, geometryAt({50, 50}, 40, 50))});
    PortraitEditDocument document = oneFace();
    document.global.set(0.3f, C::atmosphere, PortraitSide::both);

    // Replaced by a photo of other proportions.
    const FileExportService exporter(dir.filePath(QStringLiteral("out")));
    const QString replaced = dir.filePath(QStringLiteral("replaced.png"));
    ASSERT_TRUE(pattern({200, 200}).save(replaced));
    EXPECT_THROW(exported(replaced, analysis, document, exporter), ProcessingError);
    EXPECT_TRUE(outputsIn(exporter.directoryPath()).isEmpty());

    // Not an image.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    try {
        exported(text, analysis, document, exporter);
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile);
    }

    // A PNG decodes whole before it is scaled: a header above the decoding limit is unreadable.
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(pngHeader(20000, 10000));
    hugeFile.close();
    // Confirms that the crafted header is readable, so the failure below comes from decoding: at
    // four bytes per pixel the picture would need 800 MB.
    ASSERT_EQ(QImageReader(huge).size(), QSize(20000, 10000));
    try {
        exported(huge, analysis, document, exporter);
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile);
    }

    // The folder's path taken by a file.
    const FileExportService gone(dir.filePath(QStringLiteral("gone")));
    // The folder gives way to a plain file of the same name, so no output can be created beneath
    // that path.
    ASSERT_TRUE(QDir(gone.directoryPath()).removeRecursively());
    QFile blocker(gone.directoryPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        exported(photo, analysis, document, gone);
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
    }

    // A write cut short by the file size limit (a full disk) leaves neither name behind.
    rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. The signal has
    // to be ignored before the limit drops, so that the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Just the soft limit is lowered, since an ordinary process can't raise a lowered hard limit
    // again. The photo is only read, so the limit hits the output file alone.
    limited.rlim_cur = 600;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool failed = false;
    try {
        exported(photo, analysis, document, exporter);
    } catch (const ProcessingError &error) {
        failed = error.kind() == ProcessingError::Kind::unableToWrite;
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The limit is lifted before the signal gets its old handler back, and the checks wait until
    // both are restored, as test output may go to a file too.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(outputsIn(exporter.directoryPath()).isEmpty())
        << outputsIn(exporter.directoryPath()).join(QLatin1Char(' ')).toStdString();
}

TEST(PortraitStudioExport, WideGamutPhotosComeOutInSRGB)
{
    QTemporaryDir dir;
    QImage p3(64, 64, QImage::Format_RGB32);
    p3.fill(QColor(200, 90, 60));
    p3.setColorSpace(QColorSpace::DisplayP3);
    const QString photo = dir.filePath(QStringLiteral("p3.png"));
    ASSERT_TRUE(p3.save(photo));
    const QColor expected
        = QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace::SRgb).map(QColor(200, 90, 60));

    const PortraitStudioAnalysis analysis
        = analysisOf(QSizeF(64, 64), {portraitStudioRenderFaceWith(0, geometryAt({32, 32}, 20, 20))});
    // The document holds no edits, so a colour change is due to the conversion. The margin of 2
    // levels checked below leaves room for rounding and JPEG loss.
    const PortraitEditDocument document = oneFace();
    const FileExportService exporter(dir.filePath(QStringLiteral("out")));
    const QImage out(exported(photo, analysis, document, exporter));
    const QColor got = out.pixelColor(32, 32);
    EXPECT_NEAR(got.red(), expected.red(), 2);
    EXPECT_NEAR(got.green(), expected.green(), 2);
    EXPECT_NEAR(got.blue(), expected.blue(), 2);
}

TEST(PortraitStudioExport, ShapeDirectionsInTheExportedPhoto)
{
    constexpr int side = 400;
    const PortraitStudioFace face = drawnFace(0, QRectF(0.3, 0.3, 0.4, 0.4), side);
    const PortraitStudioAnalysis analysis = analysisOf(QSizeF(side, side), {face});
    QTemporaryDir dir;
    const FileExportService exporter(dir.filePath(QStringLiteral("out")));
    const struct
    {
        C control;
        int direction;
    } cases[] = {{C::eyeVertical, 1}, {C::smile, 1}, {C::forehead, 1}, {C::chinLength, -1}};
    for (const auto &c : cases) {
        PortraitFaceEdit edit;
        edit.set(1.0f, c.control, PortraitSide::both);
        const std::vector<PortraitStudioWarp> warps = face.geometry.warps(edit);
        ASSERT_FALSE(warps.empty()) << PortraitControls::rawValue(c.control).toStdString();
        // The dot is drawn at the centre of the control's first warp, the spot where its direction
        // is measured. Painting counts from the top, so the height becomes side - y.
        const QPointF centre = warps.front().center;
        QImage photo(side, side, QImage::Format_RGB32);
        photo.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&photo);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(QPointF(centre.x(), side - centre.y()), 3, 3);
        }
        const QString path = dir.filePath(PortraitControls::rawValue(c.control) + QStringLiteral(".png"));
        ASSERT_TRUE(photo.save(path));
        PortraitEditDocument document = oneFace();
        document.faces[0] = edit;
        const QImage out(exported(path, analysis, document, exporter));
        // The dark centroid's height, y upwards, near the dot.
        double weight = 0, sum = 0;
        for (int y = 0; y < side; ++y)
            for (int x = int(centre.x()) - 30; x <= int(centre.x()) + 30; ++x) {
                const double dark = (255 - qGray(out.pixel(x, y))) / 255.0;
                // Levels up to 0.2 are ignored, which keeps JPEG noise on the white ground from
                // pulling the centroid. The window of 30 columns and 40 rows to each side leaves
                // the dot room to move.
                if (dark > 0.2 && std::abs(y - (side - centre.y())) < 40) {
                    weight += dark;
                    // Row y has its middle y + 0.5 below the top, which is side - 0.5 - y measured
                    // upwards.
                    sum += dark * (side - 0.5 - y);
                }
            }
        ASSERT_GT(weight, 0);
        // Multiplying by the direction lets one check cover both ways: a chin that moves down by 1
        // pixel gives -1 * -1 = 1.
        EXPECT_GT((sum / weight - centre.y()) * c.direction, 0.5)
            << PortraitControls::rawValue(c.control).toStdString();
    }
}

TEST_F(PortraitStudioRender, RetouchDrawnOverItsMasksSupportOnlyMatchesTheWholePhoto)
{
    const QSizeF reference(260, 200);
    PortraitStudioAnalysis analysis
        = analysisOf(reference, {portraitStudioRenderFaceWith(0, geometryAt({120, 100}, 100, 120))});
    PortraitMasks &masks = analysis.faces[0].masks;
    masks.extent = QRectF(QPointF(0, 0), reference);
    masks.faceWidth = 100;
    // The blur spreads the mask past its 100 x 120 rectangle. The support must contain that
    // rectangle yet stay narrower than 160, well under the photo's 260, or bounding the work would
    // gain little.
    const ImageRecipe skin = ImageRecipe::constantMask(1).cropped(QRectF(70, 40, 100, 120)).gaussianBlurred(4);
    masks.skin = masks.facialSkin = skin;
    const QRectF support = Engine::retouchSupport(masks, reference);
    EXPECT_TRUE(support.contains(QRectF(70, 40, 100, 120))) << support.x() << " " << support.width();
    EXPECT_LT(support.width(), 160);

    PortraitEditDocument document = oneFace();
    document.faces[0].set(0.8f, C::smooth, PortraitSide::both);
    document.faces[0].set(0.8f, C::whiten, PortraitSide::both);
    const QImage base = pattern({260, 200});
    const QImage whole = rendered(base, analysis, document);
    // The first render leaves this field unset and the second sets it. The support bounds the area
    // to draw and must not change the result: a single differing pixel would mean that it cuts off
    // part of the retouch.
    analysis.faces[0].retouchSupport = support;
    const QImage bounded = rendered(base, analysis, document);
    EXPECT_GT(changedPixels(whole, base.convertToFormat(QImage::Format_RGBA8888)), 1000);
    EXPECT_EQ(changedPixels(whole, bounded), 0);
}
