/*
 * Checks that image recipes put the right pixels in the right place. A recipe starts from an image
 * or a constant, is chained through steps such as clamping, cropping, scaling and blurring, and is
 * then rendered for a requested rectangle. Rectangles count y upwards while rendered rows run from
 * the top, and many of the expected values depend on that flip. Masks and images come back as
 * QImage, render gives floats row by row, and the last test covers AreaScaling on its own.
 */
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
    // All twelve values differ and the largest is 155, so a wrong result tells which pixel was
    // read instead.
    QImage image(4, 3, QImage::Format_Grayscale8);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
            image.scanLine(row)[x] = uchar(10 * x + 60 * row + 5);
    return image;
}

// Grey pixels have equal channels, so red serves as the mask value.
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
    // Column 0 of row 2 holds 60 * 2 + 5 = 125.
    EXPECT_EQ(at(bottom, 0, 0), 125);
    // Outside the extent the image is clear.
    const QImage around = mask.renderMask(QRect(-1, -1, 6, 5));
    // The region leaves a border of one pixel around the image, so output (1, 1) is image pixel
    // (0, 0) with 5, and (4, 3) is pixel (3, 2) with 30 + 120 + 5 = 155.
    EXPECT_EQ(at(around, 0, 0), 0);
    EXPECT_EQ(at(around, 1, 1), 5);
    EXPECT_EQ(at(around, 4, 3), 155);
}

TEST(ImageRecipeTest, ClampingRepeatsTheEdgesAndCroppingClears)
{
    const ImageRecipe clamped = ImageRecipe::mask(ramp()).clampedToExtent();
    EXPECT_TRUE(clamped.isInfinite());
    const QImage far = clamped.renderMask(QRect(-5, 10, 3, 2)); // above and left of the image
    // Every point beyond the top left corner takes the value of that corner pixel.
    EXPECT_EQ(at(far, 0, 0), 5);
    EXPECT_EQ(at(far, 2, 1), 5);
    const QImage right = clamped.renderMask(QRect(50, -50, 1, 1)); // below right
    EXPECT_EQ(at(right, 0, 0), 155);
    // The crop keeps columns 1 and 2 of the middle row. Pixel (1, 1) holds 10 + 60 + 5 = 75, and
    // its neighbours outside the crop are clear although the clamped image beneath goes on for
    // ever.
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
    // The region starts two pixels outside, so the 100 x 30 extent fills columns 2 to 101 and rows
    // 2 to 31. Sampling that mixed in the clear surroundings would darken those edge pixels.
    const QImage out = scaled.renderMask(QRect(-2, -2, 104, 34));
    EXPECT_EQ(at(out, 2, 2), 255); // the corner pixel stays white
    EXPECT_EQ(at(out, 101, 31), 255);
    EXPECT_EQ(at(out, 1, 1), 0);
    EXPECT_EQ(at(out, 102, 32), 0);
}

