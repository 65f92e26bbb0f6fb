/*
 * Renders annotation layers onto small synthetic pictures and checks single pixels whose expected
 * place and colour follow from the layer's fractions of the picture size. Most tests call the
 * static renderImage, which takes an image and a list of layers and returns a new image, so no
 * files are involved. The last test goes through render instead: it writes input files to a
 * temporary folder, lets the service decode and export them, and reads the results back.
 * Checkerboard inputs make averaging visible, because an untouched pixel is pure black or white
 * while an averaged one is mid grey.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/annotation/ImageAnnotationService.h"
#include "support/JpegMarkers.h"

namespace {

using Layer = AnnotationLayer;
using AnnotationService = ImageAnnotationService;

// Uses the premultiplied format, as the other inputs given to renderImage here do. QImage equality
// also compares formats, so whole-image comparisons need both sides in the same one.
QImage imageAnnotationServiceFilled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// One-pixel black and white squares.
QImage checkerboard(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Pixel (0, 0) is black and (1, 0) white. A block with as many black as white pixels averages
    // 127.5, which is why the mosaic checks look for values near 128.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
    return image;
}

TEST(ImageAnnotationService, SizesFollowThePicture)
{
    // The expected sizes fit a 45th of the shorter side with a floor of 16: 3000 / 45 = 66.667,
    // while 600 / 45 = 13.3 is raised to 16.
    EXPECT_DOUBLE_EQ(AnnotationService::mosaicBlockSize({900, 600}), 16);
    EXPECT_NEAR(AnnotationService::mosaicBlockSize({4500, 3000}), 66.667, 0.001);
    // Requests of 1 and 8 come back as the limits 1.2 and 5; a request of 3 lies between them and
    // is unchanged.
    EXPECT_DOUBLE_EQ(AnnotationService::magnifierZoom(1), 1.2);
    EXPECT_DOUBLE_EQ(AnnotationService::magnifierZoom(8), 5);
    EXPECT_DOUBLE_EQ(AnnotationService::magnifierZoom(3), 3);
    // The 1400-pixel picture gives sizes in proportion (1400 / 140 = 10 and 1400 / 35 = 40). At
    // 400 the same quotients would be 2.9 and 11.4, so the smaller picture shows the minimums 5
    // and 24.
    EXPECT_DOUBLE_EQ(Layer::arrowWidth(1400), 10);
    EXPECT_DOUBLE_EQ(Layer::arrowHeadLength(1400), 40);
    EXPECT_DOUBLE_EQ(Layer::arrowWidth(400), 5);
    EXPECT_DOUBLE_EQ(Layer::arrowHeadLength(400), 24);
}

TEST(ImageAnnotationService, ArrowsAreDrawnAtTheirWidthWithBarbsOfTheirLength)
{
    struct Case
    {
        int width;
        int shaft;
        double barb;
    };
    for (const Case c : {Case {1400, 10, 40}, Case {400, 5, 24}}) {
        SCOPED_TRACE(c.width);
        const QImage white = imageAnnotationServiceFilled({c.width, 300}, Qt::white);
        // A horizontal arrow from a fifth to four fifths of the width, at mid-height.
        const QImage drawn
            = AnnotationService::renderImage(white, {Layer::Arrow {{0.2, 0.5}, {0.8, 0.5}, Qt::black, 1}});
        // The shaft's thickness: the column's total coverage, antialiased edges included.
        double coverage = 0;
        // Summing fractions makes the result independent of how the shaft straddles pixel rows.
        // The middle column is far from the head: at width 400 it is x = 200, while the barbs
        // start near x = 299.
        for (int y = 0; y < 300; ++y)
            coverage += (255 - drawn.pixelColor(c.width / 2, y).red()) / 255.0;
        EXPECT_NEAR(coverage, c.shaft, 0.3);
        // The upper barb ends L cos 30 left of the tip and L sin 30 above it.
        const QPointF tip(0.8 * c.width, 150);
        // For width 1400 the tip is (1120, 150), and a 40-pixel barb ends 34.6 left and 20 above
        // it, near (1085, 130).
        const QPoint barbEnd((tip - QPointF(c.barb * std::cos(M_PI / 6), c.barb * std::sin(M_PI / 6))).toPoint());
        // Samples slightly back towards the tip, so the point lies on the stroke and not on its
        // very end.
        EXPECT_LT(drawn.pixelColor(barbEnd + QPoint(2, 1)).red(), 128);
        // Eight pixels further along the same line must be nearly white, which catches a barb that
        // is too long. Eight is more than half of the 10-pixel stroke, so a cap of half the width
        // would not reach it.
        const QPoint beyond(
            (tip - QPointF((c.barb + 8) * std::cos(M_PI / 6), (c.barb + 8) * std::sin(M_PI / 6))).toPoint());
        EXPECT_GT(drawn.pixelColor(beyond).red(), 200);
    }
}

TEST(ImageAnnotationService, MosaicCellsAverageTheirPixelsInsideThePictureOnly)
{
    const QImage board = checkerboard({900, 600});
    // Across the right edge: pixelated inside, nothing drawn outside.
    const QImage drawn = AnnotationService::renderImage(board, {Layer::Mosaic {QRectF(0.5, 0.5, 0.8, 0.3)}});
    // The area covers x from 450 to 1170 and y from 300 to 480, cut off at the picture's edge at
    // 900. The last point, (899, 479), is the final pixel inside both limits.
    for (const QPoint p : {QPoint(500, 320), QPoint(700, 400), QPoint(899, 479)}) {
        const QColor c = drawn.pixelColor(p);
        EXPECT_NEAR(c.red(), 128, 12) << p.x() << "," << p.y();
    }
    // Cells of the 16-pixel block: equal within one, the checkerboard left outside.
    EXPECT_EQ(drawn.pixel(451, 301), drawn.pixel(460, 310));
    // Column 449 and row 481 lie just outside the area, so these pixels must match the input
    // exactly.
    EXPECT_EQ(drawn.pixel(449, 301), board.pixel(449, 301));
    EXPECT_EQ(drawn.pixel(500, 481), board.pixel(500, 481));

    // Wholly outside: nothing changes.
    EXPECT_EQ(AnnotationService::renderImage(board, {Layer::Mosaic {QRectF(1.2, 0.1, 0.3, 0.3)}}),
        AnnotationService::renderImage(board, {}));

    // Smaller than a block: one cell, the mean of the whole area.
    QImage halves = imageAnnotationServiceFilled({900, 600}, Qt::black);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is rendered.
    QPainter(&halves).fillRect(450, 0, 450, 600, Qt::white);
    // The area is 20 x 10 pixels from (440, 300), with ten black columns and ten white ones, so
    // its mean is 127.5. The two pixels compared next come from opposite halves and would differ
    // if the area were split there.
    const QImage one
        = AnnotationService::renderImage(halves, {Layer::Mosaic {QRectF(440.0 / 900, 0.5, 20.0 / 900, 10.0 / 600)}});
    EXPECT_EQ(one.pixel(441, 301), one.pixel(458, 308));
    EXPECT_NEAR(one.pixelColor(441, 301).red(), 128, 8);
}

TEST(ImageAnnotationService, TurnedMosaicKeepsUprightCellsInATurnedOutline)
{
    const QImage board = checkerboard({900, 600});
    const Layer square = Layer::Mosaic {QRectF(0.4, 0.4, 200.0 / 900, 200.0 / 600)};
    const Layer turned = Layer::transformed(square, {{0, 0}, 1, M_PI / 4});
    const QImage drawn = AnnotationService::renderImage(board, {turned});
    // The square spans 200 pixels around (460, 340). Turned by 45 degrees it reaches 141 pixels
    // along the axes but 100 along the diagonals. The point at (-95, -95) is 134 pixels out on a
    // diagonal, hence outside; the one 130 pixels straight up is inside.
    const QPointF centre = square.pixelBounds({900, 600}).center();
    // The corner of the upright square lies outside the turned one: untouched.
    const QPoint corner = (centre + QPointF(-95, -95)).toPoint();
    EXPECT_EQ(drawn.pixel(corner), board.pixel(corner));
    // On the turned square's axis, beyond the upright square's edge: pixelated.
    const QPoint tip = (centre + QPointF(0, -130)).toPoint();
    EXPECT_NEAR(drawn.pixelColor(tip).red(), 128, 12);
    // Cells are aligned with the picture: a row of equal pixels along x inside a cell.
    const QPoint inside = centre.toPoint();
    int same = 0;
    // The scan reaches 20 pixels to each side, enough to hold the whole 16-pixel cell around the
    // centre wherever that cell begins. An upright cell therefore gives at least 16 matches.
    for (int dx = -20; dx <= 20; ++dx)
        same += drawn.pixel(inside + QPoint(dx, 0)) == drawn.pixel(inside) ? 1 : 0;
    EXPECT_GE(same, 16);
}

TEST(ImageAnnotationService, MagnifierShowsTheLayersBelowIt)
{
    const QImage board = checkerboard({900, 600});
    // Layers are drawn in list order, so the mosaic has to come before the magnifier to appear in
    // it. It spans x from 270 to 630 and y from 180 to 420, well beyond the loupe's 60-pixel
    // radius.
    const QList<Layer> layers {
        Layer::Mosaic {QRectF(0.3, 0.3, 0.4, 0.4)},
        Layer::Magnifier {{0.5, 0.5}, 0.1, 3, Qt::red},
    };
    const QImage drawn = AnnotationService::renderImage(board, layers);
    // Inside the loupe: enlarged mosaic cells, not the checkerboard.
    const QPoint centre(450, 300);
    for (const QPoint offset : {QPoint(0, 0), QPoint(10, 5), QPoint(-12, 8), QPoint(5, -15)}) {
        const QColor c = drawn.pixelColor(centre + offset);
        EXPECT_NEAR(c.red(), 128, 20) << offset.x() << "," << offset.y();
    }
    // The white outer ring at radius 60 (0.1 of 600).
    EXPECT_GT(drawn.pixelColor(centre + QPoint(60, 0)).red(), 230);
}

TEST(ImageAnnotationService, OnePointHighlightAndEmptyTextLeaveThePicture)
{
    const QImage photo
        = ImageTestSupport::photoLike({200, 150}, 5).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A single point, or none, gives no line to draw, so the output must equal the input pixel for
    // pixel.
    EXPECT_EQ(AnnotationService::renderImage(photo, {Layer::Highlight {{{0.5, 0.5}}, Qt::yellow, 1}}), photo);
    EXPECT_EQ(AnnotationService::renderImage(photo, {Layer::Highlight {{}, Qt::yellow, 1}}), photo);
}

// Keeps exports in a subfolder of their own, so counting its entries is not disturbed by the input
// pictures saved beside it. The temporary folder goes with the fixture.
class ImageAnnotationExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    }
    QString outputs() const { return m_dir.filePath(QStringLiteral("out")); }
    AnnotationService service() const { return AnnotationService(FileExportService(outputs())); }
    QTemporaryDir m_dir;
};

TEST_F(ImageAnnotationExport, WritesAnUprightOpaqueJpegWithoutMetadata)
{
    // Stored 160 x 100 turned by orientation 6: exported 100 x 160, upright.
    const QString turned = ImageTestSupport::save(
        ImageTestSupport::quadrants({160, 100}), m_dir.filePath(QStringLiteral("turned.jpg")), "jpeg");
    ImageTestSupport::addCameraExif(turned, 6);
    const QString out = service().render(turned, {});
    EXPECT_TRUE(QFileInfo(out).fileName().contains(QRegularExpression(
        QStringLiteral("^annotated-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$"))));
    const QImage exported(out);
    ASSERT_EQ(exported.size(), QSize(100, 160));
    // Orientation 6 asks for a quarter turn clockwise, which moves the stored lower left quadrant
    // to the upper left. The sampled 30 x 60 area lies inside that 50 x 80 quadrant, and the
    // tolerance allows for JPEG loss.
    EXPECT_TRUE(ImageTestSupport::near(
        ImageTestSupport::averageColour(exported, {10, 10, 30, 60}), ImageTestSupport::quadrantColours[2], 30));
    // In a JPEG file these markers introduce comments, APP1 data such as EXIF, and APP2 data such
    // as colour profiles.
    for (const int marker : {0xFE, 0xE1, 0xE2})
        EXPECT_FALSE(jpegMarkers(out).contains(marker)) << marker;

    QImage clear(80, 60, QImage::Format_ARGB32);
    // JPEG has no alpha channel, so transparent pixels need a background; white is expected. The
    // sampled corner is far from the badge in the middle.
    clear.fill(Qt::transparent);
    const QString png = ImageTestSupport::save(clear, m_dir.filePath(QStringLiteral("clear.png")), "png");
    const QImage white(service().render(png, {Layer::Number {1, {0.5, 0.5}, Qt::red}}));
    EXPECT_TRUE(ImageTestSupport::near(white.pixelColor(2, 2), Qt::white, 4));

    try {
        service().render(m_dir.filePath(QStringLiteral("missing.jpg")), {});
        FAIL();
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile);
    }
    // Two successful exports leave two files, so the failed call must not have left one behind.
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 2);
}

} // namespace
