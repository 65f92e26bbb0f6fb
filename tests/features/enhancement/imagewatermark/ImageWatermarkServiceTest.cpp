#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imagewatermark/ImageWatermarkService.h"
#include "platform/image/ImageMetadata.h"
#include "platform/image/ImageRenderContext.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "support/AddressSpaceCap.h"

namespace {

ImageWatermarkStyle style(const QString &content, ImageWatermarkCorner corner = ImageWatermarkCorner::tiled,
    double density = 1.0, double opacity = 0.85, ImageWatermarkColor color = ImageWatermarkColor::white)
{
    ImageWatermarkStyle s;
    s.content = content;
    s.corner = corner;
    s.density = density;
    s.opacity = opacity;
    s.color = color;
    return s;
}

QImage imageWatermarkServicePlain(const QSize &size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage working(const QImage &image)
{
    return ImageRenderContext::shared().render(image);
}

} // namespace

TEST(ImageWatermarkRenderer, BlankTextLeavesTheSourcePixels)
{
    const QImage source = working(ImageTestSupport::photoLike(QSize(160, 120), 3));
    EXPECT_EQ(ImageWatermarkService::render(source, style(QStringLiteral("   "))), source);
    EXPECT_EQ(
        ImageWatermarkService::render(source, style(QStringLiteral(" \n"), ImageWatermarkCorner::center)), source);
    EXPECT_NE(ImageWatermarkService::render(source, style(QStringLiteral("A"))), source);
}

TEST(ImageWatermarkRenderer, OutOfRangeValuesBehaveAsTheirBounds)
{
    const QImage source = working(imageWatermarkServicePlain(QSize(300, 200), QColor(90, 120, 150)));
    struct Case
    {
        ImageWatermarkStyle given;
        ImageWatermarkStyle same;
    };
    const QString t = QStringLiteral("Mark");
    const Case cases[] = {
        {style(t, ImageWatermarkCorner::tiled, 0.1), style(t, ImageWatermarkCorner::tiled, 0.4)},
        {style(t, ImageWatermarkCorner::tiled, 5), style(t, ImageWatermarkCorner::tiled, 2.2)},
        {style(t, ImageWatermarkCorner::center, 1, -1), style(t, ImageWatermarkCorner::center, 1, 0)},
        {style(t, ImageWatermarkCorner::center, 1, 3), style(t, ImageWatermarkCorner::center, 1, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageWatermarkService::render(source, c.given), ImageWatermarkService::render(source, c.same));
    EXPECT_NE(ImageWatermarkService::render(source, style(t, ImageWatermarkCorner::tiled, 0.4)),
        ImageWatermarkService::render(source, style(t, ImageWatermarkCorner::tiled, 2.2)));
}

TEST(ImageWatermarkRenderer, FontSizesStepsAndOrigins)
{
    struct Case
    {
        QSizeF size;
        ImageWatermarkCorner corner;
        double font;
    };
    const Case cases[] = {
        {{300, 200}, ImageWatermarkCorner::tiled, 18},
        {{467, 200}, ImageWatermarkCorner::tiled, 18},
        {{520, 200}, ImageWatermarkCorner::tiled, 20},
        {{530, 200}, ImageWatermarkCorner::tiled, 530.0 / 26},
        {{300, 200}, ImageWatermarkCorner::center, 22},
        {{527, 200}, ImageWatermarkCorner::topLeading, 22},
        {{540, 200}, ImageWatermarkCorner::topLeading, 22.5},
        {{576, 200}, ImageWatermarkCorner::bottomTrailing, 24},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(
            ImageWatermarkService::layout(c.size, style(QStringLiteral("x"), c.corner)).fontPixelSize, c.font)
            << c.size.width();
    // The fraction reaches the text: 20.38 pixels measure wider than 20.
    const QString words = QStringLiteral("Only for the rental application");
    const auto at20 = ImageWatermarkService::layout(QSizeF(520, 200), style(words));
    const auto at2038 = ImageWatermarkService::layout(QSizeF(530, 200), style(words));
    EXPECT_NEAR(at2038.textSize.width() / at20.textSize.width(), 530.0 / 520, 0.01);

    const auto dot = ImageWatermarkService::layout(QSizeF(600, 400), style(QStringLiteral(".")));
    EXPECT_GE(dot.step.width(), 120);
    EXPECT_GE(dot.step.height(), 80);

    const auto wide = ImageWatermarkService::layout(QSizeF(200, 100),
        style(QStringLiteral("A text far wider than this picture"), ImageWatermarkCorner::topTrailing));
    EXPECT_GT(wide.textSize.width(), 200);
    EXPECT_LT(wide.origin.x(), 0);
    EXPECT_EQ(wide.origin.y(), 28);
}

namespace {

// Whether every `side` x `side` square of `marked` (stepped by `cell`) holds a text pixel.
QString firstEmptySquare(const QImage &marked, int side, int cell)
{
    const int columns = marked.width() / cell;
    const int rows = marked.height() / cell;
    std::vector<char> hit(static_cast<size_t>(columns) * rows, 0);
    for (int y = 0; y < rows * cell; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(marked.constScanLine(y));
        for (int x = 0; x < columns * cell; ++x)
            if (qRed(line[x]) > 128)
                hit[static_cast<size_t>(y / cell) * columns + x / cell] = 1;
    }
    // Any square of `side` holds a block of (side / cell - 1) whole cells.
    const int n = side / cell - 1;
    for (int r = 0; r + n <= rows; ++r)
        for (int c = 0; c + n <= columns; ++c) {
            bool any = false;
            for (int i = 0; i < n && !any; ++i)
                for (int j = 0; j < n && !any; ++j)
                    any = hit[static_cast<size_t>(r + i) * columns + c + j];
            if (!any)
                return QStringLiteral("%1,%2").arg(c * cell).arg(r * cell);
        }
    return {};
}

} // namespace

TEST(ImageWatermarkRenderer, ChineseGridCoversTheWholeCanvas)
{
    // The densest grid leaves no 300 px square free; the standard one none of 1000 px, so
    // the grid reaches every corner of the canvas.
    const QImage source = working(imageWatermarkServicePlain(QSize(4000, 3000), Qt::black));
    struct Case
    {
        double density;
        int side;
    };
    for (const Case &c : {Case {2.2, 300}, Case {1.0, 1000}}) {
        const QImage marked = ImageWatermarkService::render(
            source, style(QStringLiteral("测试"), ImageWatermarkCorner::tiled, c.density, 1))
                                  .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(firstEmptySquare(marked, c.side, 50), QString()) << c.density;
    }
}

TEST(ImageWatermarkRenderer, ShadowColourFollowsTheTextColour)
{
    // On mid grey: a black shadow shows as darker pixels, a white one as lighter neutral pixels.
    const QImage source = working(imageWatermarkServicePlain(QSize(240, 120), QColor(128, 128, 128)));
    struct Case
    {
        ImageWatermarkColor color;
        bool darkShadow;
    };
    const Case cases[] = {{ImageWatermarkColor::white, true}, {ImageWatermarkColor::black, false},
        {ImageWatermarkColor::red, false}, {ImageWatermarkColor::gray, false}};
    for (const Case &c : cases) {
        const QImage out = ImageWatermarkService::render(
            source, style(QStringLiteral("HH"), ImageWatermarkCorner::center, 1, 1, c.color))
                               .convertToFormat(QImage::Format_ARGB32);
        bool darkNeutral = false;
        bool lightNeutral = false;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb p = out.pixel(x, y);
                const bool neutral = std::abs(qRed(p) - qGreen(p)) < 8 && std::abs(qGreen(p) - qBlue(p)) < 8;
                darkNeutral |= neutral && qRed(p) < 100;
                lightNeutral |= neutral && qRed(p) > 150;
            }
        EXPECT_TRUE(c.darkShadow ? darkNeutral : lightNeutral) << ImageWatermarkColors::rawValue(c.color).toStdString();
        if (c.color == ImageWatermarkColor::red) {
            EXPECT_FALSE(darkNeutral);
        }
    }
}

TEST(ImageWatermarkRenderer, PassingOverHiddenPointsChangesNoPixel)
{
    const QSize sizes[] = {{500, 300}, {60, 900}, {900, 40}};
    for (const QSize &size : sizes) {
        const QImage source = working(ImageTestSupport::photoLike(size, 5));
        for (const double density : {0.4, 2.2}) {
            const ImageWatermarkStyle s = style(QStringLiteral("测 mark"), ImageWatermarkCorner::tiled, density);
            ImageWatermarkService::RenderOptions everyPoint;
            everyPoint.skipsHiddenPoints = false;
            EXPECT_EQ(ImageWatermarkService::render(source, s), ImageWatermarkService::render(source, s, everyPoint))
                << size.width() << "x" << size.height() << " at " << density;
        }
    }
}

// The text is set within a bound of pixels whatever the picture's width or the text's length,
// and a preview draws it at its own scale: a 60000 x 8 strip is previewed and exported within a
// quarter of a gigabyte, where a tile at the strip's width would take gigabytes.
TEST(ImageWatermarkRenderer, AStripIsPreviewedAndExportedWithinBoundedMemory)
{
    const struct
    {
        QSizeF size;
        QString text;
        ImageWatermarkCorner corner;
    } cases[] = {
        {{60000, 8}, QStringLiteral("仅供身份验证使用"), ImageWatermarkCorner::tiled},
        {{200000, 8}, QStringLiteral("Mark"), ImageWatermarkCorner::center},
        {{4000, 3000}, QString(3000, u'W'), ImageWatermarkCorner::tiled},
    };
    for (const auto &c : cases) {
        const auto measures = ImageWatermarkService::layout(c.size, style(c.text, c.corner));
        EXPECT_LE(measures.fontPixelSize, ImageWatermarkService::maximumFontPixelSize) << c.size.width();
        EXPECT_LE(
            measures.textSize.width() * measures.textSize.height(), ImageWatermarkService::maximumTextPixelCount * 1.05)
            << c.size.width();
        EXPECT_LE(measures.textSize.width(), ImageWatermarkService::maximumTextWidth * 1.05) << c.size.width();
    }
    // Below the bound the sizes are as they were.
    EXPECT_DOUBLE_EQ(
        ImageWatermarkService::layout(QSizeF(8000, 6000), style(QStringLiteral("x"))).fontPixelSize, 8000.0 / 26);

    QTemporaryDir folder;
    const QString strip = folder.filePath(QStringLiteral("strip.png"));
    ASSERT_TRUE(imageWatermarkServicePlain(QSize(60000, 8), Qt::darkGray).save(strip));
    const QString outputs = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(outputs));
    const ImageWatermarkStyle marked = style(QStringLiteral("仅供身份验证使用"));
    // Fonts are loaded before the cap.
    ImageWatermarkService::render(working(imageWatermarkServicePlain(QSize(40, 40), Qt::black)), marked);
    const std::function<bool()> runs[] = {
        [&] {
            const QImage preview = SharedImageProcessingContext::downsampledImage(strip, 200).value_or(QImage());
            ImageWatermarkService::RenderOptions options;
            options.referenceSize = QSize(60000, 8);
            return ImageWatermarkService::render(preview, marked, options).size() == preview.size()
                && !preview.isNull();
        },
        [&] {
            return QImage(ImageWatermarkService(FileExportService(outputs)).exportFile(strip, marked)).width() == 60000;
        },
    };
    for (const auto &run : runs)
        EXPECT_TRUE(runsWithinAddressSpace(256LL << 20, run));
}

class ImageWatermarkExport : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString outputs() const { return QDir(folder.path()).filePath(QStringLiteral("out")); }
    ImageWatermarkService service() const
    {
        QDir().mkpath(outputs());
        return ImageWatermarkService(FileExportService(outputs()));
    }
    QString input(const QString &name) const { return QDir(folder.path()).filePath(name); }
};

TEST_F(ImageWatermarkExport, AnyImageBecomesANamedJpeg)
{
    const QImage picture = ImageTestSupport::photoLike(QSize(120, 80), 2);
    QStringList sources {ImageTestSupport::save(picture, input(QStringLiteral("a.png")), "png")};
    if (QImageWriter::supportedImageFormats().contains("heic")) {
        QImageWriter writer(input(QStringLiteral("b.heic")), "heic");
        ASSERT_TRUE(writer.write(picture));
        sources.append(input(QStringLiteral("b.heic")));
    }
    for (const QString &source : sources) {
        const QString out = service().exportFile(source, style(QStringLiteral("Mark")));
        EXPECT_TRUE(QFileInfo(out).fileName().contains(QRegularExpression(QStringLiteral(
            "^private-watermarked-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$"))))
            << out.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF"));
        EXPECT_EQ(QImage(out).size(), picture.size());
    }
}

TEST_F(ImageWatermarkExport, KeptMetadataIsUprightWithoutThumbnailAndSized)
{
    const QString source = ImageTestSupport::save(
        ImageTestSupport::quadrants(QSize(160, 100)), input(QStringLiteral("turned.jpg")), "jpeg");
    ImageTestSupport::addCameraExif(source, 6);
    {
        std::optional<ImageMetadata> meta = ImageMetadata::read(source);
        ASSERT_TRUE(meta);
        QImage thumb = ImageTestSupport::quadrants(QSize(32, 20));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        thumb.save(&buffer, "jpeg");
        meta->setExifThumbnail(bytes);
        meta->setValue(QStringLiteral("Exif.Photo.PixelXDimension"), QStringLiteral("160"));
        ASSERT_TRUE(meta->writeTo(source));
        ASSERT_FALSE(ImageMetadata::read(source)->exifThumbnail().isEmpty());
    }
    ImageWatermarkStyle kept = style(QStringLiteral("   "));
    kept.removesMetadata = false;
    const QString out = service().exportFile(source, kept);
    const QImage pixels(out);
    EXPECT_EQ(pixels.size(), QSize(100, 160));
    const std::optional<ImageMetadata> meta = ImageMetadata::read(out);
    ASSERT_TRUE(meta);
    EXPECT_FALSE(meta->value(QStringLiteral("Exif.Image.Orientation")));
    EXPECT_TRUE(meta->exifThumbnail().isEmpty());
    EXPECT_TRUE(meta->value(QStringLiteral("Exif.Image.Make")));
    EXPECT_EQ(meta->value(QStringLiteral("Exif.Photo.PixelXDimension")), QStringLiteral("100"));
    EXPECT_EQ(meta->value(QStringLiteral("Exif.Photo.PixelYDimension")), QStringLiteral("160"));
    QProcess identify;
    identify.start(QStringLiteral("identify"),
        {QStringLiteral("-format"), QStringLiteral("%w %[EXIF:PixelXDimension] %[EXIF:Orientation]"), out});
    ASSERT_TRUE(identify.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(identify.readAllStandardOutput()).trimmed(), QStringLiteral("100 100"));
}

TEST_F(ImageWatermarkExport, RemovedOrMissingMetadataWritesNone)
{
    const QString withExif
        = ImageTestSupport::save(ImageTestSupport::quadrants(QSize(80, 60)), input(QStringLiteral("e.jpg")), "jpeg");
    ImageTestSupport::addCameraExif(withExif, 1);
    const QString bare
        = ImageTestSupport::save(ImageTestSupport::quadrants(QSize(80, 60)), input(QStringLiteral("b.png")), "png");
    struct Case
    {
        QString source;
        bool removes;
    };
    for (const Case &c : {Case {withExif, true}, Case {bare, false}}) {
        ImageWatermarkStyle s = style(QStringLiteral("M"));
        s.removesMetadata = c.removes;
        const std::optional<ImageMetadata> meta = ImageMetadata::read(service().exportFile(c.source, s));
        ASSERT_TRUE(meta);
        EXPECT_TRUE(meta->isEmpty()) << meta->keys().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ImageWatermarkExport, FailedBatchNamesItsFileAndLeavesNoOutput)
{
    const QString first
        = ImageTestSupport::save(ImageTestSupport::quadrants(QSize(40, 30)), input(QStringLiteral("1.png")), "png");
    const QString broken = input(QStringLiteral("2.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    const QStringList batch {first, broken, input(QStringLiteral("3.png"))};
    try {
        service().exportFiles(batch, style(QStringLiteral("M")));
        FAIL() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error, ProcessingError::unreadableFile(broken));
    }
    EXPECT_TRUE(QDir(outputs()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(service().exportFiles({}, style(QStringLiteral("M"))).isEmpty());
}
