#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>

#include "platform/image/AreaScaling.h"
#include "platform/image/ImageRecipe.h"

namespace {

// A 4 x 3 mask whose pixel (x, row) holds 10 x + 60 row + 5 (rows from the top).
QImage ramp()
{
    QImage image(4, 3, QImage::Format_Grayscale8);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
            image.scanLine(row)[x] = uchar(10 * x + 60 * row + 5);
    return image;
}

int at(const QImage &image, int x, int row)
{
    return image.pixelColor(x, row).red();
}

TEST(ImageRecipeTest, ASourceIsPlacedWithYUpwards)
{
    const ImageRecipe mask = ImageRecipe::mask(ramp());
    EXPECT_EQ(mask.extent(), QRectF(0, 0, 4, 3));
    // The bottom row (y = 0) is the image's last row.
    const QImage bottom = mask.renderMask(QRect(0, 0, 4, 1));
    EXPECT_EQ(at(bottom, 0, 0), 125);
    // Outside the extent the image is clear.
    const QImage around = mask.renderMask(QRect(-1, -1, 6, 5));
    EXPECT_EQ(at(around, 0, 0), 0);
    EXPECT_EQ(at(around, 1, 1), 5);
    EXPECT_EQ(at(around, 4, 3), 155);
}

TEST(ImageRecipeTest, ClampingRepeatsTheEdgesAndCroppingClears)
{
    const ImageRecipe clamped = ImageRecipe::mask(ramp()).clampedToExtent();
    EXPECT_TRUE(clamped.isInfinite());
    const QImage far = clamped.renderMask(QRect(-5, 10, 3, 2)); // above and left of the image
    EXPECT_EQ(at(far, 0, 0), 5);
    EXPECT_EQ(at(far, 2, 1), 5);
    const QImage right = clamped.renderMask(QRect(50, -50, 1, 1)); // below right
    EXPECT_EQ(at(right, 0, 0), 155);
    const ImageRecipe cropped = clamped.cropped(QRectF(1, 1, 2, 1));
    EXPECT_EQ(cropped.extent(), QRectF(1, 1, 2, 1));
    const QImage part = cropped.renderMask(QRect(0, 0, 4, 3));
    EXPECT_EQ(at(part, 1, 1), 75);
    EXPECT_EQ(at(part, 0, 1), 0);
    EXPECT_EQ(at(part, 1, 0), 0);
}

TEST(ImageRecipeTest, ScalingSamplesWithinTheExtent)
{
    QImage white(4, 3, QImage::Format_Grayscale8);
    white.fill(255);
    const ImageRecipe scaled = ImageRecipe::mask(white).scaled(25, 10);
    EXPECT_EQ(scaled.extent(), QRectF(0, 0, 100, 30));
    const QImage out = scaled.renderMask(QRect(-2, -2, 104, 34));
    EXPECT_EQ(at(out, 2, 2), 255); // the corner pixel stays white
    EXPECT_EQ(at(out, 101, 31), 255);
    EXPECT_EQ(at(out, 1, 1), 0);
    EXPECT_EQ(at(out, 102, 32), 0);
}

TEST(ImageRecipeTest, AnyRegionRendersAsThatPartOfTheWhole)
{
    QImage noise(37, 23, QImage::Format_Grayscale8);
    for (int row = 0; row < noise.height(); ++row)
        for (int x = 0; x < noise.width(); ++x)
            noise.scanLine(row)[x] = uchar((x * 73 + row * 151 + x * row * 7) % 256);
    const ImageRecipe recipe = ImageRecipe::mask(noise)
                                   .clampedToExtent()
                                   .gaussianBlurred(2.5)
                                   .cropped(QRectF(0, 0, 37, 23))
                                   .scaled(3.1, 2.7)
                                   .cropped(QRectF(0, 0, 110, 60));
    const QRect whole(0, 0, 110, 60);
    const ImageRecipe::Plane all = recipe.render(whole);
    for (const QRect &part :
        {QRect(0, 0, 10, 10), QRect(50, 20, 31, 17), QRect(100, 50, 10, 10), QRect(-5, -5, 8, 8)}) {
        const ImageRecipe::Plane piece = recipe.render(part);
        for (int r = 0; r < part.height(); ++r) {
            for (int c = 0; c < part.width(); ++c) {
                const int x = part.x() + c;
                const int y = part.y() + part.height() - 1 - r;
                const float expected
                    = whole.contains(x, y) ? all.values[size_t((whole.height() - 1 - y) * whole.width() + x)] : 0.0f;
                ASSERT_NEAR(piece.values[size_t(r * part.width() + c)], expected, 1e-5)
                    << part.x() << "," << part.y() << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageRecipeTest, BlurKeepsAConstantAndSpreadsAPoint)
{
    const ImageRecipe grey = ImageRecipe::constantMask(0.5).gaussianBlurred(3);
    const ImageRecipe::Plane flat = grey.render(QRect(0, 0, 5, 5));
    for (const float v : flat.values)
        EXPECT_NEAR(v, 0.5f, 1e-5);
    QImage dot(1, 1, QImage::Format_Grayscale8);
    dot.fill(255);
    const ImageRecipe::Plane spread = ImageRecipe::mask(dot).gaussianBlurred(2).render(QRect(-10, -10, 21, 21));
    double sum = 0;
    for (const float v : spread.values)
        sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-3);
    EXPECT_GT(spread.values[size_t(10 * 21 + 10)], spread.values[size_t(10 * 21 + 12)]);
}

TEST(ImageRecipeTest, ColourImagesRoundTripThroughLinearLight)
{
    QImage photo(2, 1, QImage::Format_RGB32);
    photo.setPixelColor(0, 0, QColor(200, 100, 30));
    photo.setPixelColor(1, 0, QColor(0, 255, 128));
    const QImage out = ImageRecipe::image(photo).renderImage(QRect(0, 0, 2, 1));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(200, 100, 30));
    EXPECT_EQ(out.pixelColor(1, 0), QColor(0, 255, 128));
    const QImage red = ImageRecipe::constantColor({1, 0, 0, 1}).renderImage(QRect(5, 5, 1, 1));
    EXPECT_EQ(red.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(ImageRecipeTest, AreaScalingAveragesBlocks)
{
    QImage checker(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            checker.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    const QImage half = AreaScaling::scaled(checker, QSize(2, 1));
    ASSERT_EQ(half.size(), QSize(2, 1));
    EXPECT_NEAR(half.pixelColor(0, 0).red(), 128, 1);
    EXPECT_TRUE(AreaScaling::scaled(QImage(), QSize(2, 2)).isNull());
}

} // namespace

namespace {

// One opaque pixel of a linear colour at (0, 0).
ImageRecipe pixel(double r, double g, double b)
{
    return ImageRecipe::constantColor(RecipeColor {r, g, b, 1}).cropped(QRectF(0, 0, 1, 1));
}

std::array<float, 3> colourOf(const ImageRecipe &recipe)
{
    const ImageRecipe::Plane plane = recipe.render(QRect(0, 0, 1, 1));
    if (plane.channels == 1)
        return {plane.values[0], plane.values[0], plane.values[0]};
    return {plane.values[0], plane.values[1], plane.values[2]};
}

} // namespace

TEST(ImageRecipeFilterTest, EachFilterIsPinnedOnOnePixel)
{
    using V = ImageRecipe::Vector4;
    const ImageRecipe base = pixel(0.2, 0.4, 0.6);
    auto identityTable = std::make_shared<std::vector<float>>();
    for (int b = 0; b < 4; ++b)
        for (int g = 0; g < 4; ++g)
            for (int r = 0; r < 4; ++r)
                identityTable->insert(identityTable->end(), {r / 3.0f, g / 3.0f, b / 3.0f, 1});
    const float y = 0.2126f * 0.2f + 0.7152f * 0.4f + 0.0722f * 0.6f;
    const struct
    {
        const char *name;
        ImageRecipe recipe;
        std::array<float, 3> expected;
    } cases[] = {
        {"matrix",
            base.colorMatrix({V {2, 0, 0, 0}, V {0, 1, 0, 0}, V {0, 0, 0.5f, 0}, V {0, 0, 0, 1}}, V {0.1f, 0, 0, 0}),
            {0.5f, 0.4f, 0.3f}},
        {"clamp", pixel(1.5, -0.2, 0.5).colorClamp(0, 1), {1, 0, 0.5f}},
        {"curve through its points",
            base.toneCurve({QPointF(0, 0), QPointF(0.2, 0.3), QPointF(0.4, 0.45), QPointF(0.6, 0.62), QPointF(1, 1)}),
            {0.3f, 0.45f, 0.62f}},
        {"curve of a clamped value",
            pixel(1.4, -1, 0.5)
                .toneCurve(
                    {QPointF(0, 0.1), QPointF(0.25, 0.25), QPointF(0.5, 0.5), QPointF(0.75, 0.75), QPointF(1, 0.9)}),
            {0.9f, 0.1f, 0.5f}},
        {"saturation 0 is luma", base.colorControls(0, 0, 1), {y, y, y}},
        {"contrast about 0.5", base.colorControls(1, 0, 2), {-0.1f, 0.3f, 0.7f}},
        {"highlight and shadow identity", base.highlightShadow(1, 0), {0.2f, 0.4f, 0.6f}},
        {"flat sharpening", ImageRecipe::constantColor(RecipeColor {0.2, 0.4, 0.6, 1}).sharpenLuminance(2, 3),
            {0.2f, 0.4f, 0.6f}},
        {"identity cube", base.colorCube(4, identityTable), {0.2f, 0.4f, 0.6f}},
        {"blend", ImageRecipe::blendWithMask(pixel(1, 0, 0), pixel(0, 0, 1), ImageRecipe::constantMask(0.25)),
            {0.25f, 0, 0.75f}},
        {"multiply", ImageRecipe::multiplied(pixel(0.5, 0.5, 0.5), pixel(0.2, 0.4, 1)), {0.1f, 0.2f, 0.5f}},
        {"difference", ImageRecipe::difference(pixel(0.5, 0.1, 0.3), pixel(0.2, 0.4, 0.3)), {0.3f, 0.3f, 0}},
        {"dissolve", ImageRecipe::dissolve(pixel(0, 0.4, 1), pixel(1, 0, 0.2), 0.25f), {0.25f, 0.3f, 0.8f}},
        // W3C: source 0.5 leaves the backdrop; source 1 over 0.25 gives 0.25 + (D(0.25) - 0.25) = 0.5;
        // source 0 over 0.5 gives 0.5 - 0.5 x 0.5 = 0.25.
        {"soft light", ImageRecipe::softLight(pixel(0.5, 1, 0), pixel(0.3, 0.25, 0.5)), {0.3f, 0.5f, 0.25f}},
    };
    for (const auto &c : cases) {
        const std::array<float, 3> got = colourOf(c.recipe);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-5) << c.name << " channel " << k;
    }
}

TEST(ImageRecipeFilterTest, HighlightShadowLiftsDarkAndLowersBrightTones)
{
    EXPECT_GT(colourOf(pixel(0.2, 0.2, 0.2).highlightShadow(1, 0.5))[0], 0.2f);
    EXPECT_LT(colourOf(pixel(0.8, 0.8, 0.8).highlightShadow(0.5, 0))[0], 0.8f);
}

TEST(ImageRecipeFilterTest, SharpeningOvershootsAStepAndMasksStayMasks)
{
    QImage step(8, 1, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        step.setPixelColor(x, 0, x < 4 ? QColor(60, 60, 60) : QColor(200, 200, 200));
    const ImageRecipe image = ImageRecipe::image(step);
    const ImageRecipe::Plane before = image.render(QRect(0, 0, 8, 1));
    const ImageRecipe::Plane after
        = image.clampedToExtent().sharpenLuminance(1, 1).cropped(image.extent()).render(QRect(0, 0, 8, 1));
    EXPECT_LT(after.values[3 * 4], before.values[3 * 4]);
    EXPECT_GT(after.values[4 * 4], before.values[4 * 4]);
    EXPECT_NEAR(after.values[0], before.values[0], 1e-4);
    const ImageRecipe product = ImageRecipe::multiplied(ImageRecipe::constantMask(0.5), ImageRecipe::constantMask(0.4));
    EXPECT_EQ(product.channels(), 1);
    EXPECT_NEAR(product.cropped(QRectF(0, 0, 1, 1)).render(QRect(0, 0, 1, 1)).values[0], 0.2f, 1e-6);
}

TEST(ImageRecipeFilterTest, WarpsAndKernelsReadAroundTheAskedRegion)
{
    QImage dot(9, 9, QImage::Format_Grayscale8);
    dot.fill(0);
    dot.setPixelColor(4, 4, Qt::white); // centre (4.5, 4.5)
    const ImageRecipe mask = ImageRecipe::mask(dot);
    // Content moves by (+2, 0): the value at p is the input at p - (2, 0).
    const ImageRecipe moved
        = mask.clampedToExtent().warped(mask.extent(), 3, [](QPointF p) { return p - QPointF(2, 0); });
    const QImage out = moved.renderMask(QRect(0, 0, 9, 9));
    EXPECT_EQ(qGray(out.pixel(6, 4)), 255);
    EXPECT_EQ(qGray(out.pixel(4, 4)), 0);
    // A kernel summing each pixel's left neighbour reads one pixel beyond the asked rectangle.
    const ImageRecipe shifted = ImageRecipe::kernel(
        {mask}, mask.extent(), 1, [](const std::vector<ImageRecipe::Plane> &inputs, const QRect &rect) {
            ImageRecipe::Plane plane {rect, 1, std::vector<float>(size_t(rect.width() * rect.height()))};
            const int stride = inputs[0].rect.width();
            for (int r = 0; r < rect.height(); ++r)
                for (int c = 0; c < rect.width(); ++c)
                    plane.values[size_t(r * rect.width() + c)] = inputs[0].values[size_t((r + 1) * stride + c)];
            return plane;
        });
    EXPECT_EQ(qGray(shifted.renderMask(QRect(5, 4, 1, 1)).pixel(0, 0)), 255);
}
