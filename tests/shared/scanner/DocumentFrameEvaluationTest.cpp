/*
 * Checks how the detector chooses an outline in screen and object mode, where a device often
 * appears as two nested rectangles. It starts with the parts of the score: the reduced pixels that
 * tell how well edges back an outline, and the quality of the border between an outer and an inner
 * quad. The choice itself follows, with nested pairs, single quads and candidates beyond each
 * limit. The last two tests fix the cap on the number of candidates and the tie rule for pairs,
 * both of which are sensitive to order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QPainter>

#include "shared/scanner/DocumentRectangleDetector.h"
#include "QuadTestSupport.h"

namespace {

using Detector = DocumentRectangleDetector;

// With equal sides a share of 0.05 is 50 pixels in both directions, so margins and aspects can be
// read straight from the coordinates.
const QSizeF squareFrame(1000, 1000);

} // namespace

TEST(DocumentFrameEvaluationTest, BoundaryPixelsSizeAndSupport)
{
    const struct
    {
        QSize image;
        // The longer side is reduced to at most 900 and smaller images keep their size. The other
        // side is rounded down: 3000 by 5 is scaled by 0.3, and 1.5 becomes 1; 1000 by 7 gives 6.3
        // and so 6.
        QSize pixels;
    } sizes[] = {
        {{1800, 900}, {900, 450}},
        {{800, 600}, {800, 600}},
        {{3000, 5}, {900, 1}},
        {{1, 500}, {1, 500}},
        {{1000, 7}, {900, 6}},
    };
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.image.width());
        QImage image(c.image, QImage::Format_RGB32);
        image.fill(Qt::white);
        const auto pixels = Detector::BoundaryPixels::make(image);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(QSize(pixels->width, pixels->height), c.pixels);
        // One entry per pixel, with no padding at the row ends.
        EXPECT_EQ(pixels->pixels.size(), size_t(c.pixels.width() * c.pixels.height()));
    }
    EXPECT_FALSE(Detector::BoundaryPixels::make(QImage()));

    // A dark rectangle on white is fully backed by edges; a flat image not at all.
    QImage framed(1200, 900, QImage::Format_RGB32);
    framed.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is read. The rectangle runs from 240 to 960 of 1200 and from 180 to 720 of 900,
    // which is 0.2 to 0.8 both ways.
    QPainter(&framed).fillRect(QRect(240, 180, 720, 540), Qt::black);
    const DocumentQuad outline = rectangle(0.2, 0.2, 0.8, 0.8);
    EXPECT_GT(Detector::BoundaryPixels::make(framed)->support(outline), 0.95);
    QImage flat(1200, 900, QImage::Format_RGB32);
    flat.fill(QColor(90, 90, 90));
    EXPECT_EQ(Detector::BoundaryPixels::make(flat)->support(outline), 0);
}

TEST(DocumentFrameEvaluationTest, BorderQuality)
{
    const DocumentQuad outer = rectangle(0.1, 0.1, 0.9, 0.9);
    const struct
    {
        const char *name;
        DocumentQuad inner;
        // Even margins give three times the area share, 3 * 0.49 / 0.64 = 2.297. The limits are
        // relative to the outer side of 800 pixels: 0.102 leaves 2 pixels, 0.25 %, too near a
        // side; 0.103 leaves 3 pixels, which clears that check but has a mean of 0.00375, below
        // 0.005. At 0.3 the mean is 200 / 800 = 0.25, too wide.
        std::optional<double> expected;
    } cases[] = {
        // Margins of 50 pixels on an 800-pixel side, no spread.
        {"even margins", rectangle(0.15, 0.15, 0.85, 0.85), 3 * (0.49 / 0.64)},
        {"corner on a side", rectangle(0.1, 0.15, 0.85, 0.85), std::nullopt},
        {"corner outside", rectangle(0.09, 0.15, 0.85, 0.85), std::nullopt},
        {"within 0.3 % of a side", rectangle(0.102, 0.15, 0.85, 0.85), std::nullopt},
        {"mean margin below 0.005", rectangle(0.103, 0.103, 0.897, 0.897), std::nullopt},
        {"mean margin above 0.2", rectangle(0.3, 0.3, 0.7, 0.7), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> quality = Detector::borderQuality(outer, c.inner, squareFrame);
        ASSERT_EQ(quality.has_value(), c.expected.has_value());
        if (quality) {
            EXPECT_NEAR(*quality, *c.expected, 1e-9);
        }
    }
    // Uneven margins lower the quality.
    EXPECT_LT(*Detector::borderQuality(outer, rectangle(0.12, 0.15, 0.85, 0.87), squareFrame),
        3 * (rectangle(0.12, 0.15, 0.85, 0.87).areaRatio() / outer.areaRatio()));
}

TEST(DocumentFrameEvaluationTest, EvaluateFrameCandidates)
{
    const DocumentQuad outer = rectangle(0.1, 0.1, 0.9, 0.9);
    const DocumentQuad inner = rectangle(0.15, 0.15, 0.85, 0.85);
    // Both are the same size with centres 0.25 left and right of the middle, so their scores tie
    // and the position decides.
    const DocumentQuad left = rectangle(0.125, 0.25, 0.375, 0.75);
    const DocumentQuad right = rectangle(0.625, 0.25, 0.875, 0.75);
    const struct
    {
        const char *name;
        std::vector<DocumentQuad> candidates;
        // Screen mode answers with the inner quad of a pair, object mode with the outer one. If no
        // pair forms, both modes give the best single quad.
        std::optional<DocumentQuad> screen;
        // Each refused pair breaks one rule. Area: 0.16 / 0.64 = 0.25, below 0.52. Aspect: 0.5 /
        // 0.76 = 0.66, below 0.7, though its area share of 0.59 would do. Centres: 0.05 apart in x
        // and in y, so about 0.071. The outer quad then wins alone in both modes.
        std::optional<DocumentQuad> object;
    } cases[] = {
        {"nested pair", {outer, inner}, inner, outer},
        {"nested pair, inner listed first", {inner, outer}, inner, outer},
        {"single", {rectangle(0.2, 0.2, 0.8, 0.8)}, rectangle(0.2, 0.2, 0.8, 0.8), rectangle(0.2, 0.2, 0.8, 0.8)},
        {"area ratio below 0.52", {outer, rectangle(0.3, 0.3, 0.7, 0.7)}, outer, outer},
        {"aspect ratio below 0.7", {outer, rectangle(0.25, 0.12, 0.75, 0.88)}, outer, outer},
        {"centres 0.07 apart", {outer, rectangle(0.22, 0.22, 0.88, 0.88)}, outer, outer},
        {"equal scores: smaller centre x", {right, left}, left, left},
        {"more than 94 %", {rectangle(0.02, 0.02, 0.995, 0.995)}, std::nullopt, std::nullopt},
        {"less than 5.5 %", {rectangle(0.4, 0.4, 0.63, 0.63)}, std::nullopt, std::nullopt},
        {"aspect above 3.6", {rectangle(0.05, 0.4, 0.95, 0.64)}, std::nullopt, std::nullopt},
        {"three borders", {rectangle(0.01, 0.01, 0.99, 0.7)}, std::nullopt, std::nullopt},
        {"none", {}, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The image is null, so no edges can support a candidate and geometry alone decides.
        EXPECT_EQ(Detector::evaluateFrameCandidates(c.candidates, squareFrame, ScanMode::screen, QImage()), c.screen);
        EXPECT_EQ(Detector::evaluateFrameCandidates(c.candidates, squareFrame, ScanMode::object, QImage()), c.object);
    }
}

TEST(DocumentFrameEvaluationTest, OnlyTheFirstSixteenTakePart)
{
    // Sixteen equal rectangles around the middle, then a smaller central one that would score best.
    std::vector<DocumentQuad> candidates;
    for (int i = 0; i < 16; ++i) {
        // Neighbours on the circle are about 0.117 apart, far too much to count as duplicates, so
        // all sixteen remain.
        const double angle = 2 * M_PI * i / 16;
        const QPointF c(0.5 + 0.3 * std::cos(angle), 0.5 + 0.3 * std::sin(angle));
        candidates.push_back(rectangle(c.x() - 0.15, c.y() - 0.17, c.x() + 0.15, c.y() + 0.17));
    }
    // Its area of 0.09 is below the 0.102 of the others, so it comes last by size as well as by
    // position in the list.
    const DocumentQuad central = rectangle(0.35, 0.35, 0.65, 0.65);
    std::vector<DocumentQuad> fifteen(candidates.begin(), candidates.begin() + 15);
    fifteen.push_back(central);
    // Here it is the sixteenth and still takes part; its central position outweighs the smaller
    // area.
    EXPECT_EQ(Detector::evaluateFrameCandidates(fifteen, squareFrame, ScanMode::object, QImage()), central);
    candidates.push_back(central);
    const auto chosen = Detector::evaluateFrameCandidates(candidates, squareFrame, ScanMode::object, QImage());
    ASSERT_TRUE(chosen);
    // Now it is the seventeenth. It would still score best, so any other answer shows that it was
    // left out.
    EXPECT_NE(*chosen, central);
}

TEST(DocumentFrameEvaluationTest, PairsOfNearlyEqualQualityPutTheLargerInnerFirst)
{
    // Two framed squares with the same inner share and even margins; the second is off centre
    // by 0.12 and larger by just enough to make up for it, less a hair (quality lower by
    // 5.4e-7), and its inner square is the larger one.
    const auto framed = [](double centreY, double side) {
        return std::pair {rectangle(0.5 - side / 2, centreY - side / 2, 0.5 + side / 2, centreY + side / 2),
            rectangle(0.5 - 0.45 * side, centreY - 0.45 * side, 0.5 + 0.45 * side, centreY + 0.45 * side)};
    };
    const auto [centredOuter, centredInner] = framed(0.5, 0.4);
    // The score takes 1.8 times the area less 0.65 times the centre distance. The extra 0.65 *
    // 0.12 / 1.8 of area cancels the distance, and the 1e-6 taken off leaves the pair lower by 0.3
    // * 1.8 * 1e-6.
    const auto [lowerOuter, lowerInner] = framed(0.62, std::sqrt(0.16 + 0.65 * 0.12 / 1.8 - 1e-6));
    const double centred
        = 0.3 * 1.8 * centredOuter.areaRatio() + *Detector::borderQuality(centredOuter, centredInner, squareFrame);
    const double lower = 0.3 * (1.8 * lowerOuter.areaRatio() - 0.65 * 0.12)
        + *Detector::borderQuality(lowerOuter, lowerInner, squareFrame);
    // Makes sure the premise holds after rounding: the lower pair really is worse, but by less
    // than 1e-6. Otherwise the loop below would prove nothing about ties.
    ASSERT_LT(lower, centred);
    ASSERT_GT(lower, centred - 1e-6);
    // Both orders are tried, so the answer can't come from the place in the list.
    for (const auto &candidates : {std::vector {centredOuter, centredInner, lowerOuter, lowerInner},
             std::vector {lowerInner, lowerOuter, centredInner, centredOuter}}) {
        const auto found = Detector::evaluateFrameCandidates(candidates, squareFrame, ScanMode::screen, QImage());
        ASSERT_TRUE(found);
        // The top left corner is enough to tell the pairs apart: about (0.297, 0.417) here against
        // (0.32, 0.32) for the centred inner square.
        EXPECT_TRUE(std::abs(found->topLeft.x() - lowerInner.topLeft.x()) < 1e-12
            && std::abs(found->topLeft.y() - lowerInner.topLeft.y()) < 1e-12);
    }
}
