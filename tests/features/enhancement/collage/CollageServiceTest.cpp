// The collage renderer on pictures made by the test: grids, cell geometry on the four canvases,
// corners, centred crops, upright photos, and the run's refusals and names.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/collage/CollageService.h"

namespace {

// The image starts opaque in one flat colour, so a pixel of another colour in a collage can only
// come from background, corner or blending.
QImage collageServiceFilled(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Thirds in red, green and blue, across (`across`) or down.
QImage thirds(int width, int height, bool across)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // QImage(width, height) leaves its pixels uninitialised, so each band is painted one pixel
    // longer than a third to leave no gap at fractional edges. For a width of 600 red covers 0 to
    // 201, green then paints over from 200, and the surplus of the last band is clipped by the
    // image.
    for (int third = 0; third < 3; ++third) {
        if (across)
            painter.fillRect(QRectF(width * third / 3.0, 0, width / 3.0 + 1, height), colours[third]);
        else
            painter.fillRect(QRectF(0, height * third / 3.0, width, height / 3.0 + 1), colours[third]);
    }
    return image;
}

// Bounds rather than equality, because scaling and JPEG compression both shift a pure green by a
// few steps.
bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

TEST(CollageGeometry, GridsAndCellsOnEveryCanvas)
{
    // Each pair is columns then rows, found at count - 1. Counts between full grids take the next
    // larger one, so five pictures get 3 x 2 and one place stays empty.
    const std::pair<int, int> grids[] = {{1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {3, 3}, {3, 3}, {3, 3}};
    for (int count = 1; count <= 9; ++count)
        EXPECT_EQ(CollageService::grid(count), grids[count - 1]) << count;

    struct Case
    {
        const char *name;
        CollageTemplate canvas;
        double spacing;
        int count;
        int index;
        QRectF cell;
    };
    // A cell is the canvas less margins and gaps, divided by the grid. Two on the 1080 square:
    // (1080 - 3 * 12) / 2 = 522, and the second starts at 12 + 522 + 12 = 546. Index 4 of five on
    // the 1200 x 800 landscape is column 1, row 1, one step of 384 + 12 and 382 + 12 from the
    // first. On the poster the outer margin stays 56 at both spacings, while on the other canvases
    // it equals the spacing.
    const Case cases[] = {
        {"one on the square", CollageTemplate::square, 12, 1, 0, {12, 12, 1056, 1056}},
        {"two on the square, first", CollageTemplate::square, 12, 2, 0, {12, 12, 522, 1056}},
        {"two on the square, second", CollageTemplate::square, 12, 2, 1, {546, 12, 522, 1056}},
        {"five on the landscape", CollageTemplate::landscape, 12, 5, 4, {12 + 396, 12 + 394, 384, 382}},
        {"nine on the poster", CollageTemplate::poster, 12, 9, 0, {56, 56, 944.0 / 3, 1214.0 / 3}},
        {"nine on the poster, wide spacing", CollageTemplate::poster, 40, 9, 4, {56 + 336, 56 + 426, 296, 386}},
        {"nine on the portrait", CollageTemplate::portrait, 40, 9, 0, {40, 40, 640.0 / 3, 1040.0 / 3}},
    };
    for (const Case &given : cases) {
        const QRectF cell
            = CollageService::cell(given.index, given.count, {given.canvas, given.spacing, 14, Qt::white});
        // A third of a canvas has no exact binary value, hence the tolerance.
        EXPECT_NEAR(cell.x(), given.cell.x(), 1e-9) << given.name;
        EXPECT_NEAR(cell.y(), given.cell.y(), 1e-9) << given.name;
        EXPECT_NEAR(cell.width(), given.cell.width(), 1e-9) << given.name;
        EXPECT_NEAR(cell.height(), given.cell.height(), 1e-9) << given.name;
    }
}

TEST(CollageDrawing, CanvasCornersAndCrops)
{
    for (const CollageTemplate canvas : CollageTemplates::allCases())
        EXPECT_EQ(
            CollageService::renderImage({collageServiceFilled(10, 10, Qt::red)}, {canvas, 12, 14, Qt::white}).size(),
            CollageTemplates::canvasSize(canvas).toSize());

    // Five on the landscape canvas: the last cell of the second row is background.
    const std::vector<QImage> five(5, collageServiceFilled(40, 40, Qt::green));
    const QImage landscape = CollageService::renderImage(five, {CollageTemplate::landscape, 12, 14, Qt::magenta});
    // The probe is (600, 597), the middle of the fifth cell. The next one lies a further step of
    // 396 to the right, in the middle of the empty sixth place, and must be the background colour
    // exactly.
    EXPECT_TRUE(isGreen(landscape.pixel(12 + 396 + 192, 12 + 394 + 191)));
    EXPECT_EQ(landscape.pixel(12 + 2 * 396 + 192, 12 + 394 + 191), QColor(Qt::magenta).rgb());

    const std::vector<QImage> one {collageServiceFilled(40, 40, Qt::green)};
    const QImage square = CollageService::renderImage(one, {CollageTemplate::square, 12, 0, Qt::white});
    EXPECT_TRUE(isGreen(square.pixel(12, 12)));
    // A negative corner radius draws the same picture as a radius of zero, pixel for pixel.
    EXPECT_EQ(CollageService::renderImage(one, {CollageTemplate::square, 12, -8, Qt::white}), square);
    const QImage rounded = CollageService::renderImage(one, {CollageTemplate::square, 12, 14, Qt::white});
    // With radius 14 the arc's centre is at (26, 26). The first pixel of the cell lies about 19
    // away from it, well outside the arc, so it is pure background with no blending.
    EXPECT_EQ(rounded.pixel(12, 12), QColor(Qt::white).rgb());
    EXPECT_TRUE(isGreen(rounded.pixel(540, 540)));

    // A panorama in a square cell and a tall picture in a wide cell show their middles.
    const QImage panorama
        = CollageService::renderImage({thirds(600, 100, true)}, {CollageTemplate::square, 12, 0, Qt::white});
    // Covering 1056 x 1056 from 600 x 100 shows a source strip 100 wide, from 250 to 350, inside
    // the green third of 200 to 400. Probes near both ends of the cell would turn red or blue if
    // the crop were off centre or the picture squeezed.
    EXPECT_TRUE(isGreen(panorama.pixel(14, 540)));
    EXPECT_TRUE(isGreen(panorama.pixel(1065, 540)));
    const QImage band
        = CollageService::renderImage({thirds(100, 600, false)}, {CollageTemplate::landscape, 12, 0, Qt::white});
    // The cell is 1176 x 776, so about 66 of the 600 source rows show, from 267 to 333, again
    // within green.
    EXPECT_TRUE(isGreen(band.pixel(600, 14)));
    EXPECT_TRUE(isGreen(band.pixel(600, 785)));
}

TEST(CollageDrawing, OnlyThePartThatShowsIsScaled)
{
    struct Case
    {
        const char *name;
        QSize picture;
        QSizeF cell;
    };
    // Covering a 1056 square from 60000 x 8 takes a scale of 132. The whole picture at that scale
    // would be 7,920,000 pixels wide, some 33 GB, so the crop has to come before the scaling. Only
    // an 8 x 8 piece is then enlarged.
    const Case cases[] = {
        {"a long thin line in a square", {60000, 8}, {1056, 1056}},
        {"a tall thin line in a wide cell", {8, 60000}, {522.5, 300}},
        {"a panorama in a tall cell", {600, 100}, {522, 1056}},
        {"one pixel", {1, 1}, {384, 382}},
        {"the cell's own size", {522, 1056}, {522, 1056}},
    };
    for (const Case &given : cases) {
        SCOPED_TRACE(given.name);
        const QImage fitted = CollageService::coverFit(
            collageServiceFilled(given.picture.width(), given.picture.height(), Qt::green), given.cell);
        // A fractional cell is rounded up, so 522.5 x 300 gives 523 x 300 and no edge of the cell
        // is left uncovered.
        EXPECT_EQ(fitted.size(), QSize(int(std::ceil(given.cell.width())), int(std::ceil(given.cell.height()))));
        EXPECT_TRUE(isGreen(fitted.pixel(fitted.width() / 2, fitted.height() / 2)));
    }
    // A null picture gives a null result instead of a blank one.
    EXPECT_TRUE(CollageService::coverFit(QImage(), {10, 10}).isNull());

    // The line's cell is filled, not left blank.
    const QImage line = CollageService::renderImage({collageServiceFilled(60000, 8, Qt::green)}, {});
    // Fitted inside the cell instead of covering it, the line would be less than one pixel high,
    // and both probes would hit background.
    EXPECT_TRUE(isGreen(line.pixel(540, 540)));
    EXPECT_TRUE(isGreen(line.pixel(540, 40)));
}

class CollageRun : public ::testing::Test
{
protected:
    // Hidden files count too, so a leftover temporary file would also show up as output.
    QStringList written() const { return QDir(outputs.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir inputs;
    QTemporaryDir outputs;
    // Members are initialised in the order of declaration, so the service has to come after the
    // folder whose path it takes.
    CollageService service {FileExportService(outputs.path())};
};

TEST_F(CollageRun, RefusalsNamesAndUprightPhotos)
{
    const QString missing = inputs.filePath(QStringLiteral("missing.png"));
    // Nine is the largest grid, so ten paths are one too many. None of the ten exists, yet the
    // error is noInput and not unreadableFile: the count is judged before a file is read.
    for (const QStringList &paths : {QStringList(), QStringList(10, missing)}) {
        try {
            service.render(paths, {});
            ADD_FAILURE() << paths.size() << " paths passed";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::noInput);
        }
    }
    const QString picture = inputs.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(collageServiceFilled(30, 30, Qt::green).save(picture));
    const QString text = inputs.filePath(QStringLiteral("note.png"));
    QFile note(text);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("no picture");
    note.close();
    try {
        service.render({picture, text, missing}, {});
        ADD_FAILURE() << "a text file passed";
    } catch (const ProcessingError &error) {
        // The error names the first bad path in list order, the text file, and not the missing one
        // behind it. One bad picture refuses the whole run.
        EXPECT_EQ(error, ProcessingError::unreadableFile(text));
    }
    EXPECT_TRUE(written().isEmpty());

    // Stored a quarter turn back, with the turn in its EXIF data.
    QImage marked = collageServiceFilled(60, 40, Qt::white);
    QPainter(&marked).fillRect(0, 0, 30, 20, Qt::red);
    const QString turned = inputs.filePath(QStringLiteral("turned.jpg"));
    QImageWriter writer(turned, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    // The pixels are stored 40 x 60, and the EXIF turn brings them back to 60 x 40 with red at the
    // top left. Read without the turn, red would lie at the bottom left.
    ASSERT_TRUE(writer.write(marked.transformed(QTransform().rotate(-90))));
    // With no spacing and no radius the 3:2 picture fills the 3:2 canvas uncropped at a scale of
    // 20, so red covers x below 600 and y below 400.
    const QString first = service.render({turned}, {CollageTemplate::landscape, 0, 0, Qt::white});
    const QString second = service.render({turned}, {CollageTemplate::landscape, 0, 0, Qt::white});
    // The same input twice must give two files, not one overwritten.
    EXPECT_NE(first, second);
    const QRegularExpression name(QStringLiteral("^collage-[0-9A-F-]{36}\\.jpg$"));
    EXPECT_TRUE(name.match(QFileInfo(first).fileName()).hasMatch());
    const QImage upright(first);
    ASSERT_EQ(upright.size(), QSize(1200, 800));
    EXPECT_GT(qRed(upright.pixel(100, 100)), 200);
    EXPECT_LT(qGreen(upright.pixel(100, 100)), 80);
    EXPECT_GT(qGreen(upright.pixel(1100, 700)), 200);
}

TEST_F(CollageRun, ALongThinPictureFillsItsCell)
{
    const QString line = inputs.filePath(QStringLiteral("line.png"));
    ASSERT_TRUE(collageServiceFilled(60000, 8, Qt::green).save(line));
    // Guards the premise of the test: a file of a few kilobytes can still hold a picture 60000
    // pixels wide.
    ASSERT_LT(QFileInfo(line).size(), 4096);
    const QImage collage(service.render({line, line}, {}));
    ASSERT_EQ(collage.size(), QSize(1080, 1080));
    // The probes are the middles of the left and right halves, one in each of the two cells.
    EXPECT_TRUE(isGreen(collage.pixel(270, 540)));
    EXPECT_TRUE(isGreen(collage.pixel(810, 540)));
}

} // namespace
