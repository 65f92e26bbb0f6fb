// Loading and shrinking images to a bounded size, and the one shared render context.
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <optional>

#include "platform/image/ImageMetadata.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace {

// Any two of these four colours differ by far more than the default tolerance of `near` in at
// least one channel, so a quadrant in the wrong place cannot pass for the right one.
const QColor red(220, 30, 30);
const QColor green(30, 200, 40);
const QColor blue(30, 40, 220);
const QColor yellow(230, 220, 40);

// One colour per quadrant, so turns are visible.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, red);
    // The right and lower parts take what the halves leave over, so an odd side is still covered
    // fully: 5 splits into 2 and 3. A new QImage is not cleared, and a gap would hold arbitrary
    // pixels.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, yellow);
    return image;
}

// Compares channel by channel; the tolerance absorbs the losses of JPEG and HEIC coding and of
// scaling.
bool near(const QColor &a, const QColor &b, int tolerance = 30)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Restores Qt's allocation limit after a test changes it.
class AllocationLimitGuard
{
public:
    AllocationLimitGuard()
        : m_limit(QImageReader::allocationLimit())
    { }
    // The limit is shared by the whole process. Restoring it in the destructor also covers an
    // ASSERT that leaves the test early.
    ~AllocationLimitGuard() { QImageReader::setAllocationLimit(m_limit); }

private:
    int m_limit;
};

} // namespace

struct SizeCase
{
    QSize size;
    // The bound for the longer side, in pixels.
    double maximum;
    QSize expected;
};

class DownsampledSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(DownsampledSize, ScalesTheLongerSideDownRoundingHalvesAwayAndKeepingOnePixel)
{
    const SizeCase c = GetParam();
    EXPECT_EQ(SharedImageProcessingContext::downsampledSize(c.size, c.maximum), c.expected);
}

// For 1 x 10000 and a bound of 100 the width would be 0.01 and is held at 1. A size equal to the
// bound, one below it and an empty one come back as they are.
INSTANTIATE_TEST_SUITE_P(Sizes, DownsampledSize,
    ::testing::Values(SizeCase {QSize(4000, 3000), 2000, QSize(2000, 1500)},
        SizeCase {QSize(1, 10000), 100, QSize(1, 100)}, SizeCase {QSize(3000, 4000), 1000, QSize(750, 1000)},
        SizeCase {QSize(5, 3), 2, QSize(2, 1)}, // 1.2 rounds to 1
        SizeCase {QSize(6, 3), 4, QSize(4, 2)}, // 2 exactly
        SizeCase {QSize(3, 7), 2, QSize(1, 2)}, // 0.857 rounds to 1
        SizeCase {QSize(5, 2), 4, QSize(4, 2)}, // 1.6 rounds to 2
        SizeCase {QSize(100, 50), 100, QSize(100, 50)}, SizeCase {QSize(100, 50), 500, QSize(100, 50)},
        SizeCase {QSize(0, 0), 10, QSize(0, 0)}));

TEST(Downsampled, AnImageWithinTheBoundIsTheVerySameImage)
{
    const QImage image = quadrants(64, 48);
    // The first bound equals the longer side, so the limit itself still counts as within.
    for (const double maximum : {64.0, 100.0}) {
        const QImage result = SharedImageProcessingContext::downsampled(image, maximum);
        // Equal cache keys mean that both share the same pixel data; comparing pixels would let a
        // needless copy pass.
        EXPECT_EQ(result.cacheKey(), image.cacheKey()) << maximum;
    }
    const QImage none;
    EXPECT_TRUE(SharedImageProcessingContext::downsampled(none, 10).isNull());
}

TEST(Downsampled, ShrinksToTheBoundAtOnePixelPerPoint)
{
    QImage tall(1, 10000, QImage::Format_RGB32);
    tall.fill(red);
    // The bound applies to pixels: the result is 100 pixels high although the source is marked as
    // having two pixels per point, and that mark is reset to 1.
    tall.setDevicePixelRatio(2.0);
    const QImage result = SharedImageProcessingContext::downsampled(tall, 100);
    EXPECT_EQ(result.size(), QSize(1, 100));
    EXPECT_EQ(result.devicePixelRatio(), 1.0);
    EXPECT_TRUE(near(result.pixelColor(0, 50), red));

    const QImage wide = SharedImageProcessingContext::downsampled(quadrants(4000, 3000), 2000);
    EXPECT_EQ(wide.size(), QSize(2000, 1500));
}

struct FileCase
{
    // Also used as the name of the file, extension included.
    const char *name;
    const char *format;
    QSize stored;
    // Zero stands for no bound, as the 640 x 480 case shows.
    double maximum;
    QSize expected;
};

