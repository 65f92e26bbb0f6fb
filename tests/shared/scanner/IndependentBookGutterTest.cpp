/*
 * Checks the gutter detector stage by stage on images and rasters drawn in code, so the expected
 * numbers can be worked out by hand. The stages feed each other: a grey raster gives a transverse
 * response, the response gives fold proposals, and a fold plus an outline gives a pair of pages,
 * which acceptance rules then judge. Later tests run detect over a whole picture and refine a fold
 * that is already known. Outlines and quads use fractions of the picture from 0 to 1 with y
 * pointing down, while fold centres are raster columns. The tests share helpers but no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include "QuadTestSupport.h"
#include "shared/scanner/IndependentBookGutter.h"

namespace {

namespace Gutter = IndependentBookGutter;
using Gutter::Polygon;

// Evaluates the function once per pixel, row by row, so pixel (x, y) is stored at y * width + x.
// The tests index the response vectors the same way, for example 30 * 200 + x for row 30 of a
// raster 200 wide. Values run from 0 for black to 1 for white.
Gutter::Gray grayOf(int width, int height, const std::function<float(int, int)> &value)
{
    Gutter::Gray gray;
    gray.width = width;
    gray.height = height;
    gray.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            gray.pixels[size_t(y) * size_t(width) + size_t(x)] = value(x, y);
    }
    return gray;
}

// White paper with a soft dark valley down column `column`: the shadow of a fold.
Gutter::Gray foldShadow(int width, int height, int column)
{
    // The valley is 0.4 at its centre and climbs 0.06 per column, so 5 columns away it is 0.7 and
    // from 10 columns on it is capped at plain white.
    return grayOf(width, height, [column](int x, int) { return std::min(1.0F, 0.4F + 0.06F * std::abs(x - column)); });
}

Polygon independentBookGutterRing(std::initializer_list<QPointF> points)
{
    return Polygon(points);
}

// A book's outline whose top edge dips by `topDip` and bottom edge rises by `bottomRise` at x 0.5.
Polygon notchedOutline(double topDip, double bottomRise)
{
    // The points run clockwise from the top left corner, and the third and eighth carry the dents.
    // A depth of 0 leaves that point on the straight edge, so notchedOutline(0.03, 0) is dented at
    // the top only.
    return independentBookGutterRing({{0.2, 0.2}, {0.45, 0.2}, {0.5, 0.2 + topDip}, {0.55, 0.2}, {0.8, 0.2}, {0.8, 0.8},
        {0.55, 0.8}, {0.5, 0.8 - bottomRise}, {0.45, 0.8}, {0.2, 0.8}});
}

// The shape is given in fractions and scaled by the size here, so one outline can be drawn at
// several resolutions. No pen is used because a stroke would widen the shape beyond the outline
// the tests compare against.
QImage filledImage(const QSize &size, const QColor &ground, const Polygon &shape, const QColor &fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF pixels;
    for (const QPointF &p : shape)
        pixels << QPointF(p.x() * size.width(), p.y() * size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(pixels);
    return image;
}

Gutter::Fold verticalFold(double x, const Gutter::Gray &gray)
{
    return {static_cast<float>(x * (gray.width - 1)), 0, 0, 0};
}

} // namespace

TEST(IndependentBookGutterTest, GrayRasterSizes)
{
    // The longer side is limited to 640 and the other is scaled and rounded down: 3000x2000 gives
    // 426.67, hence 426. Smaller pictures keep their size, but no side falls below 4, so 2000x5
    // gives 4 instead of 1.
    const struct
    {
        QSize image;
        QSize raster;
    } cases[] = {{{1, 1}, {4, 4}}, {{3000, 2000}, {640, 426}}, {{4032, 3024}, {640, 480}}, {{1000, 10}, {640, 6}},
        {{500, 300}, {500, 300}}, {{2000, 5}, {640, 4}}};
    for (const auto &c : cases) {
        QImage image(c.image, QImage::Format_RGB32);
        image.fill(Qt::white);
        const std::optional<Gutter::Gray> gray = Gutter::Gray::make(image);
        ASSERT_TRUE(gray);
        EXPECT_EQ(QSize(gray->width, gray->height), c.raster) << c.image.width() << "x" << c.image.height();
        EXPECT_FLOAT_EQ(gray->pixels.front(), 1.0F);
    }
    EXPECT_FALSE(Gutter::Gray::make(QImage()));
}

TEST(IndependentBookGutterTest, ContourImageBlursFiveByFive)
{
    // The assertion covers the borders too, so the blur must not darken pixels whose 5x5 block
    // reaches outside the raster.
    const QImage white = grayOf(20, 12, [](int, int) { return 1.0F; }).contourImage();
    for (int y = 0; y < white.height(); ++y) {
        for (int x = 0; x < white.width(); ++x)
            ASSERT_EQ(qGray(white.pixel(x, y)), 255);
    }
    // One white pixel spread over 25 gives 0.04, which is 10.2 of 255 and is stored as 10. The dot
    // is far enough from each border for its whole block to fit.
    const QImage dot = grayOf(20, 12, [](int x, int y) { return x == 10 && y == 6 ? 1.0F : 0.0F; }).contourImage();
    for (int y = 0; y < dot.height(); ++y) {
        for (int x = 0; x < dot.width(); ++x) {
            const bool inBlock = std::abs(x - 10) <= 2 && std::abs(y - 6) <= 2;
            EXPECT_EQ(qGray(dot.pixel(x, y)), inBlock ? 10 : 0) << x << "," << y;
        }
    }
}

TEST(IndependentBookGutterTest, ContoursOfLightRegions)
{
    QImage plain(400, 300, QImage::Format_RGB32);
    plain.fill(QColor(60, 60, 60));
    EXPECT_TRUE(Gutter::contours(plain).empty());

    // A light region in the upper part of the picture comes back with y pointing down.
    const Polygon upper = independentBookGutterRing({{0.1, 0.05}, {0.9, 0.05}, {0.9, 0.45}, {0.1, 0.45}});
    // The region covers 0.8 by 0.4, so its area is 0.32. Flipped vertically it would lie between y
    // 0.55 and 0.95, which the check on each point would catch.
    const std::vector<Polygon> found = Gutter::contours(filledImage(QSize(400, 300), Qt::black, upper, Qt::white));
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(Gutter::polygonArea(found.front()), 0.32, 0.01);
    for (const QPointF &p : found.front())
        EXPECT_LT(p.y(), 0.5);

    // An outline of more than 64 points is dropped, but the outlines nested in it are still
    // found: a many-pointed star holding a dark disc holding a light square.
    QImage nested(600, 600, QImage::Format_RGB32);
    nested.fill(Qt::black);
    QPainter painter(&nested);
    painter.setPen(Qt::NoPen);
    QPolygonF star;
    // Alternating radii of 295 and 255 give 40 spikes and 80 corners, above the limit of 64. The
    // inner radius still leaves a white ring around the disc of radius 240, and the square's
    // corners, about 212 from the centre, stay inside that disc, so the three outlines are nested
    // without touching.
    for (int i = 0; i < 80; ++i) {
        const double angle = i * M_PI / 40;
        const double radius = i % 2 == 0 ? 295 : 255;
        star << QPointF(300 + radius * std::cos(angle), 300 + radius * std::sin(angle));
    }
    painter.setBrush(Qt::white);
    painter.drawPolygon(star);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(300, 300), 240, 240);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(150, 150, 300, 300));
    painter.end();
    const std::vector<Polygon> outlines = Gutter::contours(nested);
    bool foundSquare = false;
    for (const Polygon &outline : outlines) {
        EXPECT_LE(outline.size(), 64U);
        EXPECT_GE(Gutter::polygonArea(outline), 0.12);
        // The square's side is 300 of 600 pixels, so its area is 0.5 * 0.5 = 0.25. The disc covers
        // about 0.50 and cannot be mistaken for it.
        foundSquare = foundSquare || std::abs(Gutter::polygonArea(outline) - 0.25) < 0.01;
    }
    EXPECT_TRUE(foundSquare);
}

TEST(IndependentBookGutterTest, PolygonGeometry)
{
    EXPECT_EQ(Gutter::polygonArea({}), 0);
    EXPECT_EQ(Gutter::polygonArea(independentBookGutterRing({{0, 0}, {1, 1}})), 0);
    const Polygon square = independentBookGutterRing({{0.2, 0.2}, {0.6, 0.2}, {0.6, 0.6}, {0.2, 0.6}});
    // Area must not depend on the direction in which the points run; a signed sum would turn
    // negative for one of the two.
    const Polygon reversed(square.rbegin(), square.rend());
    EXPECT_NEAR(Gutter::polygonArea(square), 0.16, 1e-12);
    EXPECT_NEAR(Gutter::polygonArea(reversed), 0.16, 1e-12);

    const DocumentQuad window = rectangle(0.1, 0.1, 0.7, 0.7);
    // Swapping the top right and bottom left corners reverses the direction of the clip window,
    // and clipping has to give the same area either way.
    const DocumentQuad windowOtherWay {window.topLeft, window.bottomLeft, window.bottomRight, window.topRight};
    // The three cases are wholly inside, wholly outside and partly overlapping. The last shares
    // only 0.4 to 0.7 on both axes with the window, which gives 0.3 * 0.3 = 0.09.
    const struct
    {
        Polygon polygon;
        double area;
    } clips[] = {{square, 0.16}, {independentBookGutterRing({{0.8, 0.8}, {0.9, 0.8}, {0.9, 0.9}}), 0},
        {independentBookGutterRing({{0.4, 0.4}, {0.9, 0.4}, {0.9, 0.9}, {0.4, 0.9}}), 0.09}};
    for (const auto &c : clips) {
        EXPECT_NEAR(Gutter::intersectionArea(c.polygon, window), c.area, 1e-12);
        EXPECT_NEAR(Gutter::intersectionArea(c.polygon, windowOtherWay), c.area, 1e-12);
    }

    // A segment of zero length is treated as a point, so the result is the plain distance, 0.5
    // from a 3-4-5 triangle. The third case lies beyond the end of its segment and is measured to
    // the end (1, 0), not to the extended line.
    EXPECT_NEAR(Gutter::segmentDistance({0.3, 0.4}, {0, 0}, {0, 0}), 0.5, 1e-12);
    EXPECT_NEAR(Gutter::segmentDistance({0.5, 0.2}, {0, 0}, {1, 0}), 0.2, 1e-12);
    EXPECT_NEAR(Gutter::segmentDistance({1.3, 0.4}, {0, 0}, {1, 0}), 0.5, 1e-12);

    // A level line yields no crossings although it cuts the square, and neither does a ring of two
    // points.
    EXPECT_TRUE(Gutter::foldCrossings(square, {0.1, 0.4}, {0.9, 0.4}, 0).empty());
    EXPECT_TRUE(Gutter::foldCrossings(independentBookGutterRing({{0, 0}, {1, 1}}), {0.4, 0}, {0.4, 1}, 0).empty());
    // The last argument shifts the line sideways: 0.3 + 0.1 puts the crossings at x 0.4. They come
    // back from top to bottom, 0.2 before 0.6.
    const std::vector<QPointF> crossings = Gutter::foldCrossings(square, {0.3, 0}, {0.3, 1}, 0.1);
    ASSERT_EQ(crossings.size(), 2U);
    EXPECT_NEAR(crossings[0].x(), 0.4, 1e-12);
    EXPECT_NEAR(crossings[0].y(), 0.2, 1e-12);
    EXPECT_NEAR(crossings[1].y(), 0.6, 1e-12);
}

TEST(IndependentBookGutterTest, TransverseResponse)
{
    const Gutter::Gray uniform = grayOf(200, 60, [](int, int) { return 0.5F; });
    const std::vector<float> flat = Gutter::transverseResponse(uniform);
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](float v) { return v == 0; }));
    EXPECT_TRUE(Gutter::foldProposals(flat, 200, 60).empty());

    // A one-pixel black line: the three-column centre of the finest scale holds it.
    const Gutter::Gray line = grayOf(200, 60, [](int x, int) { return x == 100 ? 0.0F : 1.0F; });
    // At columns 99 to 101 the three-column centre contains the black column and averages 2/3,
    // which is 1/3 darker than the white on either side.
    const std::vector<float> lineResponse = Gutter::transverseResponse(line);
    for (const int x : {99, 100, 101})
        EXPECT_NEAR(lineResponse[size_t(30 * 200 + x)], 1.0F / 3, 1e-6) << x;
    EXPECT_LT(lineResponse[size_t(30 * 200 + 103)], 1.0F / 3);
    const std::vector<Gutter::Fold> folds = Gutter::foldProposals(lineResponse, 200, 60);
    ASSERT_FALSE(folds.empty());
    EXPECT_NEAR(folds.front().center, 100, 1);
    // The response of 1/3 is clipped to 0.14 in the score, so strong lines tie. Coverage is 1
    // because the line runs the full height.
    EXPECT_FLOAT_EQ(folds.front().score, 0.14F);
    EXPECT_FLOAT_EQ(folds.front().coverage, 1);

    // A black left half and a white right half: the step term of the widest scale.
    const Gutter::Gray step = grayOf(200, 60, [](int x, int) { return x < 100 ? 0.0F : 1.0F; });
    const std::vector<float> stepResponse = Gutter::transverseResponse(step);
    // The edge lies between columns 99 and 100, and the plateau reaches eight columns to each side
    // of it. One column further out, at 91 and 108, the response must already drop.
    for (int x = 92; x <= 107; ++x)
        EXPECT_NEAR(stepResponse[size_t(10 * 200 + x)], 0.45F, 1e-6) << x;
    EXPECT_LT(stepResponse[size_t(10 * 200 + 91)], 0.45F);
    EXPECT_LT(stepResponse[size_t(10 * 200 + 108)], 0.45F);
}

TEST(IndependentBookGutterTest, FoldProposalsPickDistinctLines)
{
    const Gutter::Gray two = grayOf(400, 120, [](int x, int) { return x == 190 || x == 210 ? 0.0F : 1.0F; });
    const std::vector<Gutter::Fold> folds = Gutter::foldProposals(Gutter::transverseResponse(two), 400, 120);
    ASSERT_GE(folds.size(), 2U);
    // Both lines have the same strength, so the order of the proposals is not fixed and the
    // centres are sorted before comparing.
    const float first = std::min(folds[0].center, folds[1].center);
    const float second = std::max(folds[0].center, folds[1].center);
    // Lines within two columns of a black line all reach the clipped score; the first of
    // them in generation order wins.
    EXPECT_NEAR(first, 190, 2);
    EXPECT_NEAR(second, 210, 2);

    // Many lines: never more than two folds in one tenth of the width, sixteen in all.
    const Gutter::Gray many = grayOf(400, 120, [](int x, int) { return x % 6 == 0 ? 0.0F : 1.0F; });
    // About 67 lines compete here, six or seven in each tenth of the width. Two per tenth would
    // still allow 20 folds, so the limit of sixteen is a separate rule.
    const std::vector<Gutter::Fold> crowded = Gutter::foldProposals(Gutter::transverseResponse(many), 400, 120);
    EXPECT_LE(crowded.size(), 16U);
    std::array<int, 10> bins {};
    for (const Gutter::Fold &fold : crowded)
        ++bins[size_t(std::clamp(int(fold.center / 400 * 10), 0, 9))];
    EXPECT_LE(*std::max_element(bins.begin(), bins.end()), 2 + 1); // refinement may move a fold by two columns
}

TEST(IndependentBookGutterTest, PairFromARectangleAndItsFold)
{
    const Gutter::Gray gray = foldShadow(401, 301, 200);
    const std::vector<float> response = Gutter::transverseResponse(gray);
    const Polygon outline = independentBookGutterRing({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
    // The fold cuts the rectangle at x 0.5 and both pages share that edge. The outline has no
    // dent, so the notch depth is 0, yet the pair is still acceptable by default.
    const std::optional<Gutter::Pair> pair = Gutter::constructPair(
        verticalFold(0.5, gray), outline, Gutter::rectangleSource, gray.width, gray.height, response, gray);
    ASSERT_TRUE(pair);
    expectQuadNear(pair->left, rectangle(0.2, 0.2, 0.5, 0.8), 1e-9);
    expectQuadNear(pair->right, rectangle(0.5, 0.2, 0.8, 0.8), 1e-9);
    EXPECT_EQ(pair->notchDepth, 0);
    EXPECT_FALSE(pair->hasNotchedEndpoints);
    EXPECT_TRUE(pair->isSparsePaper);
    EXPECT_TRUE(Gutter::isAcceptableByDefault(*pair));
    EXPECT_EQ(pair->source, Gutter::rectangleSource);

    // Print on the paper, or dark paper, is no sparse paper.
    const Gutter::Gray printed = grayOf(401, 301, [&gray](int x, int y) {
        return x > 100 && x < 180 && (y / 3) % 4 == 0 && (x / 2) % 2 == 0 ? 0.1F : gray.at(x, y);
    });
    EXPECT_FALSE(Gutter::sparsePaperEvidence(pair->left, pair->right, pair->fold, printed));
    // Scaling by 0.6 keeps the shape of the fold but lowers the paper itself to 0.6, so brightness
    // alone decides this case.
    const Gutter::Gray dark = grayOf(401, 301, [&gray](int x, int y) { return gray.at(x, y) * 0.6F; });
    EXPECT_FALSE(Gutter::sparsePaperEvidence(pair->left, pair->right, pair->fold, dark));
}

TEST(IndependentBookGutterTest, PairRefusals)
{
    const struct
    {
        const char *name;
        Polygon outline;
        double foldX;
    } cases[] = {
        {"touches three borders", independentBookGutterRing({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.8}, {0.0, 0.8}}), 0.5},
        {"fold misses the outline", independentBookGutterRing({{0.6, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.6, 0.8}}), 0.5},
        {"too short a fold", independentBookGutterRing({{0.2, 0.4}, {0.8, 0.4}, {0.8, 0.6}, {0.2, 0.6}}), 0.5},
        {"pages too unequal", independentBookGutterRing({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}}), 0.272},
    };
    // The shadow is drawn at each case's own fold, so the line is well supported and the outline
    // is what differs. In the last case the fold at 0.272 leaves pages 0.072 and 0.528 wide.
    for (const auto &c : cases) {
        const Gutter::Gray gray = foldShadow(401, 301, int(std::lround(c.foldX * 400)));
        const std::vector<float> response = Gutter::transverseResponse(gray);
        EXPECT_FALSE(Gutter::constructPair(
            verticalFold(c.foldX, gray), c.outline, Gutter::imageContourSource, 401, 301, response, gray))
            << c.name;
    }
}

TEST(IndependentBookGutterTest, NotchDepthAndNotchedEnds)
{
    const Gutter::Gray gray = foldShadow(401, 301, 200);
    const std::vector<float> response = Gutter::transverseResponse(gray);
    const std::optional<Gutter::Pair> pair = Gutter::constructPair(verticalFold(0.5, gray), notchedOutline(0.03, 0.02),
        Gutter::segmentationMaskSource, gray.width, gray.height, response, gray);
    ASSERT_TRUE(pair);
    // The depth is that of the shallower dent: 0.03 at the top and 0.02 at the bottom give 0.02.
    EXPECT_NEAR(pair->notchDepth, 0.02, 1e-9);
    EXPECT_TRUE(pair->hasNotchedEndpoints);
    // The dented vertices lie on the fold and belong to neither page.
    EXPECT_NEAR(pair->left.topRight.y(), 0.23, 1e-9);
    EXPECT_NEAR(pair->left.topLeft.x(), 0.2, 1e-9);

    const Polygon notched = notchedOutline(0.03, 0.02);
    const Gutter::NotchEvidence both = Gutter::localNotchEvidence(notched, {0.5, 0.23}, {0.5, 0.78}, 301);
    EXPECT_TRUE(both.top);
    EXPECT_TRUE(both.bottom);
    const Gutter::NotchEvidence topOnly
        = Gutter::localNotchEvidence(notchedOutline(0.03, 0), {0.5, 0.23}, {0.5, 0.8}, 301);
    EXPECT_TRUE(topOnly.top);
    EXPECT_FALSE(topOnly.bottom);
    // A shifted line that leaves the outline spoils both ends.
    const Polygon narrow
        = independentBookGutterRing({{0.48, 0.2}, {0.5, 0.23}, {0.8, 0.2}, {0.8, 0.8}, {0.5, 0.78}, {0.48, 0.8}});
    // This outline starts only 0.02 to the left of the fold, so a line moved further that way has
    // nothing to cross.
    const Gutter::NotchEvidence none = Gutter::localNotchEvidence(narrow, {0.5, 0.23}, {0.5, 0.78}, 301);
    EXPECT_FALSE(none.top);
    EXPECT_FALSE(none.bottom);
    // The same dents count with 301 as the last argument but not with 8, where a dip of 0.03
    // amounts to only 0.24.
    EXPECT_FALSE(Gutter::hasLocalNotches(notched, {0.5, 0.23}, {0.5, 0.78}, 8));
}

TEST(IndependentBookGutterTest, DetectionDiagnosticsAndAcceptance)
{
    // By the scaling checked in GrayRasterSizes, 13 rows shrink to 8 and 15 rows to 9, so the two
    // pictures fall on either side of the size limit. A picture that is analysed without a find
    // reports no error, just an empty best.
    QImage thin(1000, 13, QImage::Format_RGB32);
    thin.fill(Qt::white);
    EXPECT_EQ(
        Gutter::detect(thin, {}, {}).diagnostics.at(QStringLiteral("error")), QStringLiteral("smallOrInvalidImage"));
    QImage analysed(1000, 15, QImage::Format_RGB32);
    analysed.fill(Qt::white);
    const Gutter::Result plain = Gutter::detect(analysed, {}, {});
    EXPECT_TRUE(plain.diagnostics.empty());
    EXPECT_FALSE(plain.best);

    // A light, blank book with a notched outline and a shadowed fold on a dark desk.
    const Polygon book = notchedOutline(0.04, 0.04);
    QImage image = filledImage(QSize(800, 600), QColor(40, 40, 45), book, QColor(245, 245, 240));
    {
        QPainter painter(&image);
        QLinearGradient shade(QPointF(390, 0), QPointF(410, 0));
        shade.setColorAt(0, QColor(245, 245, 240));
        shade.setColorAt(0.5, QColor(170, 170, 170));
        shade.setColorAt(1, QColor(245, 245, 240));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        // The shading runs from y 150 to 450, while the paper at the fold runs from 144 to 456. It
        // therefore stays on the paper and leaves the dents in the outline as they were.
        painter.drawRect(QRectF(390, 0.2 * 600 + 30, 20, 0.6 * 600 - 60));
    }
    // With no observations or rectangles passed in, the outline can come only from the picture
    // itself, as the source check confirms.
    const Gutter::Result found = Gutter::detect(image, {}, {});
    ASSERT_TRUE(found.best);
    EXPECT_EQ(found.best->source, Gutter::imageContourSource);
    EXPECT_NEAR(found.best->left.topRight.x(), 0.5, 0.02);
    EXPECT_NEAR(found.best->left.topRight.y(), 0.24, 0.02);
    EXPECT_NEAR(found.best->right.bottomRight.x(), 0.8, 0.02);
    // A caller's own acceptance function decides in the end: when it refuses each pair, best stays
    // empty for the same picture.
    EXPECT_FALSE(Gutter::detect(image, {}, {}, [](const Gutter::Pair &) { return false; }).best);

    // A segmentation mask of the same book: its pair is taken in the first pass.
    VisionRectangleObservation observation;
    // The mask is half the picture's size, which does not matter because outlines are compared in
    // fractions. It wins over the image contour that the previous call settled on.
    observation.globalSegmentationMask = filledImage(QSize(400, 300), Qt::black, book, Qt::white);
    const Gutter::Result fromMask = Gutter::detect(image, {observation}, {});
    ASSERT_TRUE(fromMask.best);
    EXPECT_EQ(fromMask.best->source, Gutter::segmentationMaskSource);
}

TEST(IndependentBookGutterTest, SpreadAndMissingLeafMatching)
{
    const DocumentQuad spread = rectangle(0.1, 0.2, 0.9, 0.8);
    const DocumentQuad left = rectangle(0.1, 0.2, 0.5, 0.8);
    const DocumentQuad right = rectangle(0.5, 0.2, 0.9, 0.8);
    EXPECT_TRUE(Gutter::matchesSpread(spread, left, right));
    // The lower right corner is pulled in to (0.2, 0.5), so this page no longer fills the left
    // half of the spread. The next case has two proper rectangles, but they cover only a quarter
    // of the spread and leave a gap between them.
    const DocumentQuad bent {{0.1, 0.2}, {0.5, 0.2}, {0.2, 0.5}, {0.1, 0.8}};
    EXPECT_FALSE(Gutter::matchesSpread(spread, bent, right));
    EXPECT_FALSE(Gutter::matchesSpread(spread, rectangle(0.1, 0.2, 0.2, 0.8), rectangle(0.8, 0.2, 0.9, 0.8)));

    // The pair is filled in by hand so that each condition can be switched separately. The
    // reference must match one of its two pages; the whole spread does not count as a page.
    Gutter::Pair pair;
    pair.left = left;
    pair.right = right;
    pair.source = Gutter::segmentationMaskSource;
    pair.isSparsePaper = true;
    EXPECT_TRUE(Gutter::acceptsMissingLeaf(left, pair));
    EXPECT_TRUE(Gutter::acceptsMissingLeaf(right, pair));
    EXPECT_FALSE(Gutter::acceptsMissingLeaf(spread, pair));
    for (const QString &source : {Gutter::imageContourSource, Gutter::rectangleSource}) {
        Gutter::Pair other = pair;
        other.source = source;
        EXPECT_FALSE(Gutter::acceptsMissingLeaf(left, other));
    }
    // Without sparse paper a notch depth of 0.03 is not enough on its own; the notched ends must
    // be present as well.
    Gutter::Pair plain = pair;
    plain.isSparsePaper = false;
    plain.notchDepth = 0.03;
    EXPECT_FALSE(Gutter::acceptsMissingLeaf(left, plain));
    plain.hasNotchedEndpoints = true;
    EXPECT_TRUE(Gutter::acceptsMissingLeaf(left, plain));
    // A right page under 0.45 of the left: the reference is not a page of this pair.
    Gutter::Pair lopsided = pair;
    // The right page is now 0.1 wide against 0.4, a ratio of 0.25.
    lopsided.right = rectangle(0.5, 0.2, 0.6, 0.8);
    EXPECT_FALSE(Gutter::acceptsMissingLeaf(left, lopsided));
}

TEST(IndependentBookGutterTest, RefineMovesAnEndOntoThePaper)
{
    const Polygon book = notchedOutline(0.04, 0);
    const QImage image = filledImage(QSize(800, 600), QColor(30, 30, 30), book, QColor(245, 245, 245));
    const DocumentQuad spread = rectangle(0.2, 0.2, 0.8, 0.8);
    // The top end at y 0.2 lies on the dark desk inside the dent, and the paper starts at 0.24.
    // The bottom edge has no dent, so that end must come back exactly unchanged.
    const std::optional<Gutter::FoldEnds> refined = Gutter::refineExistingFold(image, spread, {0.5, 0.2}, {0.5, 0.8});
    ASSERT_TRUE(refined);
    EXPECT_NEAR(refined->top.x(), 0.5, 0.005);
    EXPECT_NEAR(refined->top.y(), 0.24, 0.01);
    EXPECT_EQ(refined->bottom.y(), 0.8);
    // Ends already on the paper need nothing.
    EXPECT_FALSE(Gutter::refineExistingFold(image, spread, {0.5, 0.3}, {0.5, 0.7}));
    // A fold shorter than 0.22 is left alone.
    EXPECT_FALSE(Gutter::refineExistingFold(image, spread, {0.5, 0.2}, {0.5, 0.41}));
}
