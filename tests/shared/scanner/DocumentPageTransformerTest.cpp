/*
 * Paints small pictures in memory, sends them through the transformer and measures the pixels that
 * come back. Some helpers paint input whose geometry is known, others read a result: the centre of
 * dark pixels or the mean brightness of an area. The tests compare these readings with the numbers
 * used for painting. Positions are compared as fractions of width and height, because the
 * straightened page may have another pixel size than the page that was painted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include "core/localization/AppLocalization.h"
#include "shared/scanner/DocumentPageTransformer.h"

namespace {

// A flat page: white, with five black square marks whose centres are at these fractions.
const QPointF marks[] = {{0.15, 0.12}, {0.85, 0.12}, {0.85, 0.88}, {0.15, 0.88}, {0.5, 0.5}};

// The side of a mark is taken from the width on both axes, so marks stay square on a tall page. At
// 600 x 800 the side is 36 pixels and the first mark is centred at (90, 96).
QImage flatPage(const QSize &size)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const double side = size.width() * 0.06;
    for (const QPointF &m : marks)
        painter.fillRect(
            QRectF(m.x() * size.width() - side / 2, m.y() * size.height() - side / 2, side, side), Qt::black);
    return page;
}

// Centre of the dark pixels within a window around the expected place, in fractions.
QPointF darkCentre(const QImage &image, const QPointF &expected)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The window reaches a tenth of the image to either side. Two marks lie at least 0.35 of the
    // width apart, so a window holds no part of a neighbouring mark.
    const int rx = image.width() / 10, ry = image.height() / 10;
    const int cx = static_cast<int>(expected.x() * image.width()), cy = static_cast<int>(expected.y() * image.height());
    double sx = 0, sy = 0, n = 0;
    for (int y = std::max(0, cy - ry); y < std::min(image.height(), cy + ry); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = std::max(0, cx - rx); x < std::min(image.width(), cx + rx); ++x) {
            if (line[x] < 100) {
                // Half a pixel is added because pixel x covers x to x + 1. A mark on columns 72 to
                // 107 averages 89.5, which becomes 90, exactly 0.15 of 600.
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    }
    // Without a dark pixel the sums cannot be divided. The point (-1, -1) lies outside the image,
    // so the comparison with a mark fails instead of passing by chance.
    return n > 0 ? QPointF(sx / n / image.width(), sy / n / image.height()) : QPointF(-1, -1);
}

// Mean brightness from 0 (black) to 1 (white). The area must lie within the image and must not be
// empty, since the rows are read without a bounds check and the sum is divided by the area.
double meanLevel(const QImage &image, const QRect &area)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    // QRect's bottom and right are the last pixels inside it, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += grey.constScanLine(y)[x];
    return sum / (area.width() * area.height()) / 255;
}

QImage documentPageTransformerFilled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const DocumentPageTransformer transformer;

} // namespace

TEST(DocumentPageTransformerTest, MaximumDimensionScalesTheResult)
{
    // The longer side sets the factor: 2400 / 4000 = 0.6, and 3000 x 0.6 = 1800.
    const std::optional<QImage> reduced = transformer.transform(
        documentPageTransformerFilled(QSize(4000, 3000), Qt::gray), DocumentQuad::fullImage(), 2400);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->size(), QSize(2400, 1800));

    const QImage small = documentPageTransformerFilled(QSize(400, 300), Qt::gray);
    // A missing, zero or negative maximum means no limit, and one above the image's longer side
    // must not enlarge it.
    for (const std::optional<double> maximum :
        {std::optional<double>(), std::optional<double>(0), std::optional<double>(-5), std::optional<double>(5000)}) {
        const std::optional<QImage> own = transformer.transform(small, DocumentQuad::fullImage(), maximum);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->size(), QSize(400, 300));
    }
}

// An empty image, four equal corners and a corner that is not a number give no result. Finite
// corners outside the image are different: they still give an image, but of limited size.
TEST(DocumentPageTransformerTest, UnusableInputGivesNothing)
{
    const QImage image = documentPageTransformerFilled(QSize(400, 300), Qt::gray);
    const QPointF p(0.4, 0.4);
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(transformer.transform(QImage(), DocumentQuad::fullImage(), std::nullopt));
    EXPECT_FALSE(transformer.transform(image, {p, p, p, p}, std::nullopt));
    EXPECT_FALSE(transformer.transform(image, {{notANumber, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt));
    // Far outside the image: bounded by the image's diagonal (500 pixels).
    const std::optional<QImage> far
        = transformer.transform(image, {{-900, -900}, {900, -900}, {900, 900}, {-900, 900}}, std::nullopt);
    ASSERT_TRUE(far);
    EXPECT_LE(std::max(far->width(), far->height()), 500);
}

TEST(DocumentPageTransformerTest, StraightensAPhotographedPage)
{
    const QImage page = flatPage(QSize(600, 800));
    // The page turned about 10 degrees, shrunk and nudged at each corner, on a grey table.
    const QPolygonF target {QPointF(320, 90), QPointF(835, 185), QPointF(728, 872), QPointF(198, 778)};
    QImage photo = documentPageTransformerFilled(QSize(1100, 1000), QColor(90, 100, 110));
    {
        // The block ends the painter before the photo is read. The page is drawn through a
        // perspective mapping, the reverse of what the transformer has to do.
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QTransform toPhoto;
        ASSERT_TRUE(QTransform::quadToQuad(
            QPolygonF({QPointF(0, 0), QPointF(600, 0), QPointF(600, 800), QPointF(0, 800)}), target, toPhoto));
        painter.setTransform(toPhoto);
        painter.drawImage(0, 0, page);
    }
    // The outline is handed over in fractions of the photo: the corner (320, 90) becomes about
    // (0.291, 0.09).
    const auto normalized
        = [&photo](const QPointF &p) { return QPointF(p.x() / photo.width(), p.y() / photo.height()); };
    const DocumentQuad quad {
        normalized(target[0]), normalized(target[1]), normalized(target[2]), normalized(target[3])};

    const std::optional<QImage> straight = transformer.transform(photo, quad, std::nullopt);
    ASSERT_TRUE(straight);
    // The output's pixel size is left open and just its shape is checked, within 3 %. In the photo
    // the top edge is about 524 pixels long and the left edge about 699, again close to 0.75.
    EXPECT_NEAR(double(straight->width()) / straight->height(), 600.0 / 800, 0.03 * 600 / 800);
    // The crop covers exactly the page, so the fractions used for painting the marks hold in the
    // result too. The outer marks reveal wrong corners, the middle one a wrong perspective.
    for (const QPointF &mark : marks) {
        const QPointF found = darkCentre(*straight, mark);
        EXPECT_NEAR(found.x(), mark.x(), 0.01) << mark.x() << "," << mark.y();
        EXPECT_NEAR(found.y(), mark.y(), 0.01) << mark.x() << "," << mark.y();
    }
}

TEST(DocumentPageTransformerTest, ShadowRemovalFlattensUnevenLight)
{
    // Paper lit from the left: 40 % darker on the right, with a line of dark text.
    QImage photo(600, 400, QImage::Format_RGB32);
    for (int x = 0; x < photo.width(); ++x) {
        // Falls evenly from 250 in the first column to 150 in the last.
        const int level = static_cast<int>(std::lround(250 * (1 - 0.4 * x / (photo.width() - 1))));
        for (int y = 0; y < photo.height(); ++y)
            photo.setPixel(x, y, qRgb(level, level, level));
    }
    // The temporary painter ends with this statement, before the photo is read again.
    QPainter(&photo).fillRect(QRect(100, 190, 400, 6), QColor(20, 20, 20));
    // Makes sure the input is uneven to begin with: about 243 against 157 of 255, a difference of
    // 0.34. Otherwise the check for flatness below would prove nothing.
    ASSERT_GT(meanLevel(photo, QRect(20, 20, 40, 40)) - meanLevel(photo, QRect(540, 20, 40, 40)), 0.3);

    const QImage flat = transformer.applyFilter(DocumentFilterMode::shadowRemoval, photo);
    ASSERT_EQ(flat.size(), photo.size());
    double lightest = 0, darkest = 1;
    // Patches of 40 pixels from x = 20 to x = 579, in one row above the text and one below it, so
    // that the dark line does not count as shadow.
    for (int x = 20; x + 40 <= 580; x += 40) {
        for (const int y : {20, 340}) {
            const double level = meanLevel(flat, QRect(x, y, 40, 40));
            lightest = std::max(lightest, level);
            darkest = std::min(darkest, level);
        }
    }
    EXPECT_LT(lightest - darkest, 0.04);
    // The inner four of the text's six rows, away from its softened edges. Flattening the light
    // must not wash out the writing.
    EXPECT_LT(meanLevel(flat, QRect(300, 191, 20, 4)), 0.4);
}

// The three values fit 3.5 % of the shorter side, held between 18 and 120: 200 gives 7 and is
// raised, 1000 gives 35, and 4000 gives 140 and is cut.
TEST(DocumentPageTransformerTest, ShadowRemovalRadius)
{
    EXPECT_DOUBLE_EQ(DocumentPageTransformer::shadowRemovalRadius(QSize(300, 200)), 18);
    EXPECT_DOUBLE_EQ(DocumentPageTransformer::shadowRemovalRadius(QSize(1000, 2000)), 35);
    EXPECT_DOUBLE_EQ(DocumentPageTransformer::shadowRemovalRadius(QSize(5000, 4000)), 120);
}

TEST(DocumentPageTransformerTest, FiltersKeepTheSizeAndChangeTheLook)
{
    QImage photo(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(60 + x, 90 + y, 140));

    // Equal cache keys mean shared pixel data: the original filter hands the photo back without
    // copying it.
    EXPECT_EQ(transformer.applyFilter(DocumentFilterMode::original, photo).cacheKey(), photo.cacheKey());
    for (const DocumentFilterMode mode : DocumentFilterModes::allCases) {
        SCOPED_TRACE(DocumentFilterModes::rawValue(mode).toStdString());
        const QImage result = transformer.applyFilter(mode, photo);
        EXPECT_EQ(result.size(), photo.size());
        // The photo has (120, 130, 140) here, three different channels, so equal channels in the
        // result come from the filter.
        const QRgb centre = result.pixel(60, 40);
        const bool grey = qRed(centre) == qGreen(centre) && qGreen(centre) == qBlue(centre);
        // A smooth photo flattens to plain white under the shadow removal.
        if (mode != DocumentFilterMode::shadowRemoval) {
            EXPECT_EQ(grey, mode == DocumentFilterMode::blackAndWhite || mode == DocumentFilterMode::grayscale);
        }
        if (mode == DocumentFilterMode::brighten) {
            // At least 0.08 of the full range, about 20 of 255 levels, brighter on average.
            EXPECT_GT(meanLevel(result, photo.rect()), meanLevel(photo, photo.rect()) + 0.08);
        }
    }
    EXPECT_TRUE(transformer.applyFilter(DocumentFilterMode::enhanced, QImage()).isNull());
}

TEST(DocumentPageTransformerTest, QuarterTurns)
{
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    // The turn has to carry this ratio over. The sizes below are in pixels and do not depend on
    // it.
    image.setDevicePixelRatio(2);

    const QImage once = transformer.rotateClockwise(image);
    EXPECT_EQ(once.size(), QSize(200, 300));
    EXPECT_EQ(once.devicePixelRatio(), 2);
    // The top-left pixel moves to the top-right corner.
    EXPECT_EQ(once.pixel(199, 0), image.pixel(0, 0));
    // One turn is already in the image, so three more complete the circle.
    const QImage four = transformer.rotateClockwise(transformer.rotateClockwise(transformer.rotateClockwise(once)));
    // Converted first so that the comparison rests on the pixels, even if turning changed the
    // format.
    EXPECT_EQ(four.convertToFormat(QImage::Format_RGB32), image);
}

TEST(DocumentFilterModeTest, RawValuesTitlesAndSymbols)
{
    // Stops the test on another count, since the loop below indexes six entries. The names also
    // fix the order of the list.
    ASSERT_EQ(DocumentFilterModes::allCases.size(), 6U);
    const char *raw[] = {"shadowRemoval", "original", "brighten", "enhanced", "blackAndWhite", "grayscale"};
    for (size_t i = 0; i < 6; ++i) {
        const DocumentFilterMode mode = DocumentFilterModes::allCases[i];
        EXPECT_EQ(DocumentFilterModes::rawValue(mode), QLatin1String(raw[i]));
        EXPECT_EQ(DocumentFilterModes::fromRawValue(QLatin1String(raw[i])), mode);
        EXPECT_FALSE(DocumentFilterModes::systemImage(mode).isEmpty());
    }
    EXPECT_FALSE(DocumentFilterModes::fromRawValue(QStringLiteral("Original")));
    const QString title = DocumentFilterModes::title(DocumentFilterMode::blackAndWhite);
    EXPECT_EQ(title, AppLocalization::string(QStringLiteral("scan.filter.blackAndWhite")));
    // A failed lookup that hands back its key would satisfy the comparison above, so the title
    // must also differ from the key.
    EXPECT_NE(title, QStringLiteral("scan.filter.blackAndWhite"));
}
