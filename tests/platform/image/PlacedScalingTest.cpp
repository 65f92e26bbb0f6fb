/*
 * Checks PlacedScaling against averages worked out by hand: single grey rows cover enlarging,
 * shrinking, fractional placement and cropping, and a 2 x 2 colour picture shrunk to one pixel
 * covers the channels. Sources with an alpha format and empty placements have to give a null
 * image.
 */
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

#include "platform/image/PlacedScaling.h"

namespace {

QImage greyRow(const std::vector<int> &values)
{
    QImage image(int(values.size()), 1, QImage::Format_Grayscale8);
    for (size_t x = 0; x < values.size(); ++x)
        image.scanLine(0)[x] = uchar(values[x]);
    return image;
}

} // namespace

TEST(PlacedScalingTest, EachPixelAveragesWhatCoversItWithWhiteAroundThePlacement)
{
    const struct
    {
        const char *name;
        std::vector<int> source;
        int width;
        // In output pixels; it may be fractional or reach past the output.
        QRectF placed;
        std::vector<int> expected;
    } cases[] = {
        {"doubled", {0, 200}, 4, {0, 0, 4, 1}, {0, 0, 200, 200}},
        {"halved", {0, 100, 200, 40}, 2, {0, 0, 2, 1}, {50, 120}},
        // Half a pixel of white at either side.
        {"shifted by half a pixel", {0, 200}, 4, {0.5, 0, 3, 1}, {128, 0, 200, 228}},
        // A third of the source lies beyond the output: cut off.
        {"beyond the right edge", {30, 60, 90}, 2, {0, 0, 3, 1}, {30, 60}},
        {"a quarter of white below", {0, 0}, 2, {0, 0, 2, 0.75}, {64, 64}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = PlacedScaling::onWhite(greyRow(c.source), QSize(c.width, 1), c.placed);
        ASSERT_EQ(out.size(), QSize(c.width, 1));
        ASSERT_EQ(out.format(), QImage::Format_Grayscale8);
        // Halved, 0 and 100 average to 50. Shifted, the first pixel is half white and half black,
        // 127.5, rounded to 128; the last is half white and half 200, 227.5, rounded to 228.
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(out.constScanLine(0)[x], c.expected[size_t(x)]) << x;
    }
}

TEST(PlacedScalingTest, ColourPicturesStayOpaqueAndKeepTheirChannelsApart)
{
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 255, 0));
    source.setPixel(0, 1, qRgb(0, 0, 255));
    source.setPixel(1, 1, qRgb(0, 0, 0));
    const QImage out = PlacedScaling::onWhite(source, QSize(1, 1), QRectF(0, 0, 1, 1));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    // Each channel is full in one pixel of four: 255 / 4 is 63.75, rounded to 64.
    EXPECT_EQ(out.pixel(0, 0), qRgba(64, 64, 64, 255));
    EXPECT_TRUE(
        PlacedScaling::onWhite(source.convertToFormat(QImage::Format_ARGB32), QSize(1, 1), {0, 0, 1, 1}).isNull());
    EXPECT_TRUE(PlacedScaling::onWhite(source, QSize(1, 1), QRectF(0, 0, 0, 1)).isNull());
}
