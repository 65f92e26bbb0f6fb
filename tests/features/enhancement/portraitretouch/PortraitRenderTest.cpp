/*
 * Checks the portrait retouch engine from single numbers up to rendered pixels: settings, stage
 * values, the skin colour table, masks, whole renders and the face reshape. The helpers first
 * build inputs: masks of a real photo that are analysed once and shared, and flat masks, a noisy
 * step and drawn faces whose results can be worked out by hand. The render tests pass a base
 * recipe, masks and settings to the service and compare the outcome with the base or with another
 * path. Kernel switches outlive a call, so a test that turns one off must turn it on again. Face
 * points have y growing upwards, while QImage rows grow downwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

#include "PortraitTestFaces.h"
#include "core/localization/AppLocalization.h"
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"
#include "platform/settings/Settings.h"

namespace {

using Service = PortraitRetouchService;

// Comparisons with NaN are false, so a strength of NaN must come out as having no effect.
constexpr double portraitRenderNotANumber = std::numeric_limits<double>::quiet_NaN();

// The fixture analysed once, as the studio does (strict skin).
const PortraitMasks &fixtureMasks()
{
    // A function-local static runs the analysis on the first call only. Later tests get the same
    // object by reference, which is why it stays const.
    static const PortraitMasks masks
        = Service::analyze(PortraitTestFaces::astronaut(), std::nullopt, std::nullopt, false, true);
    return masks;
}

QRect whole(const PortraitMasks &masks)
{
    // toAlignedRect rounds outwards, so a fractional extent is still covered by whole pixels.
    return masks.extent.toAlignedRect();
}

// Flat masks over a square: facial skin (and skin) everywhere, every other region empty.
PortraitMasks flatMasks(int side, double faceWidth)
{
    PortraitMasks masks;
    masks.extent = QRectF(0, 0, side, side);
    // Both constants are cropped to the same square, so every mask set below shares the extent of
    // the masks object.
    const ImageRecipe one = ImageRecipe::constantMask(1).cropped(masks.extent);
    const ImageRecipe none = ImageRecipe::constantMask(0).cropped(masks.extent);
    masks.skin = masks.facialSkin = one;
    masks.midfaceFoldZone = masks.underEye = masks.eyesDetail = masks.lips = masks.teeth = none;
    masks.cheeksBlush = masks.highlightZone = masks.shadowZone = none;
    masks.meanSkinColor = RecipeColor {0.8, 0.65, 0.55, 1};
    // The width is free of the square's side: the smoothing test asks for a 300 wide face on a 48
    // pixel image, because smoothing radii are derived from the face width.
    masks.faceWidth = faceWidth;
    return masks;
}

// Left half dark, right half light, both with the same noise.
QImage noisyStep(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // The fixed seed gives the same noise on every run, so the spread limits in the smoothing test
    // do not vary.
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // bounded(17) yields 0 to 16, so the noise is -8 to 8. The levels are 62 to 78 on the
            // left and 182 to 198 on the right, well inside 0 to 255, so nothing is clipped.
            const int level = (x < side / 2 ? 70 : 190) + int(random.bounded(17)) - 8;
            image.setPixelColor(x, y, QColor(level, level, level));
        }
    return image;
}

// Standard deviation of the red channel over columns fromX up to but not including toX, leaving
// out four rows at the top and bottom. It is the root of the mean square less the squared mean:
// levels 60 and 80 give sqrt(5000 - 4900) = 10. The range must hold at least one pixel, since the
// sums are divided by the count.
double spread(const QImage &image, int fromX, int toX)
{
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = fromX; x < toX; ++x) {
            const double v = qRed(image.pixel(x, y));
            sum += v;
            squares += v * v;
            ++count;
        }
    const double mean = sum / count;
    return std::sqrt(squares / count - mean * mean);
}

// Builds a face that mirrors about x = 100, with y growing upwards: brows at 170, eyes at 150,
// chin at 30. Tests tilt single points from here, so any asymmetry they see is their own. The
// contour needs at least two points because the step divides by contour - 1.
PortraitFaceGeometry levelFace(int contour)
{
    PortraitFaceGeometry face;
    face.faceWidth = 200;
    face.leftEyeCenter = QPointF(60, 150);
    face.rightEyeCenter = QPointF(140, 150);
    face.leftEyebrowCenter = QPointF(60, 170);
    face.rightEyebrowCenter = QPointF(140, 170);
    face.leftEyeTop = QPointF(60, 156);
    face.leftEyeBottom = QPointF(60, 144);
    face.rightEyeTop = QPointF(140, 156);
    face.rightEyeBottom = QPointF(140, 144);
    face.noseCenter = QPointF(100, 110);
    face.noseTip = QPointF(100, 100);
    face.leftNostrilWing = QPointF(88, 100);
    face.rightNostrilWing = QPointF(112, 100);
    face.mouthCenter = QPointF(100, 70);
    face.leftMouthCorner = QPointF(80, 70);
    face.rightMouthCorner = QPointF(120, 70);
    face.chinTip = QPointF(100, 30);
    // A jaw symmetric about x = 100, from the left temple down to the chin and up again.
    for (int k = 0; k < contour; ++k) {
        // The angle runs from pi to 2 pi. With 17 points, k = 0 gives (10, 120), k = 8 gives (100,
        // 30), which is the chin tip, and k = 16 gives (190, 120).
        const double angle = M_PI * (1 + double(k) / (contour - 1));
        face.contourPoints.emplace_back(100 + 90 * std::cos(angle), 120 + 90 * std::sin(angle));
    }
    return face;
}

// Lowers points on the left side by 3 or 4 and shifts points of the midline right by 4 or 5. With
// the right side left alone, eyes, brows, nose, mouth and chin each have something for the
// symmetry strength to correct.
PortraitFaceGeometry crookedFace(int contour)
{
    PortraitFaceGeometry face = levelFace(contour);
    face.leftEyeCenter.ry() -= 4;
    face.leftEyebrowCenter.ry() -= 3;
    face.leftNostrilWing.ry() -= 3;
    face.noseTip.rx() += 4;
    face.leftMouthCorner.ry() -= 3;
    face.mouthCenter.rx() += 4;
    face.chinTip.rx() += 5;
    return face;
}

// Sets the six strengths that reshape the face and leaves the others at their defaults, so callers
// can test geometry without any colour stage.
PortraitRetouchSettings allShapes(float value)
{
    PortraitRetouchSettings settings;
    settings.symmetry = settings.faceSlim = settings.chinShape = settings.noseSlim = settings.eyeEnlarge
        = settings.smile = value;
    return settings;
}

} // namespace

TEST(PortraitRetouchSettingsTest, StrengthsCountAboveTheThresholdOnly)
{
    const struct
    {
        // A pointer to member lets one table drive different strengths through the same loop.
        float PortraitRetouchSettings::*field;
        double value;
        bool effect;
    } cases[] = {
        {&PortraitRetouchSettings::smooth, 0.004, false},
        {&PortraitRetouchSettings::smooth, 0.0041, true},
        {&PortraitRetouchSettings::backgroundBlur, 0.0041, true},
        {&PortraitRetouchSettings::smile, 0.0041, true},
        {&PortraitRetouchSettings::lipTint, portraitRenderNotANumber, false},
        {&PortraitRetouchSettings::atmosphere, 0, false},
    };
    // Each row runs with every lip shade, so choosing a shade must not count as an effect while
    // the strengths are off.
    for (const auto &c : cases) {
        for (const PortraitLipShade shade : PortraitLipShades::allCases) {
            PortraitRetouchSettings settings;
            settings.lipShade = shade;
            // The narrowing matters at the limit: float(0.004) lies slightly above the double
            // 0.004, so the first row would also catch a comparison made against a double of that
            // value.
            settings.*c.field = float(c.value);
            EXPECT_EQ(settings.hasEffect(), c.effect) << c.value;
        }
    }
}

TEST(PortraitRetouchSettingsTest, RawValuesAreExactAndTitlesFollowTheLanguage)
{
    // Raw values are matched letter for letter: other capitals, spaces and the empty string give
    // no value instead of a default shade.
    EXPECT_EQ(PortraitLipShades::fromRawValue(QStringLiteral("velvetRed")), PortraitLipShade::velvetRed);
    for (const char *raw : {"VelvetRed", "velvetred", "velvet red", "bean paste", ""})
        EXPECT_FALSE(PortraitLipShades::fromRawValue(QString::fromLatin1(raw)).has_value()) << raw;
    for (const PortraitLipShade shade : PortraitLipShades::allCases)
        EXPECT_EQ(PortraitLipShades::fromRawValue(PortraitLipShades::rawValue(shade)), shade);

    // The language is a shared setting that title() follows at each call. It is removed at the end
    // so that later tests do not inherit Chinese titles, and the EXPECT checks let the test reach
    // that line even when one fails.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    EXPECT_EQ(PortraitLipShades::title(PortraitLipShade::velvetRed), QStringLiteral("Velvet Red"));
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    EXPECT_EQ(PortraitLipShades::title(PortraitLipShade::velvetRed), QStringLiteral("丝绒红"));
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST(PortraitRenderStagesTest, StageNumbersFollowTheStrengths)
{
    const auto full = Service::fullSmoothingStage(1);
    EXPECT_NEAR(full.mix, 0.86, 1e-9);
    EXPECT_NEAR(full.opacity, 0.94, 1e-9);
    // A faint strength does not start from nothing: at 0.01 both values are already about 0.19.
    const auto faint = Service::fullSmoothingStage(0.01f);
    EXPECT_NEAR(faint.mix, 0.19, 0.005);
    EXPECT_NEAR(faint.opacity, 0.19, 0.005);

    const auto dark = Service::fullDarkCircleStage(1);
    EXPECT_NEAR(dark.mix, 0.54, 1e-9);
    // Curve points are compared as lifts above the identity line at x 0.25, 0.5 and 0.75, so the
    // first one ends at 0.25 + 0.058 = 0.308.
    EXPECT_NEAR(dark.curve[0].y() - 0.25, 0.058, 1e-9);
    EXPECT_NEAR(dark.curve[1].y() - 0.5, 0.062, 1e-9);
    EXPECT_NEAR(dark.curve[2].y() - 0.75, 0.024, 1e-9);
    EXPECT_NEAR(dark.opacity, 0.82, 1e-9);

    EXPECT_NEAR(Service::whitenStage(1, true).opacity, 0.84, 1e-9);
    EXPECT_NEAR(Service::whitenStage(1, false).opacity, 0.84, 1e-9);
    // At strength 1 both modes give 0.84, so only this weaker pair can tell them apart: with true
    // the opacity holds, with false it follows the strength down.
    EXPECT_NEAR(Service::whitenStage(0.1f, true).opacity, 0.84, 1e-9);
    EXPECT_NEAR(Service::whitenStage(0.1f, false).opacity, 0.11, 0.005);

    const auto eyes = Service::eyeStage(1, true, 100, 1);
    EXPECT_NEAR(eyes.curve[0].x(), 0.2, 1e-9);
    EXPECT_NEAR(eyes.curve[0].y(), 0.165, 1e-9);
    EXPECT_NEAR(eyes.curve[1].y(), 0.575, 1e-9);
    EXPECT_NEAR(eyes.curve[2].y(), 0.865, 1e-9);
    EXPECT_NEAR(eyes.sharpness, 1.25, 1e-9);

    const auto teeth = Service::teethStage(1);
    EXPECT_NEAR(teeth.saturation, 0.55, 1e-6);
    EXPECT_NEAR(teeth.curve[0].y(), 0.305, 1e-6);
    EXPECT_NEAR(teeth.curve[1].y(), 0.625, 1e-6);
    EXPECT_NEAR(teeth.curve[2].y(), 0.86, 1e-6);
    EXPECT_NEAR(teeth.opacity, 0.92, 1e-6);

    const auto lips = Service::lipStage(1, PortraitLipShade::velvetRed);
    EXPECT_NEAR(lips.opacity, 0.88, 1e-6);
    const auto tint = PortraitLipShades::colors(PortraitLipShade::velvetRed).tint;
    EXPECT_EQ(tint, (std::array {0.88f, 0.12f, 0.18f}));

    const auto background = Service::backgroundBlurStage(1, QRectF(0, 0, 3000, 2000));
    EXPECT_NEAR(background.radius, 32, 1e-6);
    EXPECT_NEAR(background.saturation, 0.92, 1e-6);
    EXPECT_NEAR(background.contrast, 0.95, 1e-6);

    const struct
    {
        double faceWidth;
        double scale;
        // A face width of 0 must still give radii above zero, and these grow with the scale: wide
        // is 4.5 at scale 1 and 9 at scale 2. The 4000 row probes the large end.
        double smoothing, wide, medium, fine;
    } radii[] = {{0, 1, 1, 4.5, 2.8, 1.2}, {0, 2, 2, 9, 5.6, 2.4}, {4000, 1, 12, 38, 28, 8}};
    for (const auto &r : radii) {
        EXPECT_NEAR(Service::naturalSmoothingRadius(r.faceWidth, r.scale), r.smoothing, 1e-9);
        const auto padded = Service::paddedRadii(r.faceWidth, r.scale, 0);
        EXPECT_NEAR(padded.wide, r.wide, 1e-9);
        EXPECT_NEAR(padded.medium, r.medium, 1e-9);
        EXPECT_NEAR(padded.fine, r.fine, 1e-9);
        // The surround radius is checked for the zero-width rows only: 5 at scale 1 and 10 at
        // scale 2.
        if (r.faceWidth == 0) {
            EXPECT_NEAR(padded.surround, 5 * r.scale, 1e-9);
        }
    }
    EXPECT_NEAR(Service::paddedRadii(100, 1, 0).dissolve, 0.12, 1e-9);
    EXPECT_NEAR(Service::paddedRadii(100, 1, 1).dissolve, 0.32, 1e-9);

    // A nearly black mean skin colour tests the low end, where the ramp must still have a span
    // above zero.
    const auto ramp = Service::shineRamp(RecipeColor {0.05, 0.05, 0.05, 1});
    EXPECT_NEAR(ramp.span, 0.1, 1e-9);
    EXPECT_NEAR(ramp.threshold, 0.035, 1e-9);
}

TEST(PortraitColorCubeTest, SkinIsRecognisedAndGraded)
{
    // Identity at zero strengths, within 1e-6, on every entry.
    const auto table = Service::makeBeautyColorCubeData(32, 0, 0, 0);
    // ASSERT stops the test here on a wrong size, because the loops below index the raw data. The
    // size is 32 x 32 x 32 entries of four floats, 131072 in all.
    ASSERT_EQ(table->size(), size_t(32 * 32 * 32 * 4));
    // The loops take every red step, every second green step and every third blue step, which
    // makes 11 x 16 x 32 = 5632 entries compared.
    for (size_t k = 0; k < 32; k += 3)
        for (size_t j = 0; j < 32; j += 2)
            for (size_t i = 0; i < 32; ++i) {
                // Red varies fastest, then green, then blue. For i = 1, j = 2, k = 3 the entry is
                // 1 + 64 + 3072 = 3137 and its first float is at 12548.
                const float *entry = table->data() + 4 * (i + 32 * j + 1024 * k);
                EXPECT_NEAR(entry[0], i / 31.0f, 1e-6);
                EXPECT_NEAR(entry[1], j / 31.0f, 1e-6);
                EXPECT_NEAR(entry[2], k / 31.0f, 1e-6);
                EXPECT_EQ(entry[3], 1.0f);
            }
    // Tables are kept per strengths (building one takes milliseconds) and hold the same values.
    const auto graded = Service::makeBeautyColorCubeData(32, 0.3f, 0.7f, 0.5f);
    // Comparing addresses shows that the second call returned the kept table. The first one is
    // still held by graded, so its memory cannot have been reused for a new table.
    EXPECT_EQ(Service::makeBeautyColorCubeData(32, 0.3f, 0.7f, 0.5f).get(), graded.get());
    // Entry 20 + 384 + 9216 = 9620, the one for red 20, green 12 and blue 9. The table must match
    // the single-entry function exactly, so the test allows no tolerance.
    const size_t at = 20 + 32 * 12 + 1024 * 9;
    const auto entry = Service::beautyCubeEntry(20 / 31.0f, 12 / 31.0f, 9 / 31.0f, 0.3f, 0.7f, 0.5f);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ((*graded)[4 * at + k], entry[k]);
    // A strength that is not a number counts as 0.
    const auto withNaN = Service::makeBeautyColorCubeData(32, std::nanf(""), 0.55f, 0);
    // The reference takes 0 where the table was given NaN, while the 0.55 stays, so the other
    // strength must keep working beside an invalid one.
    const auto skinEntry = Service::beautyCubeEntry(20 / 31.0f, 12 / 31.0f, 9 / 31.0f, 0, 0.55f, 0);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ((*withNaN)[4 * at + k], skinEntry[k]) << "NaN is off";
    // A grey passes untouched whatever the strengths.
    const auto grey = Service::beautyCubeEntry(0.4f, 0.4f, 0.4f, 1, 1, 1);
    // Equal components mean zero saturation, so even with all three strengths at 1 the entry must
    // come back unchanged.
    for (float component : grey)
        EXPECT_NEAR(component, 0.4f, 1e-6);

    // Hue 20°, value 0.6: S 0.3 is full skin, S 0.9 none.
    const auto hsv = [](float hue, float s, float v) {
        // Chroma c is the distance from the smallest to the largest component. For hue 20, S 0.3,
        // V 0.6 it is 0.18 and x is 0.06, which gives the colour 0.6, 0.48, 0.42.
        const float c = s * v;
        const float x = c * (1 - std::abs(std::fmod(hue / 60, 2.0f) - 1));
        return std::array {c + v - c, x + v - c, v - c}; // hue below 60°
    };
    const auto skin = hsv(20, 0.3f, 0.6f);
    EXPECT_NEAR(Service::beautyCubeSkinWeight(skin[0], skin[1], skin[2]), 1, 1e-5);
    const auto vivid = hsv(20, 0.9f, 0.6f);
    EXPECT_EQ(Service::beautyCubeSkinWeight(vivid[0], vivid[1], vivid[2]), 0);

    // whiten 1 on that skin entry: hue pulled 0.28 of the way to 14°, S x 0.82, lift 0.095 sin(pi V^0.85),
    // then red +0.012 and blue +0.022.
    const float v2 = 0.6f + 0.095f * std::sin(float(M_PI) * std::pow(0.6f, 0.85f));
    // Traced with numbers, the hue becomes 18.32, the saturation 0.246 and the value about 0.685,
    // so the expected colour is about 0.697, 0.568, 0.538.
    const float hue2 = 20 - 6 * 0.28f;
    const float s2 = 0.3f * 0.82f;
    const float c2 = s2 * v2;
    const float x2 = c2 * (1 - std::abs(std::fmod(hue2 / 60, 2.0f) - 1));
    // The offsets come after the conversion back to RGB: red is capped at 1, and green gets no
    // offset.
    const std::array expected {std::min(v2 + 0.012f, 1.0f), x2 + v2 - c2, v2 - c2 + 0.022f};
    const auto whitened = Service::beautyCubeEntry(skin[0], skin[1], skin[2], 0, 1, 0);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(whitened[k], expected[k], 1e-5) << k;

    // A green at 90° with atmosphere 1: saturation x 0.92, hue 95.6°.
    const float g = 0.8f, s = 0.5f; // V 0.8, S 0.5, hue 90: r = x + m, g = V, b = m
    // m is 0.8 - 0.4 = 0.4, so the input colour is 0.6, 0.8, 0.4.
    const float m = g - s * g;
    const auto green = Service::beautyCubeEntry(m + s * g * 0.5f, g, m, 1, 0, 0);
    const float vOut = std::max({green[0], green[1], green[2]});
    const float cOut = vOut - std::min({green[0], green[1], green[2]});
    EXPECT_NEAR(cOut / vOut, 0.5f * 0.92f, 1e-5);
    // This hue formula holds only while green is the largest component. On the input it gives 60 x
    // ((0.4 - 0.6) / 0.4 + 2) = 90.
    EXPECT_NEAR(60 * ((green[2] - green[0]) / cOut + 2), 95.6f, 1e-3);
}

TEST(PortraitColorCubeTest, ShineMaskRisesFromBrightGrey)
{
    // One pixel is enough, since both the picture and the facial mask are constant.
    const QRectF pixel(0, 0, 1, 1);
    const ImageRecipe facial = ImageRecipe::constantMask(1).cropped(pixel);
    const struct
    {
        double grey;
        // The last two rows pin the ends of the rise: a grey of 0.653 still gives 0 and 0.987
        // already gives 1.
        float mask;
    } cases[] = {{1, 1}, {0, 0}, {0.653, 0}, {0.987, 1}};
    for (const auto &c : cases) {
        const ImageRecipe image = ImageRecipe::constantColor(RecipeColor {c.grey, c.grey, c.grey, 1}).cropped(pixel);
        const auto plane = Service::makeSpecularShineMask(image, facial, pixel).render(QRect(0, 0, 1, 1));
        EXPECT_NEAR(plane.values[0], c.mask, 0.005) << c.grey;
    }
}

TEST(PortraitRenderTest, OffStrengthsGiveTheBaseOnBothPaths)
{
    const PortraitMasks &masks = fixtureMasks();
    const ImageRecipe base = ImageRecipe::image(PortraitTestFaces::astronaut());
    // 0.004 is the highest strength that counts as off, so this tests the limit itself, with many
    // strengths set together.
    PortraitRetouchSettings settings = allShapes(0.004f);
    settings.smooth = settings.whiten = settings.rosy = settings.darkCircle = settings.shine = 0.004f;
    settings.atmosphere = settings.eyeBrighten = settings.contour = settings.teethWhiten = 0.004f;
    settings.lipTint = settings.backgroundBlur = 0.004f;
    // The expected picture goes through the same recipe rendering as the result, so only an actual
    // retouch stage could make the two differ.
    const QImage expected = base.renderImage(whole(masks));
    for (const bool strict : {true, false})
        EXPECT_EQ(Service::render(base, masks, settings, strict, 1).renderImage(whole(masks)), expected) << strict;
}

// Turns on one strength at a time at full power and sorts the changed pixels by whether that
// stage's mask is zero there. The rows marked full repeat some fields with strict off, which takes
// the other path.
TEST(PortraitRenderTest, EachStageLeavesPixelsOutsideItsMask)
{
    const PortraitMasks &masks = fixtureMasks();
    const ImageRecipe base = ImageRecipe::image(PortraitTestFaces::astronaut());
    const QRect rect = whole(masks);
    // Planes hold the component values before they become an 8-bit image, so changes too small to
    // show in a QImage are counted as well.
    const ImageRecipe::Plane before = base.render(rect);
    const struct
    {
        const char *name;
        float PortraitRetouchSettings::*field;
        ImageRecipe mask;
        bool strict;
    } cases[] = {
        {"smooth", &PortraitRetouchSettings::smooth, masks.facialSkin, true},
        {"dark circles", &PortraitRetouchSettings::darkCircle, masks.underEye, true},
        {"rosy", &PortraitRetouchSettings::rosy, masks.skin, true},
        {"shine", &PortraitRetouchSettings::shine, masks.facialSkin, true},
        {"whiten", &PortraitRetouchSettings::whiten, masks.skin, true},
        {"contour", &PortraitRetouchSettings::contour, masks.facialSkin, true},
        {"eyes", &PortraitRetouchSettings::eyeBrighten, masks.eyesDetail, true},
        {"teeth", &PortraitRetouchSettings::teethWhiten, masks.teeth, true},
        {"lips", &PortraitRetouchSettings::lipTint, masks.lips, true},
        {"full smooth", &PortraitRetouchSettings::smooth, masks.facialSkin, false},
        {"full dark circles", &PortraitRetouchSettings::darkCircle, masks.underEye, false},
        {"full shine", &PortraitRetouchSettings::shine, masks.facialSkin, false},
        {"full contour", &PortraitRetouchSettings::contour, masks.facialSkin, false},
    };
    for (const auto &c : cases) {
        PortraitRetouchSettings settings;
        settings.*c.field = 1;
        const ImageRecipe::Plane after = Service::render(base, masks, settings, c.strict, 1).render(rect);
        const ImageRecipe::Plane mask = c.mask.render(rect);
        long changedInside = 0;
        long changedOutside = 0;
        for (size_t i = 0; i < mask.values.size(); ++i) {
            bool changed = false;
            // The picture has four values a pixel and the mask one, so mask value 10 belongs to
            // picture values 40 to 43. One differing component marks the pixel as changed.
            for (size_t k = 0; k < 4; ++k)
                changed = changed || after.values[4 * i + k] != before.values[4 * i + k];
            (mask.values[i] == 0 ? changedOutside : changedInside) += changed ? 1 : 0;
        }
        // Outside the mask the values must be exactly equal, so a stage has to blend back to its
        // input where its mask is zero.
        EXPECT_EQ(changedOutside, 0) << c.name;
        // Without this check a stage that did nothing at all would pass.
        EXPECT_GT(changedInside, 0) << c.name;
    }
}

TEST(PortraitRenderTest, SmoothingKeepsAnEdgeAndCalmsFlatSkin)
{
    const int side = 48;
    const PortraitMasks masks = flatMasks(side, 300);
    const QImage input = noisyStep(side);
    const ImageRecipe base = ImageRecipe::image(input);
    PortraitRetouchSettings settings;
    settings.smooth = 1;
    for (const bool kernelAbsent : {false, true}) {
        // Runs once with the kernel and once without it, so the fallback has to calm the skin too.
        Service::setKernelDisabled(Service::Kernel::studioSkin, kernelAbsent);
        const QImage out = Service::render(base, masks, settings, true, 1).renderImage(QRect(0, 0, side, side));
        // The image above is fully rendered before the switch goes back, and the checks come after
        // it, so a failing check cannot leave the kernel off for other tests.
        Service::setKernelDisabled(Service::Kernel::studioSkin, false);
        // The band covers columns 4 to 13, ten pixels short of the step at 24, so the figure holds
        // noise only and not the edge. Its spread must at least halve.
        EXPECT_LT(spread(out, 4, side / 2 - 10), spread(input, 4, side / 2 - 10) / 2) << kernelAbsent;
        EXPECT_LT(spread(out, side / 2 + 10, side - 4), spread(input, side / 2 + 10, side - 4) / 2) << kernelAbsent;
        // Keeping the edge is asked of the kernel only; the fallback is held to the noise limits
        // alone.
        if (!kernelAbsent) {
            // Two pixels either side of the step keep their levels.
            EXPECT_NEAR(qRed(out.pixel(side / 2 - 2, side / 2)), 70, 12);
            // Column 25 is the second one on the light side. The noise reaches 8, so a tolerance
            // of 12 leaves 4 levels for bleeding across the step.
            EXPECT_NEAR(qRed(out.pixel(side / 2 + 1, side / 2)), 190, 12);
        }
    }
}

TEST(PortraitRenderTest, TheStrictPathLeavesRosyAndShineToTheNaturalSkin)
{
    const PortraitMasks &masks = fixtureMasks();
    const ImageRecipe base = ImageRecipe::image(PortraitTestFaces::astronaut());
    const QRect rect = whole(masks);
    for (float PortraitRetouchSettings::*field : {&PortraitRetouchSettings::rosy, &PortraitRetouchSettings::shine}) {
        PortraitRetouchSettings settings;
        settings.*field = 0.8f;
        // The natural skin step gets the base cropped to the mask extent. Equal images show that
        // the strict path applies rosy or shine there and nowhere else; a second application would
        // break the match.
        EXPECT_EQ(Service::render(base, masks, settings, true, 1).renderImage(rect),
            Service::renderNaturalSkin(base.cropped(masks.extent), masks, settings, masks.extent, 1).renderImage(rect));
    }
}

TEST(PortraitLiquifyTest, VectorsAndPasses)
{
    const auto everything = Service::liquifyVectors({crookedFace(17)}, allShapes(1));
    EXPECT_EQ(everything.size(), 27u);
    // Vectors are packed four to a pass, so 27 fill six passes and leave three for a seventh.
    EXPECT_EQ(Service::pushPasses(everything).size(), 7u);
    // A contour of 10 points is too short for some of the pushes, so 12 vectors fall away and 15
    // remain.
    EXPECT_EQ(Service::liquifyVectors({crookedFace(10)}, allShapes(1)).size(), 27u - 6 - 4 - 2);

    const std::vector five(everything.begin(), everything.begin() + 5);
    const auto passes = Service::pushPasses(five);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[1].pushes[0], five[4]);
    for (size_t k = 1; k < 4; ++k) {
        // Unused places hold a push with no movement and radius 1. The zero delta leaves the
        // picture alone, and the radius keeps the inverse square finite.
        EXPECT_EQ(passes[1].pushes[k], (PortraitLiquifyVector {QPointF(0, 0), QPointF(0, 0), 1}));
        EXPECT_EQ(passes[1].invR2[k], 1);
    }
    // A radius below 1 counts as 1: unlimited, 0.4 would give 1 / 0.16 = 6.25.
    EXPECT_EQ(Service::pushPasses({PortraitLiquifyVector {QPointF(3, 3), QPointF(1, 0), 0.4}})[0].invR2[0], 1);

    // A level, centred face with symmetry only: jaw vectors, 0.0072 W S inwards.
    PortraitRetouchSettings symmetry;
    symmetry.symmetry = 0.5f;
    const auto jaw = Service::liquifyVectors({levelFace(17)}, symmetry);
    ASSERT_EQ(jaw.size(), 6u);
    for (size_t k = 0; k < jaw.size(); ++k) {
        // The face is 200 wide and the strength is 0.5, so each push is 0.72 long sideways.
        EXPECT_NEAR(std::abs(jaw[k].delta.x()), 0.0072 * 200 * 0.5, 1e-9);
        // A negative product means that the push points back to the midline: a point at x = 30 has
        // offset -70 and needs a positive delta.
        EXPECT_LT(jaw[k].delta.x() * (jaw[k].start.x() - 100), 0) << "inwards";
        EXPECT_NEAR(jaw[k].radius, 0.24 * 200, 1e-9);
    }
    // A left eye lower than the right is raised.
    PortraitFaceGeometry lowLeft = levelFace(5);
    // y grows upwards, so taking 4 away lowers the eye. The first two vectors must then bring the
    // eyes towards each other, left one up and right one down.
    lowLeft.leftEyeCenter.ry() -= 4;
    const auto eyes = Service::liquifyVectors({lowLeft}, symmetry);
    ASSERT_GE(eyes.size(), 2u);
    EXPECT_GT(eyes[0].delta.y(), 0);
    EXPECT_LT(eyes[1].delta.y(), 0);
}

TEST(PortraitLiquifyTest, EyeZoomScales)
{
    PortraitRetouchSettings settings;
    settings.eyeEnlarge = 1;
    const auto zooms = Service::eyeZooms({levelFace(17)}, settings);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_NEAR(zooms[0].scales[0], 0.095, 1e-9);
    EXPECT_NEAR(zooms[0].scales[3], 0.095, 1e-9);
    // Magnified 1/(1 - 0.095) about the eye centre.
    const QPointF centre = zooms[0].leftCenter;
    // zoomSource answers where an output point reads from. Reading nearer to the centre magnifies:
    // 0.5 reads from 0.4525, and 0.5 / 0.4525 is about 1.105.
    const QPointF source = Service::zoomSource(zooms[0], centre + QPointF(0.5, 0));
    EXPECT_NEAR(0.5 / (source.x() - centre.x()), 1.105, 0.002);
    settings.eyeEnlarge = 0.5f;
    // Half the strength gives 0.0537, more than half of 0.095, so the response is not linear.
    EXPECT_NEAR(Service::eyeZooms({levelFace(17)}, settings)[0].scales[0], 0.0537, 0.0001);
    PortraitRetouchSettings symmetryOnly;
    symmetryOnly.symmetry = 1;
    EXPECT_TRUE(Service::eyeZooms({levelFace(17)}, symmetryOnly).empty());
}

TEST(PortraitLiquifyTest, PushesMoveContentAndTheEyeZoomRunsWithoutThePushKernel)
{
    const int side = 64;
    QImage dot(side, side, QImage::Format_RGB32);
    dot.fill(Qt::black);
    // The picture's row 33 is y = 30 in recipe coordinates, because image rows count from the top.
    dot.setPixelColor(30, side - 1 - 30, Qt::white); // centre (30.5, 30.5)
    const ImageRecipe image = ImageRecipe::image(dot);
    const QRectF extent(0, 0, side, side);
    // One push of 5 to the right, centred on the dot, with a radius of 24.
    Service::PushPass pass = Service::pushPasses({PortraitLiquifyVector {QPointF(30.5, 30.5), QPointF(5, 0), 24}})[0];
    // The warp asks for the source of each output point, so content moves along the push although
    // the lookup goes against it. The pass is captured by value, so the recipe does not depend on
    // this local.
    const QImage moved = image.clampedToExtent()
                             .warped(extent, 25, [pass](QPointF p) { return Service::pushSource(pass, p); })
                             .cropped(extent)
                             .renderMask(QRect(0, 0, side, side));
    double sum = 0;
    double weighted = 0;
    for (int x = 0; x < side; ++x) {
        const double v = qGray(moved.pixel(x, side - 1 - 30));
        sum += v;
        // The brightness-weighted mean of the pixel centres finds the dot even when it is smeared
        // over several pixels. It should move from 30.5 to 35.5.
        weighted += v * (x + 0.5);
    }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(weighted / sum, 35.5, 0.5);

    // Through the whole reshape: with the push kernel absent the eye zoom still changes the picture.
    PortraitFaceGeometry face = levelFace(17);
    // Only this eye is put inside the 64 pixel picture, right on the dot; the right eye stays at x
    // = 140, out of view.
    face.leftEyeCenter = QPointF(30.5, 30.5);
    PortraitRetouchSettings settings;
    settings.eyeEnlarge = 1;
    // The smile supplies pushes, so that turning off the push kernel really has something to skip.
    settings.smile = 1;
    const QImage before = image.renderImage(QRect(0, 0, side, side));
    Service::setKernelDisabled(Service::Kernel::liquifyPushQuad, true);
    const QImage zoomed
        = Service::applyVectorLiquifyReshape(image, {face}, settings, extent).renderImage(QRect(0, 0, side, side));
    // With both kernels off the reshape has to hand back its input unchanged, which the last check
    // compares exactly.
    Service::setKernelDisabled(Service::Kernel::dualEyeZoom, true);
    const QImage neither
        = Service::applyVectorLiquifyReshape(image, {face}, settings, extent).renderImage(QRect(0, 0, side, side));
    Service::setKernelDisabled(Service::Kernel::liquifyPushQuad, false);
    Service::setKernelDisabled(Service::Kernel::dualEyeZoom, false);
    EXPECT_NE(zoomed, before);
    EXPECT_EQ(neither, before);
}