class DownsampledImage : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(DownsampledImage, LoadsTheFileAtMostAsLargeAsTheBound)
{
    const FileCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QLatin1String(c.name));
    ASSERT_TRUE(quadrants(c.stored.width(), c.stored.height()).save(path, c.format, 95));
    const std::optional<QImage> image = SharedImageProcessingContext::downsampledImage(path, c.maximum);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), c.expected);
    EXPECT_EQ(image->devicePixelRatio(), 1.0);
    // The quarter points are the centres of the quadrants, away from the seams where scaling
    // blends two colours.
    EXPECT_TRUE(near(image->pixelColor(image->width() / 4, image->height() / 4), red));
    EXPECT_TRUE(near(image->pixelColor(image->width() * 3 / 4, image->height() * 3 / 4), yellow));
}

INSTANTIATE_TEST_SUITE_P(Files, DownsampledImage,
    ::testing::Values(FileCase {"big.jpg", "JPEG", QSize(2400, 1600), 300, QSize(300, 200)},
        FileCase {"big.png", "PNG", QSize(1600, 2400), 300, QSize(200, 300)},
        FileCase {"small.png", "PNG", QSize(64, 48), 300, QSize(64, 48)},
        FileCase {"exact.png", "PNG", QSize(300, 120), 300, QSize(300, 120)},
        FileCase {"unbounded.png", "PNG", QSize(640, 480), 0, QSize(640, 480)}));

TEST(DownsampledImage, ATallThinImageKeepsOnePixelOfWidth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tall.png"));
    QImage tall(1, 10000, QImage::Format_RGB32);
    tall.fill(blue);
    ASSERT_TRUE(tall.save(path, "PNG"));
    const auto image = SharedImageProcessingContext::downsampledImage(path, 100);
    ASSERT_TRUE(image.has_value());
    // The width would be 1 * 100 / 10000 = 0.01, which must not round away to an empty image.
    EXPECT_EQ(image->size(), QSize(1, 100));
}

TEST(DownsampledImage, ASmallImageComesBackUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.png"));
    const QImage original = quadrants(40, 30).convertToFormat(QImage::Format_ARGB32);
    ASSERT_TRUE(original.save(path, "PNG"));
    const auto image = SharedImageProcessingContext::downsampledImage(path, 1000);
    ASSERT_TRUE(image.has_value());
    // QImage equality also takes the format into account, so both sides are brought to ARGB32
    // first.
    EXPECT_EQ(image->convertToFormat(QImage::Format_ARGB32), original);
}

TEST(DownsampledImage, APhotoStoredTurnedComesOutUpright)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("turned.jpg"));
    // Stored landscape; orientation 6 says "turn a quarter clockwise to show".
    ASSERT_TRUE(quadrants(960, 640).save(path, "JPEG", 95));
    std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
    ASSERT_TRUE(metadata.has_value());
    // Only the tag changes; the stored pixels stay landscape, so the turn has to come from the
    // loader.
    ASSERT_TRUE(metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")));
    ASSERT_TRUE(metadata->writeTo(path));

    const auto image = SharedImageProcessingContext::downsampledImage(path, 96);
    ASSERT_TRUE(image.has_value());
    // The sides swap to 640 x 960, and the bound of 96 then scales by a tenth.
    EXPECT_EQ(image->size(), QSize(64, 96));
    // Turned clockwise: the stored bottom-left (blue) is now top-left, top-left (red) top-right.
    const auto at
        = [&](double x, double y) { return image->pixelColor(int(image->width() * x), int(image->height() * y)); };
    EXPECT_TRUE(near(at(0.25, 0.25), blue));
    EXPECT_TRUE(near(at(0.75, 0.25), red));
    EXPECT_TRUE(near(at(0.25, 0.75), yellow));
    EXPECT_TRUE(near(at(0.75, 0.75), green));
}

TEST(DownsampledImage, HeicReadsThroughThePlugIn)
{
    // The encoder comes from an image plug-in that may not be installed; without one the test
    // cannot make its input and is skipped.
    if (!QImageWriter::supportedImageFormats().contains("heic"))
        GTEST_SKIP() << "no HEIC encoder on this machine";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.heic"));
    QImageWriter writer(path, "heic");
    writer.setQuality(90);
    ASSERT_TRUE(writer.write(quadrants(640, 480))) << writer.errorString().toStdString();
    const auto image = SharedImageProcessingContext::downsampledImage(path, 160);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(160, 120));
    // The centre of the red quadrant in the 160 x 120 result.
    EXPECT_TRUE(near(image->pixelColor(40, 30), red));
}

