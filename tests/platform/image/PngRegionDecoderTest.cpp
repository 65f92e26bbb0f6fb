// PNG pictures decoded a row at a time: the averages of the stored pixels over the asked
// rectangle, an interlaced or broken file refused, and a very wide picture thumbnailed without
// its whole decoded picture in memory.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/image/PngRegionDecoder.h"
#include "platform/photos/PhotoThumbnails.h"
#include "support/ImageDifference.h"
#include "support/LimitedRerun.h"

namespace {

// An 8-bit RGB PNG written a row at a time: `fill` gives row y's bytes.
void writeRowsPng(const QString &path, int width, int height, bool interlaced,
    const std::function<void(int y, std::vector<png_byte> &row)> &fill)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(width) * 3);
    // Seven passes for an Adam7 file, one otherwise. libpng picks the pixels of each pass itself
    // but has to be given every full row in every pass, so `fill` must produce the same bytes each
    // time it is called for a given y.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            fill(y, row);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A picture with colour changing across and down, and transparency growing to the right.
QImage pngRegionPicture(QSize size, bool alpha)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                qRgba(x * 255 / size.width(), y * 255 / size.height(), (x + y) * 255 / (size.width() + size.height()),
                    alpha ? 255 - x * 200 / size.width() : 255));
    return image;
}

} // namespace

TEST(PngRegionDecoder, TheRectangleIsTheAverageOfTheStoredPixelsItCovers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        bool alpha;
        // The size of the whole picture after scaling. 200 rows shrunk to 67 is not a whole ratio,
        // so there an output row covers about 2.99 stored rows and has to weigh partly covered
        // ones.
        QSize scaled;
        // In coordinates of the scaled picture, not of the stored one.
        QRect clip;
        // Zero is asked only of the opaque picture at its stored size, where neither averaging nor
        // premultiplied alpha can round.
        int tolerance;
    } cases[] = {
        {"as stored", false, {300, 200}, {100, 50, 80, 60}, 0},
        {"halved", false, {150, 100}, {0, 0, 150, 100}, 2},
        {"a third, the middle", false, {100, 67}, {25, 10, 50, 40}, 3},
        {"transparent, as stored", true, {300, 200}, {0, 0, 300, 200}, 1},
        {"transparent, a quarter", true, {75, 50}, {10, 5, 40, 30}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = pngRegionPicture({300, 200}, c.alpha);
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(picture.save(path, "PNG"));
        const QImage read = PngRegionDecoder::read(path, c.scaled, c.clip);
        ASSERT_EQ(read.size(), c.clip.size());
        EXPECT_EQ(read.hasAlphaChannel(), c.alpha);
        // The reference scales the whole picture first and cuts the rectangle out afterwards, so a
        // decoder that placed the rectangle wrongly would differ. Premultiplied pixels make
        // colours count by their opacity when averaged.
        const QImage expected = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .scaled(c.scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .copy(c.clip);
        EXPECT_LE(
            largestImageDifference(read.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected), c.tolerance);
    }
}

TEST(PngRegionDecoder, WhatItCannotReadARowAtATimeIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString interlaced = dir.filePath(QStringLiteral("interlaced.png"));
    // The brightest row is 31 * 8 = 248, which still fits in a byte.
    writeRowsPng(interlaced, 64, 32, true,
        [](int y, std::vector<png_byte> &row) { std::fill(row.begin(), row.end(), png_byte(y * 8)); });
    // Shows that the file itself is a readable PNG, so its refusal below comes from the
    // interlacing.
    ASSERT_FALSE(QImage(interlaced).isNull());
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A correct signature followed by rubbish: the failure has to be noticed while reading the
    // chunks, not just from the first bytes.
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'));
    file.close();
    EXPECT_TRUE(PngRegionDecoder::read(interlaced, {32, 16}, {0, 0, 32, 16}).isNull());
    EXPECT_TRUE(PngRegionDecoder::read(broken, {32, 16}, {0, 0, 32, 16}).isNull());
    EXPECT_TRUE(PngRegionDecoder::read(dir.filePath(QStringLiteral("missing.png")), {32, 16}, {0, 0, 32, 16}).isNull());
    // Enlarged, or a rectangle past the scaled picture.
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(pngRegionPicture({64, 32}, false).save(plain, "PNG"));
    // The rectangle lies inside the scaled picture here, so the enlargement alone is the reason
    // for the refusal.
    EXPECT_TRUE(PngRegionDecoder::read(plain, {128, 64}, {0, 0, 16, 16}).isNull());
    // Columns 20 to 35 are asked of a picture only 32 wide.
    EXPECT_TRUE(PngRegionDecoder::read(plain, {32, 16}, {20, 0, 16, 16}).isNull());
}

TEST(PngRegionDecoder, AVeryWidePictureIsThumbnailedWithoutItsWholePictureInMemory)
{
    // The first run only starts this test again under a limit of 384 MiB and returns; the work
    // below happens in that second run. The decoded picture, 600000 * 160 * 4 = 384,000,000 bytes,
    // would take up nearly all of the limit by itself.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(384) << 20, 60);
        return;
    }
    // 600000 x 160: 384 MB decoded whole; grey, with green columns in the middle.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    constexpr int width = 600000;
    // One row is 1.8 MB, so writing the file stays far below the limit as well.
    writeRowsPng(path, width, 160, false, [](int, std::vector<png_byte> &row) {
        for (int x = 0; x < width; ++x) {
            // Eighty columns, 299960 to 300039.
            const bool middle = x >= width / 2 - 40 && x < width / 2 + 40;
            row[std::size_t(x) * 3] = middle ? 0 : 128;
            row[std::size_t(x) * 3 + 1] = middle ? 255 : 128;
            row[std::size_t(x) * 3 + 2] = middle ? 0 : 128;
        }
    });
    const QImage thumbnail = PhotoThumbnails::aspectFill(path, {160, 160});
    // The height already fits, so filling the square needs no shrinking; the result is a strip
    // limited to 480 columns instead of all 600000.
    ASSERT_EQ(thumbnail.size(), QSize(480, 160));
    // Pure green means the strip was cut from the middle. Had the full width been squeezed into
    // 480 columns, each would average 1250 stored ones and the 80 green columns would be lost in
    // grey.
    EXPECT_EQ(QColor(thumbnail.pixel(240, 80)), QColor(Qt::green));
    EXPECT_EQ(QColor(thumbnail.pixel(0, 80)), QColor(128, 128, 128));
}
