// JPEG encoded again from its stored planes, against the pixel path it stands in for.
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <vector>

#include <jpeglib.h>

#include "platform/image/ImageEncoder.h"
#include "platform/image/JpegRequantizer.h"
#include "platform/image/JpegTranscoder.h"
#include "support/ImageDifference.h"

namespace {

using T = QImageIOHandler::Transformation;

// Gradients, hard-edged colour shapes and grain: chroma edges show any misplaced sample.
QImage photo(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, 128);
    }
    QPainter painter(&image);
    painter.fillRect(QRect(width / 8, height / 6, width / 3, height / 3), QColor(220, 30, 40));
    painter.fillRect(QRect(width / 2, height / 2, width / 3, height / 3), QColor(20, 60, 230));
    painter.setBrush(QColor(240, 220, 20));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(width * 3 / 5, height / 8, width / 4, height / 4));
    painter.end();
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(
                qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255), qBound(0, qBlue(p) + grain, 255));
        }
    }
    return image;
}

struct Stored
{
    int lumaHorizontal = 2;
    int lumaVertical = 2;
    bool grey = false;
    int densityUnit = 0;
    int densityX = 1;
    int densityY = 1;
    bool progressive = false;
};

// `image` as a quality 92 JPEG with the sampling and density of `form`.
void writeJpeg(const QImage &image, const QString &path, const Stored &form)
{
    const QImage pixels = image.convertToFormat(form.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(pixels.width());
    info.image_height = JDIMENSION(pixels.height());
    info.input_components = form.grey ? 1 : 3;
    info.in_color_space = form.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    if (!form.grey) {
        info.comp_info[0].h_samp_factor = form.lumaHorizontal;
        info.comp_info[0].v_samp_factor = form.lumaVertical;
    }
    info.density_unit = UINT8(form.densityUnit);
    info.X_density = UINT16(form.densityX);
    info.Y_density = UINT16(form.densityY);
    if (form.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto *row = const_cast<JSAMPROW>(pixels.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

QImage decoded(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes, "jpeg");
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage stored(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

QImage turned(const QImage &image, QImageIOHandler::Transformations transformation)
{
    QImage result = image.mirrored(transformation & T::TransformationMirror, transformation & T::TransformationFlip);
    if (transformation & T::TransformationRotate90)
        result = result.transformed(QTransform().rotate(90));
    return result;
}

class JpegTranscoderTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString file(const QString &name) const { return folder.filePath(name); }
};

TEST_F(JpegTranscoderTest, EveryTurnLooksAsThePixelPathsOutputAndKeepsTheDensity)
{
    // Sides that are not whole MCUs, so the last row and column groups are partial; baseline
    // and progressive inputs.
    for (const bool progressiveInput : {false, true}) {
        const QString path = file(progressiveInput ? QStringLiteral("progressive.jpg") : QStringLiteral("camera.jpg"));
        writeJpeg(photo(200, 120, 5), path, {2, 2, false, 1, 300, 150, progressiveInput});
        const QImage source = stored(path);
        ASSERT_EQ(source.size(), QSize(200, 120));
        for (const auto transformation : {T::TransformationNone, T::TransformationMirror, T::TransformationFlip,
                 T::TransformationRotate180, T::TransformationRotate90, T::TransformationMirrorAndRotate90,
                 T::TransformationFlipAndRotate90, T::TransformationRotate270}) {
            for (const bool progressive : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "progressive input " << progressiveInput << ", transformation "
                                                  << int(transformation) << ", progressive " << progressive);
                const ImageEncoder::JpegOptions options {85, true, progressive, transformation};
                const std::optional<QByteArray> bytes = JpegTranscoder::transcode(path, options);
                ASSERT_TRUE(bytes.has_value());
                EXPECT_EQ(bytes->contains(QByteArrayLiteral("\xFF\xC2")), progressive);
                const QByteArray pixelPath = ImageEncoder::jpeg(source, options);

                const QImage expected = turned(source, transformation);
                const QImage ours = decoded(*bytes);
                const QImage theirs = decoded(pixelPath);
                ASSERT_EQ(ours.size(), expected.size());
                EXPECT_LE(meanImageDifference(ours, expected), meanImageDifference(theirs, expected) + 0.5);
                // The chroma is smoothed as the round trip through pixels smooths it, so the file
                // costs what the pixel path's does (unsmoothed, 2.5-4.6 % more here).
                EXPECT_LE(double(bytes->size()), pixelPath.size() * 1.02);
                EXPECT_EQ(ours.dotsPerMeterX(), theirs.dotsPerMeterX());
                EXPECT_EQ(ours.dotsPerMeterY(), theirs.dotsPerMeterY());
            }
        }
    }
}

TEST_F(JpegTranscoderTest, TheFileIsThePixelPathsToTheByte)
{
    // Saturated shapes whose decoded colours clip at 0 and 255, and the same picture in
    // mid-range colours, which clip nowhere. Upright pictures of any size, odd sides and partial
    // blocks included; turned ones of whole blocks, since past a turned picture's edge the
    // transcoder repeats the last sample where the encoder would average the last pixels.
    const struct
    {
        QSize size;
        bool turned;
    } cases[] = {{QSize(201, 121), false}, {QSize(200, 120), false}, {QSize(208, 128), true}};
    for (const auto &c : cases) {
        for (const bool midRange : {false, true}) {
            QImage image = photo(c.size.width(), c.size.height(), 9);
            for (int y = 0; midRange && y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = qRgb(64 + qRed(line[x]) / 2, 64 + qGreen(line[x]) / 2, 64 + qBlue(line[x]) / 2);
            }
            const QString path = file(QStringLiteral("photo-%1-%2.jpg").arg(c.size.width()).arg(midRange));
            writeJpeg(image, path, {});
            const QImage source = stored(path);
            for (const auto transformation : {T::TransformationNone, T::TransformationMirror, T::TransformationFlip,
                     T::TransformationRotate180, T::TransformationRotate90, T::TransformationMirrorAndRotate90,
                     T::TransformationFlipAndRotate90, T::TransformationRotate270}) {
                if (!c.turned && transformation != T::TransformationNone)
                    continue;
                for (const bool progressive : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                        << c.size.width() << " wide, mid-range " << midRange << ", transformation "
                        << int(transformation) << ", progressive " << progressive);
                    const ImageEncoder::JpegOptions options {65, true, progressive, transformation};
                    const std::optional<QByteArray> bytes = JpegTranscoder::transcode(path, options);
                    ASSERT_TRUE(bytes.has_value());
                    EXPECT_TRUE(*bytes == ImageEncoder::jpeg(source, options));
                }
            }
        }
    }
}

TEST_F(JpegTranscoderTest, DensitiesAreCarriedAsQtReadsThem)
{
    const struct
    {
        int unit, x, y;
    } densities[] = {{0, 1, 1}, {1, 72, 72}, {1, 300, 150}, {2, 118, 47}, {1, 0, 0}, {1, 0, 72}, {2, 5, 0}};
    const QImage picture = photo(64, 48, 2);
    for (const auto &density : densities) {
        SCOPED_TRACE(::testing::Message() << "unit " << density.unit << ", " << density.x << " by " << density.y);
        const QString path = file(QStringLiteral("density.jpg"));
        QFile::remove(path);
        writeJpeg(picture, path, {2, 2, false, density.unit, density.x, density.y});
        const std::optional<QByteArray> bytes = JpegTranscoder::transcode(path, {80});
        ASSERT_TRUE(bytes.has_value());
        const QImage theirs = decoded(ImageEncoder::jpeg(stored(path), {80}));
        const QImage ours = decoded(*bytes);
        EXPECT_EQ(ours.dotsPerMeterX(), theirs.dotsPerMeterX());
        EXPECT_EQ(ours.dotsPerMeterY(), theirs.dotsPerMeterY());
    }
}

TEST_F(JpegTranscoderTest, OtherFormsAreLeftToThePixelPath)
{
    const QImage picture = photo(96, 64, 7);
    const auto jpeg = [&](const QString &name, const Stored &form) {
        const QString path = file(name);
        writeJpeg(picture, path, form);
        return path;
    };
    const auto saved = [&](const QString &name, QImage image, const char *format) {
        const QString path = file(name);
        EXPECT_TRUE(image.save(path, format, 92));
        return path;
    };
    QImage wide = picture;
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QImage standard = picture;
    standard.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const QString whole = jpeg(QStringLiteral("whole.jpg"), {});
    QFile complete(whole);
    ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
    QFile cut(file(QStringLiteral("cut.jpg")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(complete.readAll().left(complete.size() * 2 / 3));
    cut.close();

    const struct
    {
        const char *name;
        QString path;
        QImageIOHandler::Transformations transformation;
        bool transcoded;
    } cases[] = {
        {"4:2:0", whole, T::TransformationNone, true},
        {"4:2:0 turned", whole, T::TransformationRotate90, true},
        {"4:4:4", jpeg(QStringLiteral("full.jpg"), {1, 1}), T::TransformationNone, false},
        {"4:2:2", jpeg(QStringLiteral("wide-chroma.jpg"), {2, 1}), T::TransformationNone, false},
        {"grey", jpeg(QStringLiteral("grey.jpg"), {2, 2, true}), T::TransformationNone, false},
        {"Display P3 profile", saved(QStringLiteral("p3.jpg"), wide, "jpeg"), T::TransformationNone, false},
        {"sRGB profile", saved(QStringLiteral("srgb.jpg"), standard, "jpeg"), T::TransformationNone, true},
        {"cut short", cut.fileName(), T::TransformationNone, false},
        {"PNG", saved(QStringLiteral("picture.png"), picture, "png"), T::TransformationNone, false},
        {"missing", file(QStringLiteral("missing.jpg")), T::TransformationNone, false},
    };
    for (const auto &form : cases) {
        SCOPED_TRACE(form.name);
        EXPECT_EQ(
            JpegTranscoder::transcode(form.path, {85, true, false, form.transformation}).has_value(), form.transcoded);
    }

    // Halved chroma of an odd side can be kept, but not turned.
    const QString odd = file(QStringLiteral("odd-sides.jpg"));
    writeJpeg(photo(95, 63, 3), odd, {});
    EXPECT_TRUE(JpegTranscoder::transcode(odd, {85}).has_value());
    EXPECT_FALSE(JpegTranscoder::transcode(odd, {85, true, false, T::TransformationMirror}).has_value());
}

TEST_F(JpegTranscoderTest, ReusedPlanesGiveTheBytesOfFreshOnes)
{
    const QString large = file(QStringLiteral("large.jpg"));
    const QString small = file(QStringLiteral("small.jpg"));
    writeJpeg(photo(320, 240, 1), large, {});
    writeJpeg(photo(130, 90, 2), small, {});
    JpegTranscoder::Planes planes;
    for (const auto transformation : {T::TransformationNone, T::TransformationRotate90}) {
        for (const QString &path : {large, small, large}) {
            const ImageEncoder::JpegOptions options {85, true, true, transformation};
            const std::optional<QByteArray> reused = JpegTranscoder::transcode(path, options, &planes);
            ASSERT_TRUE(reused.has_value());
            EXPECT_EQ(*reused, JpegTranscoder::transcode(path, options).value_or(QByteArray()));
        }
    }
}

} // namespace

namespace {

// The luminance table a JPEG's first component is quantized with, in natural order.
std::vector<int> lumaSteps(const QByteArray &jpeg)
{
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(
        &info, reinterpret_cast<const unsigned char *>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    std::vector<int> steps;
    if (const JQUANT_TBL *table = info.quant_tbl_ptrs[info.comp_info[0].quant_tbl_no]) {
        for (int k = 0; k < DCTSIZE2; ++k)
            steps.push_back(table->quantval[k]);
    }
    jpeg_destroy_decompress(&info);
    return steps;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(JpegTranscoderTest, RequantizedJpegsLookAsTheirPixelsEncodedAgainAtTheNewQuality)
{
    const QImage picture = photo(203, 157, 21);
    const struct
    {
        const char *name;
        Stored form;
    } cases[] = {
        {"colour", Stored {}},
        {"grey", Stored {2, 2, true}},
        {"progressive", Stored {2, 2, false, 0, 1, 1, true}},
    };
    for (const auto &form : cases) {
        const QString path = file(QString::fromLatin1(form.name) + QStringLiteral(".jpg"));
        writeJpeg(picture, path, form.form);
        const QByteArray source = fileBytes(path);
        const std::optional<QByteArray> requantized = JpegRequantizer::requantize(source, picture.size(), 68);
        ASSERT_TRUE(requantized.has_value()) << form.name;
        const QByteArray pixelPath = ImageEncoder::jpeg(stored(path), {68});
        EXPECT_EQ(lumaSteps(*requantized), lumaSteps(pixelPath)) << form.name;
        const QImage result = decoded(*requantized);
        EXPECT_EQ(result.size(), picture.size()) << form.name;
        // As close to the stored pixels as the pixel path comes, and no larger.
        const double pixelPathDifference = meanImageDifference(decoded(pixelPath), stored(path));
        EXPECT_LE(meanImageDifference(result, stored(path)), pixelPathDifference * 1.05) << form.name;
        EXPECT_LE(requantized->size(), pixelPath.size() * 21 / 20) << form.name;
    }
}

TEST_F(JpegTranscoderTest, RequantizingLeavesOtherSizesSamplingsAndDataToThePixelPath)
{
    const QImage picture = photo(96, 64, 22);
    const QString halved = file(QStringLiteral("halved.jpg"));
    writeJpeg(picture, halved, {});
    const QString full = file(QStringLiteral("full.jpg"));
    writeJpeg(picture, full, Stored {1, 1});
    const QByteArray bytes = fileBytes(halved);
    EXPECT_TRUE(JpegRequantizer::requantize(bytes, picture.size(), 50).has_value());
    EXPECT_FALSE(JpegRequantizer::requantize(bytes, QSize(48, 32), 50).has_value());
    EXPECT_FALSE(JpegRequantizer::requantize(fileBytes(full), picture.size(), 50).has_value());
    EXPECT_FALSE(JpegRequantizer::requantize(bytes.left(bytes.size() / 2), picture.size(), 50).has_value());
    EXPECT_FALSE(JpegRequantizer::requantize(QByteArray("not a JPEG"), picture.size(), 50).has_value());
}
