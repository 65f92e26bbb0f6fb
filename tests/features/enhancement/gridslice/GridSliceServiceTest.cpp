/*
 * Runs the tile cutter on pictures written to a temporary folder and judges it by the JPEG files
 * it leaves in a separate output folder. Each test saves an input, calls slice with columns, rows
 * and the crop switch, and decodes the returned paths, which come back in row order. Refusals
 * arrive as ProcessingError, and the tests check that a refused or broken run leaves none of its
 * own tiles behind. Inputs and outputs are kept apart, so a listing of the output folder shows
 * only what was written there as output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/gridslice/GridSliceService.h"
#include "platform/image/ImageFormats.h"
#include "support/JpegMarkers.h"

namespace {

using Kind = ProcessingError::Kind;

// Every test gets a fresh folder, with inputs at its top and tiles in "out", and both go when the
// fixture is destroyed.
class GridSliceServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
        // Has to run before a test touches pictures, since one of them writes HEIC through
        // QImageWriter and then has it sliced.
        ImageFormats::ensureRegistered();
    }
    QString outputs() const { return m_dir.filePath(QStringLiteral("out")); }
    QString input(const QString &name) const { return m_dir.filePath(name); }
    // Builds a new service on each call, so no state passes between runs. The fault hook is empty
    // by default; when given, it receives a running number and makes the write fail by returning
    // true.
    GridSliceService service(GridSliceService::WriteFault fault = {}) const
    {
        return GridSliceService(FileExportService(outputs()), std::move(fault));
    }
    // The file name holds size and format but not the colour, so a second call with the same size
    // and format overwrites the first picture.
    QString plain(const QSize &size, const QColor &colour = QColor(90, 120, 160), const char *format = "png")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return ImageTestSupport::save(image,
            input(QStringLiteral("plain-%1x%2.%3").arg(size.width()).arg(size.height()).arg(QLatin1String(format))),
            format);
    }
    // An empty result means the slice went through, so a comparison with a kind fails cleanly when
    // a refusal does not come. Other exception types are not caught here.
    std::optional<Kind> failure(const QString &path, int columns, int rows, bool crop = false)
    {
        try {
            service().slice(path, columns, rows, crop);
        } catch (const ProcessingError &error) {
            return error.kind();
        }
        return std::nullopt;
    }

    QTemporaryDir m_dir;
};

TEST_F(GridSliceServiceTest, TilesAreWholePixelCellsOfThePicture)
{
    struct Case
    {
        QSize picture;
        int columns;
        int rows;
        bool crop;
        QSize tile;
    };
    // Tile sides are whole-number quotients and the remainder is dropped: 1000 / 3 gives 333 with
    // one pixel left over, 5 / 3 gives 1 with two left over. With the crop, 1200 x 800 first
    // becomes 800 x 800 and then 400 x 400 per tile.
    const Case cases[] = {
        {{1000, 1000}, 3, 3, false, {333, 333}},
        {{1200, 800}, 2, 2, true, {400, 400}},
        {{5, 3}, 3, 1, false, {1, 3}},
        {{640, 480}, 4, 4, false, {160, 120}},
        {{900, 900}, 3, 2, false, {300, 450}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture.width() << "x" << c.picture.height() << " " << c.columns << "x"
                                          << c.rows << (c.crop ? " crop" : ""));
        const QStringList tiles = service().slice(plain(c.picture), c.columns, c.rows, c.crop);
        ASSERT_EQ(tiles.size(), c.columns * c.rows);
        for (const QString &tile : tiles) {
            const QImage decoded(tile);
            EXPECT_EQ(decoded.size(), c.tile) << tile.toStdString();
        }
        for (const QString &tile : tiles)
            QFile::remove(tile);
    }
}

TEST_F(GridSliceServiceTest, RefusedGridsAndTooSmallPicturesWriteNothing)
{
    const QString picture = plain({60, 40});
    struct Case
    {
        QString path;
        int columns;
        int rows;
        Kind kind;
    };
    // A grid that is not offered is refused whatever the picture: 60 x 40 could well be cut 5 x 5
    // into 12 x 8 tiles. A valid grid is refused for its dimensions when a tile side would be
    // zero, as in 2 / 3 columns, or in 3 / 4 rows even though 10 / 4 columns would work.
    const Case cases[] = {
        {picture, 5, 5, Kind::unreadableFile},
        {picture, 1, 3, Kind::unreadableFile},
        {picture, 0, 0, Kind::unreadableFile},
        {picture, -3, -3, Kind::unreadableFile},
        {plain({2, 10}), 3, 1, Kind::invalidImageDimensions},
        {plain({10, 3}), 4, 4, Kind::invalidImageDimensions},
        {input(QStringLiteral("missing.jpg")), 3, 3, Kind::unreadableFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << "x" << c.rows << " " << c.path.toStdString());
        EXPECT_EQ(failure(c.path, c.columns, c.rows), c.kind);
    }
    // The pictures made for the table lie outside this folder, so a single entry would be a tile
    // from a refused run.
    EXPECT_TRUE(ImageTestSupport::entriesIn(outputs()).isEmpty());
}

TEST_F(GridSliceServiceTest, SixteenTilesAreNamedInOrderWithUpperCaseIdentifiers)
{
    // Each cell a different grey, so the order of the files shows the order of the cells.
    QImage picture(400, 400, QImage::Format_RGB32);
    QPainter painter(&picture);
    // k % 4 is the column and k / 4 the row: k = 6 paints the cell at (200, 100) in grey 90.
    for (int k = 0; k < 16; ++k)
        painter.fillRect((k % 4) * 100, (k / 4) * 100, 100, 100, QColor(k * 15, k * 15, k * 15));
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QStringList tiles
        = service().slice(ImageTestSupport::save(picture, input(QStringLiteral("cells.png")), "png"), 4, 4, false);
    ASSERT_EQ(tiles.size(), 16);
    // Two digits with a leading zero keep the files in cell order when sorted by name, so 02 comes
    // before 10.
    const QRegularExpression name(
        QStringLiteral("^grid-(\\d\\d)-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$"));
    QSet<QString> identifiers;
    for (int i = 0; i < 16; ++i) {
        const QString file = QFileInfo(tiles.at(i)).fileName();
        const QRegularExpressionMatch match = name.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        EXPECT_EQ(match.captured(1).toInt(), i + 1);
        // The prefix "grid-01-" is 8 characters long and the identifier 36, hyphens included. The
        // set below ends at 16 only if no identifier repeats.
        identifiers.insert(file.mid(8, 36));
        EXPECT_EQ(QFileInfo(tiles.at(i)).path(), outputs());
        const QColor centre = QImage(tiles.at(i)).pixelColor(50, 50);
        // JPEG may shift a grey slightly. Neighbouring cells differ by 15, so a tolerance of 3
        // cannot mistake one for the next.
        EXPECT_NEAR(centre.red(), i * 15, 3) << file.toStdString();
    }
    EXPECT_EQ(identifiers.size(), 16);
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 16);
}

TEST_F(GridSliceServiceTest, SquareCropIsCentredAndRoundedDown)
{
    EXPECT_EQ(GridSliceService::centredSquare(1200, 800), QRect(200, 0, 800, 800));
    // An odd surplus rounds down: (1201 - 800) / 2 = 200 and (901 - 600) / 2 = 150, which leaves
    // the extra pixel on the right or at the bottom.
    EXPECT_EQ(GridSliceService::centredSquare(1201, 800), QRect(200, 0, 800, 800));
    EXPECT_EQ(GridSliceService::centredSquare(600, 901), QRect(0, 150, 600, 600));
    EXPECT_EQ(GridSliceService::centredSquare(500, 500), QRect(0, 0, 500, 500));

    // Red left of x = 200, green to x = 600, blue beyond: the crop starts at the green band.
    QImage bands(1201, 800, QImage::Format_RGB32);
    QPainter painter(&bands);
    painter.fillRect(0, 0, 200, 800, Qt::red);
    painter.fillRect(200, 0, 400, 800, Qt::green);
    painter.fillRect(600, 0, 601, 800, Qt::blue);
    painter.end();
    const QStringList tiles
        = service().slice(ImageTestSupport::save(bands, input(QStringLiteral("bands.png")), "png"), 2, 1, true);
    ASSERT_EQ(tiles.size(), 2);
    const QImage first(tiles.at(0));
    // The crop covers x from 200 to 999, so the first tile is the green band from 200 to 599 and
    // the second starts at 600 in blue. The probes sit near the outer edges, where a shifted crop
    // would show first.
    EXPECT_EQ(first.size(), QSize(400, 800));
    EXPECT_TRUE(ImageTestSupport::near(first.pixelColor(1, 400), Qt::green, 40))
        << ImageTestSupport::describe(first.pixelColor(1, 400)).toStdString();
    EXPECT_TRUE(ImageTestSupport::near(QImage(tiles.at(1)).pixelColor(398, 400), Qt::blue, 40));
}

TEST_F(GridSliceServiceTest, SquarePictureCropEqualsUncroppedRun)
{
    const QString picture = ImageTestSupport::save(
        ImageTestSupport::photoLike(QSize(300, 300), 4), input(QStringLiteral("square.png")), "png");
    // The crop of a square is the square itself, so both runs encode the same pixels and the
    // decoded tiles must match exactly, even on a picture full of detail.
    const QStringList cropped = service().slice(picture, 3, 3, true);
    const QStringList whole = service().slice(picture, 3, 3, false);
    ASSERT_EQ(cropped.size(), whole.size());
    for (int i = 0; i < cropped.size(); ++i)
        EXPECT_EQ(QImage(cropped.at(i)), QImage(whole.at(i))) << i;
}

TEST_F(GridSliceServiceTest, SidewaysPortraitGivesUprightTiles)
{
    // Stored 160 wide and 100 high with orientation 6: shown 100 wide and 160 high, the stored
    // bottom-left quadrant turned to the top left.
    const QString path = ImageTestSupport::save(
        ImageTestSupport::quadrants(QSize(160, 100)), input(QStringLiteral("turned.jpg")), "jpeg");
    ImageTestSupport::addCameraExif(path, 6);
    const QStringList tiles = service().slice(path, 2, 2, false);
    ASSERT_EQ(tiles.size(), 4);
    const QImage topLeft(tiles.at(0));
    // Half of the upright 100 x 160. Cutting the stored pixels without turning them would give 80
    // x 50.
    EXPECT_EQ(topLeft.size(), QSize(50, 80));
    // Averages an area 10 pixels in from every side of the tile, away from colour bleeding over
    // the quadrant borders.
    const QColor probe = ImageTestSupport::averageColour(topLeft, QRect(10, 10, 30, 60));
    EXPECT_TRUE(ImageTestSupport::near(probe, ImageTestSupport::quadrantColours[2], 30))
        << ImageTestSupport::describe(probe).toStdString();
    for (const QString &tile : tiles) {
        const QList<int> markers = jpegMarkers(tile);
        // An empty list would let the checks below pass without a marker having been read.
        EXPECT_FALSE(markers.isEmpty());
        // In JPEG these are the comment segment, APP1, which carries EXIF, and APP2, which carries
        // colour profiles. The input had camera EXIF, so its data must not travel into the tiles.
        // Orientation left in a tile would also turn it a second time.
        for (const int marker : {0xFE, 0xE1, 0xE2})
            EXPECT_FALSE(markers.contains(marker)) << tile.toStdString() << " marker " << marker;
    }
}

TEST_F(GridSliceServiceTest, ContentDecidesFormatAndTransparencyTurnsWhite)
{
    QImage clear(60, 60, QImage::Format_ARGB32);
    // Transparent pixels hold black colour values and JPEG has no alpha, so dropping the channel
    // without painting on white would give black tiles.
    clear.fill(Qt::transparent);
    const QString png = ImageTestSupport::save(clear, input(QStringLiteral("clear.png")), "png");
    const QStringList white = service().slice(png, 3, 3, false);
    ASSERT_EQ(white.size(), 9);
    EXPECT_TRUE(ImageTestSupport::near(QImage(white.at(4)).pixelColor(10, 10), Qt::white, 4));

    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString heic = input(QStringLiteral("named.jpg"));
    // The explicit format wins over the suffix, so this is HEIC data under a .jpg name. Slicing it
    // works only if the reader goes by content.
    QImageWriter writer(heic, "heic");
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    const QStringList tiles = service().slice(heic, 3, 1, false);
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(QImage(tiles.at(0)).size(), QSize(30, 60));
    EXPECT_TRUE(ImageTestSupport::near(QImage(tiles.at(2)).pixelColor(15, 30), QColor(200, 40, 40), 30));
}

TEST_F(GridSliceServiceTest, FailureMidwayLeavesNoFileOfTheRun)
{
    // A file of an earlier run stays.
    const QString earlier = QDir(outputs()).filePath(QStringLiteral("earlier.jpg"));
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    int reached = 0;
    try {
        // The hook lets the earlier calls pass and fails the one numbered 5, so tiles of this run
        // already written have to be taken back.
        GridSliceService(FileExportService(outputs()), [&reached](int number) {
            reached = number;
            return number == 5;
        }).slice(plain({90, 90}), 3, 3, false);
        FAIL() << "the run succeeded";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), Kind::unableToWrite);
    }
    // The run stops at the failure, as no later number reaches the hook.
    EXPECT_EQ(reached, 5);
    // An exact list checks both sides at once: the run's tiles are gone and the older file was not
    // swept up with them.
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()), QStringList {QStringLiteral("earlier.jpg")});
}

} // namespace
