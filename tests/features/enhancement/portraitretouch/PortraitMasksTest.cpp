/*
 * Checks the masks that PortraitRetouchService builds from a photo: first the per-pixel skin and
 * teeth classification, then the whole analysis with its face selection, canvas size, feathering
 * and errors. The classification tests pass tiny hand-made images straight to
 * buildAdaptiveSkinAndTeethMasks, so that a single byte decides the result. The analysis tests
 * call analyze, mostly with prepared faces; passing no face list makes it look for faces in the
 * photo itself. Masks come back as recipes covering the full image and hold no pixels to compare
 * until renderMask is called, which is why the tests render before they sum or compare.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <thread>

#include "PortraitTestFaces.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

namespace {

using Service = PortraitRetouchService;

// Channel values from 0 to 255, kept as int so that brace lists need no casts; rgbaBytes narrows
// them.
struct Rgb
{
    int r, g, b;
};

// Takes values row by row from the top and needs at least width * height of them. It writes
// through scanLine because QImage pads rows to a multiple of four bytes, so the pixels of a
// one-pixel-wide or 21-pixel-wide image are not one continuous block.
QImage bytesImage(const std::vector<int> &values, int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int i = 0; i < width * height; ++i)
        image.scanLine(i / width)[i % width] = uchar(values[size_t(i)]);
    return image;
}

// Packs the pixels without row padding, four bytes each with an opaque alpha, unlike the padded
// rows of bytesImage.
std::vector<std::uint8_t> rgbaBytes(const std::vector<Rgb> &pixels)
{
    std::vector<std::uint8_t> bytes;
    for (const Rgb &p : pixels)
        bytes.insert(bytes.end(), {std::uint8_t(p.r), std::uint8_t(p.g), std::uint8_t(p.b), 255});
    return bytes;
}

// One probe pixel on a one-pixel canvas, so the default skin statistics apply.
struct Probe
{
    const char *name;
    Rgb colour;
    // Mask bytes in the order in which the function takes them: face envelope, core face, neck,
    // feature cutout and mouth.
    int E, C, N, F, M;
    // Expected output levels from 0 to 255, not colours.
    int skin, facialSkin, teeth;
};

// The probes come in pairs around a limit, so moving a limit breaks one of the two. Neck skin
// reaches only 235 and never counts as facial skin. It is cut off hard: 194 just below a D of
// 1.15, and 0 just above it. A cutout of 219 leaves 255 - 219 = 36, while 220 leaves nothing.
// Envelope values under 0.05 are dropped: 12 / 255 = 0.047 gives 0, but 13 / 255 = 0.051 passes as
// 13.
TEST(PortraitAdaptiveMasksTest, ProbesAgainstTheDefaultStatistics)
{
    const Rgb skin {196, 156, 130}; // D close to 0 against the defaults
    const std::vector<Probe> probes {
        {"skin colour in the face", skin, 255, 0, 0, 0, 0, 255, 255, 0},
        {"neck only", skin, 0, 0, 255, 0, 0, 235, 0, 0},
        {"neck at Cr 130.7", {169, 166, 151}, 0, 0, 255, 0, 0, 0, 0, 0},
        {"neck at Cr 133.1", {172, 164, 151}, 0, 0, 255, 0, 0, 235, 0, 0},
        {"neck with R = G", {190, 190, 135}, 0, 0, 255, 0, 0, 0, 0, 0},
        {"neck with R > G", {191, 189, 135}, 0, 0, 255, 0, 0, 235, 0, 0},
        {"neck at D 1.15009", {242, 150, 108}, 0, 0, 255, 0, 0, 0, 0, 0},
        {"neck at D 1.1499", {227, 135, 93}, 0, 0, 255, 0, 0, 194, 0, 0},
        {"feature cutout 220", skin, 255, 0, 0, 220, 0, 0, 0, 0},
        {"feature cutout 219", skin, 255, 0, 0, 219, 0, 36, 36, 0},
        {"teeth at Cr 129, Y 130", {132, 130, 131}, 0, 0, 0, 255, 255, 0, 0, 255},
        {"teeth at Cr 147.4", {157, 116, 130}, 0, 0, 0, 0, 255, 0, 0, 0},
        {"teeth at Cr 145.5", {155, 118, 130}, 0, 0, 0, 0, 255, 0, 0, 21},
        {"mouth edge only", {132, 130, 131}, 0, 0, 0, 0, 80, 0, 0, 0},
        {"envelope 12 (value 0.047)", skin, 12, 0, 0, 0, 0, 0, 0, 0},
        {"envelope 13 (value 0.051)", skin, 13, 0, 0, 0, 0, 13, 13, 0},
    };
    // Non-fatal checks with the probe's name let one run report all the probes that fail.
    for (const Probe &p : probes) {
        const auto out = Service::buildAdaptiveSkinAndTeethMasks(rgbaBytes({p.colour}), 1, 1, bytesImage({p.E}, 1, 1),
            bytesImage({p.C}, 1, 1), bytesImage({p.N}, 1, 1), bytesImage({p.F}, 1, 1), bytesImage({p.M}, 1, 1), true);
        EXPECT_EQ(out.skin.pixelColor(0, 0).red(), p.skin) << p.name;
        EXPECT_EQ(out.facialSkin.pixelColor(0, 0).red(), p.facialSkin) << p.name;
        EXPECT_EQ(out.teeth.pixelColor(0, 0).red(), p.teeth) << p.name;
    }
}

// Twenty reference pixels are still too few, so the mean stays at the built-in colour; with 21 it
// becomes the measured colour, 220 / 255 for red. The tolerance of 1e-12 means that the mean may
// not pass through rounded bytes of another colour scale.
TEST(PortraitAdaptiveMasksTest, MoreThanTwentyReferencePixelsAreMeasured)
{
    for (const int count : {20, 21}) {
        const std::vector<int> white(size_t(count), 255);
        const std::vector<int> black(size_t(count), 0);
        const auto out
            = Service::buildAdaptiveSkinAndTeethMasks(rgbaBytes(std::vector<Rgb>(size_t(count), {220, 170, 140})),
                count, 1, bytesImage(white, count, 1), bytesImage(white, count, 1), bytesImage(black, count, 1),
                bytesImage(black, count, 1), bytesImage(black, count, 1), true);
        const RecipeColor expected
            = count == 21 ? RecipeColor {220 / 255.0, 170 / 255.0, 140 / 255.0, 1} : RecipeColor {0.82, 0.68, 0.60, 1};
        EXPECT_NEAR(out.meanSkinColor.red, expected.red, 1e-12) << count;
        EXPECT_NEAR(out.meanSkinColor.green, expected.green, 1e-12) << count;
        EXPECT_NEAR(out.meanSkinColor.blue, expected.blue, 1e-12) << count;
    }
}

// The 25 skin pixels alone exceed the limit of twenty, so the statistics are measured rather than
// defaulted. In strict mode the red pixel is judged by its colour and gets 0. Otherwise its place
// in the core face keeps it at 230, which is a mask level of about 0.9 of full.
TEST(PortraitAdaptiveMasksTest, StrictSkinLeavesAnOffColourInsideTheCoreFaceToItsColour)
{
    // 25 skin pixels and one strong red, all well inside the face.
    std::vector<Rgb> pixels(25, Rgb {220, 170, 140});
    pixels.push_back({230, 20, 40});
    const std::vector<int> white(26, 255);
    const std::vector<int> black(26, 0);
    for (const bool strict : {false, true}) {
        const auto out = Service::buildAdaptiveSkinAndTeethMasks(rgbaBytes(pixels), 26, 1, bytesImage(white, 26, 1),
            bytesImage(white, 26, 1), bytesImage(black, 26, 1), bytesImage(black, 26, 1), bytesImage(black, 26, 1),
            strict);
        EXPECT_EQ(out.facialSkin.pixelColor(25, 0).red(), strict ? 0 : 230) << strict;
        EXPECT_EQ(out.skin.pixelColor(0, 0).red(), 255) << strict;
    }
}

// Two of the four pixels count, those with 101 and 255, which gives 2 / 4 = 0.5. An image without
// pixels must not divide by zero: it gives null masks, a coverage of 0 and the default mean
// colour.
TEST(PortraitAdaptiveMasksTest, CoverageCountsValuesThatRoundToAtLeast101)
{
    const Rgb skin {196, 156, 130};
    // Envelope 101 gives 0.396 (counted), 100 gives 0.392 (not).
    const auto out = Service::buildAdaptiveSkinAndTeethMasks(rgbaBytes({skin, skin, skin, skin}), 4, 1,
        bytesImage({101, 100, 255, 0}, 4, 1), bytesImage({0, 0, 0, 0}, 4, 1), bytesImage({0, 0, 0, 0}, 4, 1),
        bytesImage({0, 0, 0, 0}, 4, 1), bytesImage({0, 0, 0, 0}, 4, 1), true);
    EXPECT_DOUBLE_EQ(out.skinCoverage, 0.5);
    const auto none = Service::buildAdaptiveSkinAndTeethMasks({}, 0, 0, {}, {}, {}, {}, {}, true);
    EXPECT_TRUE(none.skin.isNull());
    EXPECT_EQ(none.skinCoverage, 0);
    EXPECT_EQ(none.meanSkinColor, (RecipeColor {0.82, 0.68, 0.60, 1}));
}

// Two ways to have no usable face must end in the same error: a plain picture in which the search
// finds nothing, and a supplied face without landmarks.
TEST(PortraitAnalysisTest, NoFaceIsTheNoFaceError)
{
    QImage plain(160, 120, QImage::Format_RGB32);
    plain.fill(QColor(200, 180, 160));
    VisionFaceObservation bare = PortraitTestFaces::frontal();
    bare.landmarks.reset();
    for (const auto &faces : {std::optional<std::vector<VisionFaceObservation>> {},
             std::optional<std::vector<VisionFaceObservation>> {std::vector {bare}}}) {
        try {
            Service::analyze(plain, faces, std::nullopt, false, true);
            // Reached only if analyze returns normally; the failure is recorded and the loop still
            // goes on to the second case.
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidOperation);
            EXPECT_EQ(error.payload(), AppLocalization::string(QStringLiteral("error.no-face-detected")));
            // Without this line the check above would also pass if the lookup gave back the bare
            // key on both sides.
            EXPECT_NE(error.payload(), QStringLiteral("error.no-face-detected"));
        }
    }
}

// The boxes with sides of 0.1 and 0.11 are dropped. They stand first and last in the input, so
// simply taking the first or last five would fail.
TEST(PortraitAnalysisTest, SevenFacesAnalyseTheFiveLargestInAStableOrder)
{
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(210, 170, 150));
    const std::vector<QRectF> boxes {{0.0, 0.0, 0.1, 0.1}, {0.2, 0.0, 0.2, 0.2}, {0.5, 0.0, 0.15, 0.15},
        {0.7, 0.0, 0.2, 0.2}, {0.0, 0.5, 0.3, 0.3}, {0.4, 0.5, 0.12, 0.12}, {0.6, 0.5, 0.11, 0.11}};
    std::vector<VisionFaceObservation> faces;
    for (const QRectF &box : boxes)
        faces.push_back(PortraitTestFaces::frontal(box));
    const PortraitMasks masks = Service::analyze(photo, faces, std::nullopt, false, true);
    EXPECT_EQ(masks.faceCount, 5);
    ASSERT_EQ(masks.faces.size(), 5U);
    // The overall face width is that of the largest face, 0.3 * 400 = 120 pixels, not a mean over
    // the five.
    EXPECT_DOUBLE_EQ(masks.faceWidth, 0.3 * 400);
    // Largest first; the two 0.2 boxes keep their order.
    const std::vector<double> centres {0.15 * 400, 0.3 * 400, 0.8 * 400, 0.575 * 400, 0.46 * 400};
    for (size_t i = 0; i < centres.size(); ++i)
        EXPECT_NEAR(masks.faces[i].faceCenter.x(), centres[i], 1e-9) << i;
    EXPECT_FALSE(masks.personForeground.has_value());
}

// The longer side is limited to 768 and smaller pictures are not enlarged: 4000 x 3000 is scaled
// by 0.192 to 768 x 576. A 1 x 3000 strip would shrink to a width of 0.256, so a side is held at
// one pixel or more.
TEST(PortraitAnalysisTest, CanvasSizesAndMaskExtents)
{
    struct Case
    {
        QSize image, canvas;
    };
    for (const Case &c : {Case {{4000, 3000}, {768, 576}}, Case {{600, 400}, {600, 400}}, Case {{1, 3000}, {1, 768}},
             Case {{3000, 1}, {768, 1}}})
        EXPECT_EQ(Service::analysisCanvasSize(c.image), c.canvas) << c.image.width() << "x" << c.image.height();

    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(210, 170, 150));
    const PortraitMasks masks
        = Service::analyze(photo, std::vector {PortraitTestFaces::frontal()}, std::nullopt, false, true);
    // Analysis runs on the small canvas, but the masks must cover the photo's full size, or they
    // would not line up with it.
    EXPECT_EQ(masks.extent, QRectF(0, 0, 4000, 3000));
    for (const ImageRecipe *mask :
        {&masks.skin, &masks.facialSkin, &masks.midfaceFoldZone, &masks.underEye, &masks.eyesDetail, &masks.lips,
            &masks.teeth, &masks.cheeksBlush, &masks.highlightZone, &masks.shadowZone}) {
        EXPECT_EQ(mask->extent(), masks.extent);
        EXPECT_EQ(mask->channels(), 1);
    }
    // A corner of a mask renders without drawing the rest.
    EXPECT_GT(PortraitTestFaces::maskSum(masks.lips.renderMask(QRect(1500, 1100, 1000, 700))), 0);
}

TEST(PortraitAnalysisTest, BlurRadiiFollowTheFaceOrThePicture)
{
    struct Case
    {
        double faceWidth, canvasWidth;
        bool strict;
        // Filled by position in the cases below, so reordering the members of FeatherRadii would
        // silently assign the numbers to other masks.
        Service::FeatherRadii expected;
    };
    const std::vector<Case> cases {
        {200, 768, true, {3.6, 2.8, 8, 5.6, 1, 1.2, 1, 11, 5.5, 6.5}},
        {20, 768, true, {1, 0.8, 8, 4.5, 0.45, 0.45, 0.375, 11, 5.5, 6.5}},
        {20, 768, false, {13.824, 10.752, 24.576, 15.36, 3.84, 4.608, 3.84, 34.56, 16.896, 19.968}},
    };
    for (const Case &c : cases) {
        const Service::FeatherRadii r = Service::featherRadii(c.faceWidth, c.canvasWidth, c.strict);
        const std::vector<std::pair<double, double>> pairs {{r.skin, c.expected.skin},
            {r.facialSkin, c.expected.facialSkin}, {r.midfaceFoldZone, c.expected.midfaceFoldZone},
            {r.underEye, c.expected.underEye}, {r.eyesDetail, c.expected.eyesDetail}, {r.lips, c.expected.lips},
            {r.teeth, c.expected.teeth}, {r.cheeksBlush, c.expected.cheeksBlush},
            {r.highlightZone, c.expected.highlightZone}, {r.shadowZone, c.expected.shadowZone}};
        for (size_t i = 0; i < pairs.size(); ++i)
            EXPECT_NEAR(pairs[i].first, pairs[i].second, 1e-9) << c.faceWidth << " " << c.strict << " field " << i;
    }
}

// Three points per eye are too few for the under-eye ellipse but still enough for the eye detail
// mask. The first run with complete eyes shows that the under-eye mask is not empty for some other
// reason.
TEST(PortraitAnalysisTest, EyesOfThreePointsDrawNoUnderEyeEllipse)
{
    QImage photo(300, 300, QImage::Format_RGB32);
    photo.fill(QColor(210, 170, 150));
    const QRect all(0, 0, 300, 300);
    const PortraitMasks four
        = Service::analyze(photo, std::vector {PortraitTestFaces::frontal()}, std::nullopt, false, true);
    EXPECT_GT(PortraitTestFaces::maskSum(four.underEye.renderMask(all)), 0);
    VisionFaceObservation face = PortraitTestFaces::frontal();
    face.landmarks->leftEye->resize(3);
    face.landmarks->rightEye->resize(3);
    const PortraitMasks three = Service::analyze(photo, std::vector {face}, std::nullopt, false, true);
    EXPECT_EQ(PortraitTestFaces::maskSum(three.underEye.renderMask(all)), 0);
    EXPECT_GT(PortraitTestFaces::maskSum(three.eyesDetail.renderMask(all)), 0);
}

// If the blur treated the area beyond the border as black, column 0 would come out darker than
// 255. The step lies at canvas column 20, or 100 after scaling by 5, far enough away to leave the
// outermost columns at pure white and black. Rows 0 and 149 test the upper and lower borders in
// the same way.
TEST(PortraitAnalysisTest, AMaskTouchingTheBorderStaysWhiteToTheEdge)
{
    // The left half of a 40 x 30 canvas is white; feathered onto 200 x 150.
    QImage canvas(40, 30, QImage::Format_Grayscale8);
    canvas.fill(0);
    for (int y = 0; y < 30; ++y)
        std::fill_n(canvas.scanLine(y), 20, uchar(255));
    const ImageRecipe soft = Service::feather(canvas, QSizeF(40, 30), 4, QSizeF(200, 150));
    EXPECT_EQ(soft.extent(), QRectF(0, 0, 200, 150));
    const QImage out = soft.renderMask(QRect(0, 0, 200, 150));
    for (const int row : {0, 75, 149}) {
        EXPECT_EQ(out.pixelColor(0, row).red(), 255) << row;
        EXPECT_EQ(out.pixelColor(199, row).red(), 0) << row;
    }
    // A null canvas gives a black mask of the full output size, so callers can use it like the
    // others.
    const ImageRecipe none = Service::feather(QImage(), QSizeF(40, 30), 4, QSizeF(200, 150));
    EXPECT_EQ(none.extent(), QRectF(0, 0, 200, 150));
    EXPECT_EQ(PortraitTestFaces::maskSum(none.renderMask(QRect(0, 0, 200, 150))), 0);
}

// The share of a mask's weight that lies outside `box` (pixels, origin at the lower left).
double shareOutside(const QImage &mask, const QRectF &box)
{
    // Reads one byte per pixel, so the mask must be 8-bit grayscale. Image rows count from the top
    // while the box counts from the bottom: row 0 of a 100-pixel-high mask has its pixel centres
    // at y = 99.5.
    double inside = 0, total = 0;
    for (int row = 0; row < mask.height(); ++row) {
        for (int x = 0; x < mask.width(); ++x) {
            const double v = mask.constScanLine(row)[x];
            total += v;
            if (box.contains(QPointF(x + 0.5, mask.height() - row - 0.5)))
                inside += v;
        }
    }
    // An empty mask counts as lying entirely outside, so it fails a limit on the share instead of
    // passing it.
    return total > 0 ? 1 - inside / total : 1;
}

// Runs the whole chain on a real photo, including the search for the face. Less than 2 percent of
// a mask's weight may fall outside the enlarged face box.
TEST(PortraitAnalysisTest, TheFixturesMasksLieOnItsFace)
{
    const QImage photo = PortraitTestFaces::astronaut();
    const PortraitMasks masks = Service::analyze(photo, std::nullopt, std::nullopt, false, true);
    ASSERT_EQ(masks.faceCount, 1);
    const PortraitFaceGeometry &face = masks.faces.front();
    // The box reaches 1.3 face heights below the centre but only 1.0 above it, which leaves room
    // for the neck that the skin mask can include.
    const QRectF grown(face.faceCenter.x() - 0.8 * face.faceWidth, face.faceCenter.y() - 1.3 * face.faceHeight,
        1.6 * face.faceWidth, 2.3 * face.faceHeight);
    const QRect all(0, 0, photo.width(), photo.height());
    for (const auto &[name, mask] :
        {std::pair {"lips", &masks.lips}, std::pair {"eyes", &masks.eyesDetail}, std::pair {"skin", &masks.skin}}) {
        const QImage rendered = mask->renderMask(all);
        EXPECT_GT(PortraitTestFaces::maskSum(rendered), 0) << name;
        EXPECT_LT(shareOutside(rendered, grown), 0.02) << name;
    }
    EXPECT_GT(masks.skinCoverage, 0.01);
    EXPECT_GT(masks.meanSkinColor.red, masks.meanSkinColor.blue);
}

// Eight analyses of one shared photo run at once and must match exactly, so state shared between
// calls would show up as differing geometry or pixels.
TEST(PortraitAnalysisTest, ParallelAnalysesGiveIdenticalMasks)
{
    const QImage photo = PortraitTestFaces::astronaut();
    const QRect all(0, 0, photo.width(), photo.height());
    // Sized before the threads start and never resized afterwards. A thread touches only the
    // element with its own index, so no lock is needed.
    std::vector<std::vector<QImage>> rendered(8);
    std::vector<std::vector<PortraitFaceGeometry>> faces(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < rendered.size(); ++i) {
        // The index is captured by value because the loop changes it while threads are already
        // running; the rest is captured by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, i] {
            const PortraitMasks masks = Service::analyze(photo, std::nullopt, std::nullopt, false, true);
            faces[i] = masks.faces;
            for (const ImageRecipe *mask : {&masks.skin, &masks.lips, &masks.teeth, &masks.underEye})
                rendered[i].push_back(mask->renderMask(all));
        });
    }
    // Joining must come before the comparisons, which read what the threads have written.
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 1; i < rendered.size(); ++i) {
        EXPECT_EQ(faces[i], faces[0]) << i;
        EXPECT_EQ(rendered[i], rendered[0]) << i;
    }
}

} // namespace
