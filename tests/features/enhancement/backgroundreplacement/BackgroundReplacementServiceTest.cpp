// Cut-outs of pictures made by the test, and compositing them over colours, gradients and pictures,
// through real files.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/backgroundreplacement/BackgroundRemovalService.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementService.h"
#include "platform/image/ImageMetadata.h"

#include "DiscPhoto.h"

namespace {

// Runs the real compositing and cut-out services on pictures painted by the tests, and judges the
// written files by name, size and single pixels. Sources go into one temporary folder and results
// into another, so listing the second shows what a run left behind. The compositing tests draw a
// cut-out with known clear and opaque areas, pass it to compose and load the path that comes back.
// The removal tests start from a disc photo whose subject position is known, or from pictures that
// have to be refused. GoogleTest builds the fixture anew for each test, so the folders start out
// empty.
class BackgroundCompose : public ::testing::Test
{
protected:
    QTemporaryDir files;
    QTemporaryDir exports;
    // Has to stay below exports: members are initialised in the order they are declared, and this
    // one reads exports.path().
    BackgroundReplacementService service {FileExportService(exports.path())};

    // A transparent cut-out with an opaque red square in its middle third.
    QString cutout(const QString &name, QSize size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so nothing is still painting
        // on the image when it is saved. Thirds are rounded down: 1000 x 800 gives an opaque area
        // from x 333 to 665 and y 266 to 531.
        QPainter(&image).fillRect(
            QRect(size.width() / 3, size.height() / 3, size.width() / 3, size.height() / 3), Qt::red);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    static QImage load(const QString &path)
    {
        QImage image(path);
        // A null image is reported but still returned, so the calling test runs on into its own
        // checks.
        EXPECT_FALSE(image.isNull()) << path.toStdString();
        return image;
    }
};

// JPEG keeps colours within a few levels.
bool near(QRgb pixel, QColor expected, int tolerance = 12)
{
    // The limit is inclusive and alpha is not compared: with the default tolerance, white accepts
    // channel values from 243 up.
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
        && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

} // namespace

TEST_F(BackgroundCompose, WhiteShowsWhereTheCutoutIsTransparent)
{
    const QString written
        = service.compose(cutout(QStringLiteral("c.png"), {1000, 800}), BackgroundReplacement::solid(Qt::white));
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith(QStringLiteral("background-replaced-")));
    EXPECT_TRUE(written.endsWith(QStringLiteral(".jpg")));
    const QImage image = load(written);
    EXPECT_EQ(image.size(), QSize(1000, 800));
    // (5, 5) lies outside the red area, which starts at x 333 and y 266, and (500, 400) lies
    // inside it.
    EXPECT_TRUE(near(image.pixel(5, 5), Qt::white));
    EXPECT_TRUE(near(image.pixel(500, 400), Qt::red));
}

TEST_F(BackgroundCompose, GradientRunsFromCornerToCorner)
{
    const QColor start(20, 60, 200);
    const QColor end(240, 200, 30);
    const QImage image = load(
        service.compose(cutout(QStringLiteral("g.png"), {400, 300}), BackgroundReplacement::gradient(start, end)));
    // The red area of a 400 x 300 cut-out starts at (133, 100), so the two extreme corners show
    // pure background.
    EXPECT_TRUE(near(image.pixel(0, 0), start));
    EXPECT_TRUE(near(image.pixel(399, 299), end));
    // Along a row the colour changes too.
    EXPECT_FALSE(near(image.pixel(0, 20), image.pixel(120, 20), 20));
}

TEST_F(BackgroundCompose, PictureCoversTheCanvasCentredAndAMissingOneGivesWhite)
{
    // A wide picture: blue left and right quarters, green in the middle half.
    QImage wide(800, 200, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QPainter(&wide).fillRect(200, 0, 400, 200, Qt::green);
    const QString picture = files.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(picture, "PNG"));
    // Under a tall cut-out (200 x 400) it is scaled to 1600 x 400: only the green middle shows.
    const QImage image
        = load(service.compose(cutout(QStringLiteral("t.png"), {200, 400}), BackgroundReplacement::image(picture)));
    ASSERT_EQ(image.size(), QSize(200, 400));
    // The middle 200 of the 1600 columns are 700 to 899, while the green runs from 400 to 1199, so
    // all four corners are green. A picture squeezed to 200 x 400 would show blue here.
    for (const QPoint point : {QPoint(2, 2), QPoint(197, 397), QPoint(2, 397), QPoint(197, 2)})
        EXPECT_TRUE(near(image.pixel(point), Qt::green)) << point.x() << "," << point.y();

    // The file none.jpg is never created. A missing background must not throw, unlike a broken
    // cut-out.
    const QImage missing = load(service.compose(cutout(QStringLiteral("m.png"), {200, 400}),
        BackgroundReplacement::image(files.filePath(QStringLiteral("none.jpg")))));
    EXPECT_TRUE(near(missing.pixel(2, 2), Qt::white));
}

TEST_F(BackgroundCompose, ACutoutThatIsNoImageFailsAndRunsNeverShareAName)
{
    const QString broken = files.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    try {
        service.compose(broken, BackgroundReplacement::solid(Qt::white));
        // Reached when compose returns normally; without it a run that raises no error would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error, ProcessingError::unreadableFile(broken));
    }
    EXPECT_TRUE(QDir(exports.path()).isEmpty());
    const QString source = cutout(QStringLiteral("twice.png"), {50, 40});
    // Source and colour are the same in both calls, so the paths can differ only through the
    // naming of the exports.
    EXPECT_NE(service.compose(source, BackgroundReplacement::solid(Qt::black)),
        service.compose(source, BackgroundReplacement::solid(Qt::black)));
    // Two files mean that the second run did not overwrite the first and that the failed run added
    // nothing.
    EXPECT_EQ(QDir(exports.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(BackgroundCompose, CutoutKeepsTheSizeAndClearsTheCornersAndAFlatPictureFails)
{
    const QImage photo = discPhoto();
    const QString input = files.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(input, "PNG"));
    const BackgroundRemovalService removal {FileExportService(exports.path())};
    const QString written = removal.removeBackground(input);
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith(QStringLiteral("background-removed-")));
    EXPECT_TRUE(written.endsWith(QStringLiteral(".png")));
    const QImage cut = load(written);
    // An assertion, because the pixel checks below use coordinates of a 240 x 160 picture.
    ASSERT_EQ(cut.size(), photo.size());
    EXPECT_TRUE(cut.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 159), QPoint(239, 159)})
        EXPECT_EQ(qAlpha(cut.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // (120, 80) is the centre of the disc and has to stay fully opaque.
    EXPECT_EQ(qAlpha(cut.pixel(120, 80)), 255);

    QImage flat(64, 48, QImage::Format_RGB32);
    flat.fill(qRgb(90, 100, 110));
    const QString flatPath = files.filePath(QStringLiteral("flat.png"));
    ASSERT_TRUE(flat.save(flatPath, "PNG"));
    // Taken after the first cut-out, which is still in the folder. Hidden entries are listed too,
    // so a leftover with a dot name would also show up as a difference.
    const QStringList before = QDir(exports.path()).entryList(QDir::Files | QDir::Hidden);
    try {
        removal.removeBackground(flatPath);
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::foregroundExtractionFailed);
    }
    EXPECT_EQ(QDir(exports.path()).entryList(QDir::Files | QDir::Hidden), before);
    try {
        removal.removeBackground(files.filePath(QStringLiteral("missing.jpg")));
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        // A file that cannot be read is told apart from a readable picture in which no subject is
        // found.
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile);
    }
}

TEST_F(BackgroundCompose, APhotoStoredTurnedGivesAnUprightCutout)
{
    // Stored landscape; orientation 6 shows it turned a quarter, as a portrait.
    const QString input = files.filePath(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(discPhoto().save(input, "JPEG", 95));
    std::optional<ImageMetadata> metadata = ImageMetadata::read(input);
    ASSERT_TRUE(metadata.has_value());
    // The tag changes only how the picture is to be shown; the stored pixels stay 240 x 160. A
    // cut-out made without regard to it would fail the size check below.
    ASSERT_TRUE(metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")));
    ASSERT_TRUE(metadata->writeTo(input));
    const QImage cut = load(BackgroundRemovalService(FileExportService(exports.path())).removeBackground(input));
    ASSERT_EQ(cut.size(), QSize(160, 240));
    for (const QPoint corner : {QPoint(0, 0), QPoint(159, 0), QPoint(0, 239), QPoint(159, 239)})
        EXPECT_EQ(qAlpha(cut.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // The subject, turned with the picture, is kept.
    EXPECT_GE(qAlpha(cut.pixel(80, 120)), 128);
}
