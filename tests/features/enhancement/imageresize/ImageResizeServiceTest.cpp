/*
 * Checks the pixel work behind the resize screen: turning a picture, drawing the crop overlay,
 * mapping a normalized crop box to pixels, and the service that joins these into one exported
 * JPEG. The helpers are called directly on pictures and rectangles. The service tests save a small
 * input, call resize, which returns the output path or throws a ProcessingError, and then read the
 * result back. Colours are compared as averages over areas with a tolerance, since JPEG does not
 * keep exact values.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstring>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imageresize/ImageCropHelpers.h"
#include "features/enhancement/imageresize/ImageResizeService.h"
#include "platform/image/ImageMetadata.h"

namespace {

namespace T = ImageTestSupport;

class ImageResizeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    }

    ImageResizeService service() const { return ImageResizeService(FileExportService(outDir())); }
    QString outDir() const { return m_dir.filePath(QStringLiteral("out")); }
    QString input(const QString &name) const { return m_dir.filePath(name); }

    // Runs a resize that is expected to throw and hands back the kind of the error. If nothing is
    // thrown it records a test failure and returns an empty optional, so the caller's comparison
    // fails as well. Only ProcessingError is caught; another exception type would escape into the
    // test.
    std::optional<ProcessingError::Kind> failure(const QString &path, qint64 w, qint64 h, int turns = 0) const
    {
        try {
            service().resize(path, w, h, QRectF(0.05, 0.05, 0.9, 0.9), turns);
        } catch (const ProcessingError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "no failure for " << w << "x" << h;
        return std::nullopt;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(ImageCropHelpersTest, TurnsMovePixelsClockwise)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    // One marked corner is enough to tell the turns apart. In a 300 by 200 picture the top left
    // pixel goes to the top right (199, 0) after one turn, to the bottom right (299, 199) after
    // two, and to the bottom left (0, 299) after three.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const QImage once = ImageCropHelpers::makeRotatedImage(image, 1);
    EXPECT_EQ(once.size(), QSize(200, 300));
    EXPECT_EQ(once.pixel(199, 0), qRgb(255, 0, 0));
    EXPECT_EQ(ImageCropHelpers::makeRotatedImage(image, 2).pixel(299, 199), qRgb(255, 0, 0));
    EXPECT_EQ(ImageCropHelpers::makeRotatedImage(image, 3).pixel(0, 299), qRgb(255, 0, 0));
    EXPECT_EQ(ImageCropHelpers::makeRotatedImage(image, -1), ImageCropHelpers::makeRotatedImage(image, 3));
    EXPECT_EQ(ImageCropHelpers::makeRotatedImage(image, 7), ImageCropHelpers::makeRotatedImage(image, 3));
    // This compares buffer addresses, not pixels: four turns reduce to none, and the picture comes
    // back sharing its data instead of being copied.
    EXPECT_EQ(ImageCropHelpers::makeRotatedImage(image, 4).constBits(), image.constBits());
}

TEST(ImageCropHelpersTest, MaskAndGrid)
{
    const QPainterPath mask = ImageCropHelpers::cropMaskPath(QRectF(0, 0, 400, 300), QRectF(100, 50, 200, 150));
    // With the odd-even rule the crop rectangle becomes a hole: a point inside it lies in both
    // rectangles, an even count, and so is not filled. Dimming the mask therefore leaves the crop
    // clear.
    EXPECT_EQ(mask.fillRule(), Qt::OddEvenFill);
    EXPECT_FALSE(mask.contains(QPointF(200, 125)));
    EXPECT_TRUE(mask.contains(QPointF(50, 25)));
    EXPECT_TRUE(mask.contains(QPointF(350, 280)));

    const QPainterPath grid = ImageCropHelpers::cropGridPath(QRectF(10, 10, 90, 60));
    // Four lines, each one a move and a line element. They stand at the thirds: 10 + 90/3 = 40 and
    // 70 across, 10 + 60/3 = 30 and 50 down.
    ASSERT_EQ(grid.elementCount(), 8);
    EXPECT_EQ(grid.elementAt(0).x, 40);
    EXPECT_EQ(grid.elementAt(2).x, 70);
    EXPECT_EQ(grid.elementAt(4).y, 30);
    EXPECT_EQ(grid.elementAt(6).y, 50);
    // A box that is only 20 wide or 20 high gets no grid, whichever side is the short one.
    EXPECT_TRUE(ImageCropHelpers::cropGridPath(QRectF(0, 0, 20, 100)).isEmpty());
    EXPECT_TRUE(ImageCropHelpers::cropGridPath(QRectF(0, 0, 100, 20)).isEmpty());
}

TEST(ImageResizeCropTest, PixelRectangleRoundsOutward)
{
    EXPECT_EQ(
        ImageResizeService::pixelCropRect(QRectF(0.05, 0.05, 0.9, 0.9), QSize(2000, 1000)), QRect(100, 50, 1800, 900));
    // The edges fall at 33.3 and 66.6; the left goes down to 33 and the right up to 67, so a
    // partly covered pixel is kept. QRect::right() is the last pixel inside, hence the + 1.
    const QRect third = ImageResizeService::pixelCropRect(QRectF(0.333, 0, 0.333, 1), QSize(100, 100));
    EXPECT_EQ(third.left(), 33);
    EXPECT_EQ(third.right() + 1, 67);
    // A box dragged backwards has negative sides; it covers 0 to 0.5 both ways and maps to the
    // same pixels as its normalized form.
    EXPECT_EQ(ImageResizeService::pixelCropRect(QRectF(0.5, 0.5, -0.5, -0.5), QSize(100, 100)), QRect(0, 0, 50, 50));
}

TEST_F(ImageResizeServiceTest, CutsTheDefaultBoxAndStretchesIt)
{
    // Left half red, right half blue: the stretch keeps the split in the middle.
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the picture is no longer being
    // painted when it is saved.
    QPainter(&image).fillRect(0, 0, 1000, 1000, Qt::red);
    const QString path = T::save(image, input(QStringLiteral("wide.png")), "png");
    const QString out = service().resize(path, 1000, 1000, QRectF(0.05, 0.05, 0.9, 0.9), 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^resized-[0-9a-fA-F-]{36}\\.jpg$"))
                    .match(QFileInfo(out).fileName())
                    .hasMatch());
    EXPECT_EQ(QFileInfo(out).absolutePath(), QDir(outDir()).absolutePath());
    const QImage result(out);
    ASSERT_EQ(result.size(), QSize(1000, 1000));
    // The box keeps columns 100 to 1900, so the split at 1000 lands at 900/1800 of the width,
    // column 500 of the result. The samples at 420 and 560 stay clear of the blur around it.
    EXPECT_TRUE(T::near(T::averageColour(result, QRect(420, 400, 20, 200)), Qt::red, 12));
    EXPECT_TRUE(T::near(T::averageColour(result, QRect(560, 400, 20, 200)), Qt::blue, 12));
    EXPECT_EQ(QDir(outDir()).entryList(QDir::Files).size(), 1);
}

TEST_F(ImageResizeServiceTest, TurnedOrientedPhotoCutsWhatWasShown)
{
    const QString path = T::save(T::quadrants(QSize(400, 300)), input(QStringLiteral("tagged.jpg")), "jpeg", 95);
    T::addCameraExif(path, 6);
    // Upright the photo shows blue, red / yellow, green; one more turn: yellow, blue / green, red.
    const QString out = service().resize(path, 200, 300, QRectF(0, 0, 0.5, 1), 1);
    const QImage result(out);
    ASSERT_EQ(result.size(), QSize(200, 300));
    EXPECT_TRUE(T::near(T::averageColour(result, QRect(40, 30, 120, 90)), T::quadrantColours[3], 16))
        << T::describe(T::averageColour(result, QRect(40, 30, 120, 90))).toStdString();
    EXPECT_TRUE(T::near(T::averageColour(result, QRect(40, 180, 120, 90)), T::quadrantColours[1], 16));

    const std::optional<ImageMetadata> meta = ImageMetadata::read(out);
    // The output may have no metadata to read. If it has some, no Exif key may remain: the pixels
    // are already upright, and a kept orientation tag would make viewers turn them again.
    if (meta) {
        for (const QString &key : meta->keys())
            EXPECT_FALSE(key.startsWith(QStringLiteral("Exif."))) << key.toStdString();
    }
}

TEST_F(ImageResizeServiceTest, TurnCountsReduceModuloFour)
{
    const QString path = T::save(T::quadrants(QSize(40, 30)), input(QStringLiteral("q.png")), "png");
    const QRectF whole(0, 0, 1, 1);
    // An odd number of turns swaps the sides, so 30 by 40 keeps the shape for -1 and 3, while four
    // turns keep 40 by 30.
    const QImage minusOne(service().resize(path, 30, 40, whole, -1));
    const QImage three(service().resize(path, 30, 40, whole, 3));
    const QImage four(service().resize(path, 40, 30, whole, 4));
    // Three clockwise turns put the top-right quadrant at the top left.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(T::near(T::quadrantsOf(minusOne)[i], T::quadrantsOf(three)[i], 4)) << i;
    EXPECT_TRUE(T::near(T::quadrantsOf(three)[0], T::quadrantColours[1], 16));
    EXPECT_TRUE(T::near(T::quadrantsOf(four)[0], T::quadrantColours[0], 16));
}

TEST_F(ImageResizeServiceTest, TransparentPictureComesOutOnWhite)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha and JPEG stores no alpha, so merely dropping that
    // channel would give a black picture.
    image.fill(Qt::transparent);
    const QString path = T::save(image, input(QStringLiteral("clear.png")), "png");
    const QImage result(service().resize(path, 32, 32, QRectF(0, 0, 1, 1), 0));
    ASSERT_EQ(result.size(), QSize(32, 32));
    EXPECT_TRUE(T::near(T::averageColour(result, result.rect()), Qt::white, 3));
}

TEST_F(ImageResizeServiceTest, RefusesSizesAndMissingInputsWithoutLeavingFiles)
{
    const QString path = T::save(T::quadrants(QSize(40, 30)), input(QStringLiteral("q.png")), "png");
    for (qint64 side : {qint64(0), qint64(-5), qint64(5000)}) {
        // The input is readable here, so the size alone causes the failure. Each bad value is
        // tried as width and as height.
        EXPECT_EQ(failure(path, side, 100), ProcessingError::Kind::invalidImageDimensions);
        EXPECT_EQ(failure(path, 100, side), ProcessingError::Kind::invalidImageDimensions);
    }
    // From here the size is valid and the file is at fault: first it is gone, then it is text
    // under a picture's name.
    QFile::remove(path);
    EXPECT_EQ(failure(path, 100, 100), ProcessingError::Kind::unreadableFile);
    const QString text = input(QStringLiteral("note.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_EQ(failure(text, 100, 100), ProcessingError::Kind::unreadableFile);
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ImageResizeServiceTest, AWriteThatFailsKeepsTheSystemsReasonBelowItsText)
{
    const QString path = T::save(T::quadrants(QSize(40, 30)), input(QStringLiteral("q.png")), "png");
    // A folder so deep that no file name fits inside it.
    QString deep = outDir();
    // Each step adds a slash and at most 200 letters, keeping single folder names moderate while
    // the whole path grows to within about 20 characters of PATH_MAX. The exported name,
    // "resized-" plus 36 characters plus ".jpg", is 48 long and cannot fit.
    while (deep.size() < PATH_MAX - 20)
        deep += QLatin1Char('/') + QString(std::min(200, int(PATH_MAX - 20 - deep.size())), QLatin1Char('d'));
    try {
        ImageResizeService(FileExportService(deep)).resize(path, 20, 20, QRectF(0, 0, 1, 1), 0);
        ADD_FAILURE() << "written";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
        // The kind is what callers branch on; the detail must still begin with the system's own
        // text for the error number.
        EXPECT_TRUE(error.detail().startsWith(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))))
            << error.detail().toStdString();
    }
}