TEST(DownsampledImage, AMissingFileOrOneThatIsNoImageGivesNothing)
{
    QTemporaryDir dir;
    // Named like a picture but holding text, so the extension alone must not make it pass as an
    // image.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    file.close();
    EXPECT_FALSE(SharedImageProcessingContext::downsampledImage(text, 100).has_value());
    EXPECT_FALSE(
        SharedImageProcessingContext::downsampledImage(dir.filePath(QStringLiteral("gone.jpg")), 100).has_value());
}

TEST(Decoding, AJpegPreviewIsDecodedAtItsSmallSizeNotInFull)
{
    AllocationLimitGuard guard;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(quadrants(2048, 2048).save(path, "JPEG", 90)); // 16 MB once decoded
    // The limit is in megabytes. The full picture needs 2048 * 2048 * 4 bytes, 16 MB, but a 256 x
    // 256 preview only a quarter of one, so the preview can succeed only if the JPEG decoder
    // shrinks while it reads.
    QImageReader::setAllocationLimit(4);
    EXPECT_TRUE(QImageReader(path).read().isNull()) << "a full decode must exceed the lowered limit";
    const auto preview = SharedImageProcessingContext::downsampledImage(path, 256);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->size(), QSize(256, 256));
}

TEST(Decoding, ConfiguringRaisesTheLimitToTheLargestImportedImage)
{
    AllocationLimitGuard guard;
    // 100 megapixels at 8 bytes a pixel, in megabytes.
    EXPECT_GE(qint64(SharedImageProcessingContext::decodingAllocationLimitMegabytes()) * 1024 * 1024,
        SharedImageProcessingContext::maximumDecodedPixelCount * 8);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.png"));
    ASSERT_TRUE(quadrants(2048, 1024).save(path, "PNG"));
    // The picture needs 2048 * 1024 * 4 bytes, 8 MB, so the read below fails first. That shows the
    // later success to be the work of configureDecoding.
    QImageReader::setAllocationLimit(2);
    EXPECT_TRUE(QImageReader(path).read().isNull());
    SharedImageProcessingContext::configureDecoding();
    // The setting is global, so the guard above must already hold the old value by now.
    EXPECT_EQ(QImageReader::allocationLimit(), SharedImageProcessingContext::decodingAllocationLimitMegabytes());
    EXPECT_EQ(QImageReader(path).read().size(), QSize(2048, 1024));
}

TEST(RenderContext, IsOneObjectForEveryThread)
{
    const QList<int> runs {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The calls are spread over the global thread pool, so a context kept per thread would show up
    // as several addresses. They are taken as integers to be collected in a set.
    const QList<quintptr> seen = QtConcurrent::blockingMapped(
        runs, [](int) { return reinterpret_cast<quintptr>(&SharedImageProcessingContext::renderContext()); });
    const QSet<quintptr> distinct(seen.cbegin(), seen.cend());
    EXPECT_EQ(distinct.size(), 1);
    // The processing context hands out the general shared object, not a second one of its own.
    EXPECT_EQ(*distinct.cbegin(), reinterpret_cast<quintptr>(&ImageRenderContext::shared()));
}

TEST(RenderContext, RendersIntoOneFormatFromAnyThread)
{
    const ImageRenderContext &context = SharedImageProcessingContext::renderContext();
    const QList<int> sizes {8, 16, 32, 64, 128, 256};
    // One const context is used by several threads at once, each drawing into an image of its own
    // size.
    const QList<QImage> drawn = QtConcurrent::blockingMapped(sizes, [&context](int side) {
        return context.render(
            QSize(side, side), [side](QPainter &painter) { painter.fillRect(0, 0, side / 2, side, red); });
    });
    for (int i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(drawn[i].size(), QSize(sizes[i], sizes[i]));
        EXPECT_EQ(drawn[i].format(), context.workingFormat());
        EXPECT_TRUE(near(drawn[i].pixelColor(0, 0), red));
        // Only the left half is painted, so the last column shows that the canvas starts out fully
        // transparent.
        EXPECT_EQ(drawn[i].pixelColor(sizes[i] - 1, 0).alpha(), 0);
    }
    const QImage source = quadrants(10, 10);
    const QImage converted = context.render(source);
    EXPECT_EQ(converted.format(), context.workingFormat());
    EXPECT_TRUE(near(converted.pixelColor(1, 1), red));
    const QImage already = context.render(converted);
    // An image already in the working format is handed back without a copy, as the equal cache key
    // shows.
    EXPECT_EQ(already.cacheKey(), converted.cacheKey());
    EXPECT_TRUE(context.render(QImage()).isNull());
    // An empty size gives a null image, even with no painting function supplied.
    EXPECT_TRUE(context.render(QSize(), {}).isNull());
}