TEST(ImageRecipeTest, AnyRegionRendersAsThatPartOfTheWhole)
{
    QImage noise(37, 23, QImage::Format_Grayscale8);
    // A fixed formula gives an uneven pattern that is the same on each run, so a shifted sample
    // shows up.
    for (int row = 0; row < noise.height(); ++row)
        for (int x = 0; x < noise.width(); ++x)
            noise.scanLine(row)[x] = uchar((x * 73 + row * 151 + x * row * 7) % 256);
    // Clamping has to come before the blur, or the edges would fade into the clear surroundings;
    // the crop then makes the image finite again. Scaled, it measures 114.7 x 62.1, so the last
    // crop lies inside it.
    const ImageRecipe recipe = ImageRecipe::mask(noise)
                                   .clampedToExtent()
                                   .gaussianBlurred(2.5)
                                   .cropped(QRectF(0, 0, 37, 23))
                                   .scaled(3.1, 2.7)
                                   .cropped(QRectF(0, 0, 110, 60));
    const QRect whole(0, 0, 110, 60);
    const ImageRecipe::Plane all = recipe.render(whole);
    // The last region reaches below and left of the image, where zeros are expected.
    for (const QRect &part : { QRect(0, 0, 10, 10), QRect(50, 20, 31, 17), QRect(100, 50, 10, 10), QRect(-5, -5, 8, 8) }) {
        const ImageRecipe::Plane piece = recipe.render(part);
        for (int r = 0; r < part.height(); ++r) {
            for (int c = 0; c < part.width(); ++c) {
                const int x = part.x() + c;
                // Row 0 is the top of the part. For the part at y 20 with height 17 it is y = 20 +
                // 17 - 1 = 36, which the index below turns into row 60 - 1 - 36 = 23 of the whole.
                const int y = part.y() + part.height() - 1 - r;
                const float expected = whole.contains(x, y)
                    ? all.values[size_t((whole.height() - 1 - y) * whole.width() + x)]
                    : 0.0f;
                // ASSERT stops at the first difference, which would otherwise be reported for each
                // pixel.
                ASSERT_NEAR(piece.values[size_t(r * part.width() + c)], expected, 1e-5)
                    << part.x() << "," << part.y() << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageRecipeTest, BlurKeepsAConstantAndSpreadsAPoint)
{
    // A constant has no edge, so a weighted mean of equal values must return 0.5 everywhere.
    const ImageRecipe grey = ImageRecipe::constantMask(0.5).gaussianBlurred(3);
    const ImageRecipe::Plane flat = grey.render(QRect(0, 0, 5, 5));
    for (const float v : flat.values)
        EXPECT_NEAR(v, 0.5f, 1e-5);
    QImage dot(1, 1, QImage::Format_Grayscale8);
    dot.fill(255);
    // The dot is the pixel at (0, 0), so it lands in column 10 of row 10. The blur only spreads
    // its weight, and the window is wide enough for the sum to stay close to 1.
    const ImageRecipe::Plane spread = ImageRecipe::mask(dot).gaussianBlurred(2).render(QRect(-10, -10, 21, 21));
    double sum = 0;
    for (const float v : spread.values)
        sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-3);
    // Compares the centre with the pixel two columns to its right.
    EXPECT_GT(spread.values[size_t(10 * 21 + 10)], spread.values[size_t(10 * 21 + 12)]);
}

TEST(ImageRecipeTest, ColourImagesRoundTripThroughLinearLight)
{
    QImage photo(2, 1, QImage::Format_RGB32);
    photo.setPixelColor(0, 0, QColor(200, 100, 30));
    photo.setPixelColor(1, 0, QColor(0, 255, 128));
    const QImage out = ImageRecipe::image(photo).renderImage(QRect(0, 0, 2, 1));
    // The comparison is exact: converting to linear light and back may not shift a channel by even
    // one step.
    EXPECT_EQ(out.pixelColor(0, 0), QColor(200, 100, 30));
    EXPECT_EQ(out.pixelColor(1, 0), QColor(0, 255, 128));
    const QImage red = ImageRecipe::constantColor({ 1, 0, 0, 1 }).renderImage(QRect(5, 5, 1, 1));
    EXPECT_EQ(red.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(ImageRecipeTest, AreaScalingAveragesBlocks)
{
    QImage checker(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            checker.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    // Each 2 x 2 block has two black and two white pixels, a mean of 127.5, so the tolerance
    // accepts rounding either way.
    const QImage half = AreaScaling::scaled(checker, QSize(2, 1));
    ASSERT_EQ(half.size(), QSize(2, 1));
    EXPECT_NEAR(half.pixelColor(0, 0).red(), 128, 1);
    // A null image gives a null image, not an empty one of the requested size.
    EXPECT_TRUE(AreaScaling::scaled(QImage(), QSize(2, 2)).isNull());
}

} // namespace
