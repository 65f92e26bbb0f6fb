/*
 * Checks the geometry of a four-cornered outline, and the names of the scan modes, on plain
 * numbers without an image. Corners are fractions of the image with y growing downwards, stored
 * from the top left by way of the top right and bottom right to the bottom left. Results that can
 * be computed without rounding are compared exactly, the others with a tolerance. Broken corners,
 * such as equal points or values that are not numbers, have defined answers too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/ScanMode.h"
#include "platform/vision/VisionRectangleObservation.h"
#include "QuadTestSupport.h"

namespace {

constexpr double documentQuadNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double documentQuadInfinity = std::numeric_limits<double>::infinity();

// For corners that come out of a subtraction: 1 - 0.8 is not exactly 0.2 in binary, so exact
// equality would fail.
void expectNear(const DocumentQuad &actual, const DocumentQuad &expected)
{
    expectQuadNear(actual, expected);
}

} // namespace

TEST(DocumentQuadTest, FullImageMeasures)
{
    const DocumentQuad full = DocumentQuad::fullImage();
    EXPECT_TRUE(full.isConvex());
    EXPECT_DOUBLE_EQ(full.areaRatio(), 1);
    EXPECT_DOUBLE_EQ(full.aspectRatio(), 1);
    // In fractions the full image is a square. The image size turns the same outline into 300 x
    // 200 pixels, a ratio of 1.5.
    EXPECT_DOUBLE_EQ(full.aspectRatio(QSizeF(300, 200)), 1.5);
}

// The margin is held between 0.01 and 0.4. Unlimited, 0.5 would put the four corners on one point,
// and a negative margin would put them outside the image.
TEST(DocumentQuadTest, DefaultInsetLimitsItsMargin)
{
    const struct
    {
        double margin;
        double used;
    } cases[] = {{0.5, 0.4}, {0, 0.01}, {-3, 0.01}, {0.1, 0.1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.margin);
        EXPECT_EQ(DocumentQuad::defaultInset(c.margin), rectangle(c.used, c.used, 1 - c.used, 1 - c.used));
    }
}

// The direction of travel around the outline does not matter. A corner on a straight line already
// counts as not convex, and so do crossing sides and coordinates that are not finite. In the dent,
// (0.3, 0.3) lies inside the line from (0.9, 0.1) to (0.1, 0.9).
TEST(DocumentQuadTest, Convexity)
{
    const QPointF p(0.3, 0.3);
    const struct
    {
        const char *name;
        DocumentQuad quad;
        bool convex;
    } cases[] = {
        {"rectangle", rectangle(0.1, 0.2, 0.9, 0.8), true},
        {"counter-clockwise", {{0.1, 0.2}, {0.1, 0.8}, {0.9, 0.8}, {0.9, 0.2}}, true},
        {"equal corners", {p, p, p, p}, false},
        {"bow-tie", {{0.1, 0.2}, {0.9, 0.8}, {0.9, 0.2}, {0.1, 0.8}}, false},
        {"collinear corner", {{0.1, 0.2}, {0.5, 0.2}, {0.9, 0.2}, {0.1, 0.8}}, false},
        {"dent", {{0.1, 0.1}, {0.9, 0.1}, {0.3, 0.3}, {0.1, 0.9}}, false},
        {"not a number", {{documentQuadNotANumber, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.1, 0.8}}, false},
        {"infinity", {{0.1, 0.2}, {0.9, 0.2}, {0.9, documentQuadInfinity}, {0.1, 0.8}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.quad.isConvex(), c.convex);
    }
}

// Width and height are both zero here, so a plain division would give not a number. The answer has
// to be exactly 0.
TEST(DocumentQuadTest, CollapsedQuadMeasuresZero)
{
    const QPointF p(0.3, 0.3);
    const DocumentQuad collapsed {p, p, p, p};
    EXPECT_EQ(collapsed.areaRatio(), 0);
    EXPECT_EQ(collapsed.aspectRatio(), 0);
    EXPECT_EQ(collapsed.aspectRatio(QSizeF(300, 200)), 0);
}

// Values outside 0 to 1 move to the nearer limit and a value that is not a number becomes 0, while
// the other coordinate of that corner is kept.
TEST(DocumentQuadTest, ClampedBringsCoordinatesIntoTheImage)
{
    const DocumentQuad quad {{-0.2, 1.3}, {documentQuadNotANumber, 0.5}, {0.7, documentQuadNotANumber}, {0.25, 0.75}};
    EXPECT_EQ(quad.clamped(), (DocumentQuad {{0, 1}, {0, 0.5}, {0.7, 0}, {0.25, 0.75}}));
}

TEST(DocumentQuadTest, RotatedClockwiseMovesCornersAndReturnsAfterFourTurns)
{
    const DocumentQuad quad = rectangle(0.1, 0.2, 0.9, 0.8);
    // A turn takes (x, y) to (1 - y, x) and the corner names move along: the top left (0.1, 0.2)
    // becomes the top right (0.8, 0.1).
    expectNear(quad.rotatedClockwise(), rectangle(0.2, 0.1, 0.8, 0.9));
    // Multiples of 1/8 are exact in binary, so four turns must return precisely these corners.
    const DocumentQuad skewed {{0.125, 0.25}, {0.875, 0.125}, {0.75, 0.875}, {0.25, 0.625}};
    EXPECT_EQ(skewed.rotatedClockwise().rotatedClockwise().rotatedClockwise().rotatedClockwise(), skewed);
    EXPECT_EQ(skewed.rotatedClockwise().topRight, QPointF(1 - 0.25, 0.125));
}

TEST(DocumentQuadTest, FromVisionFlipsTheVerticalAxis)
{
    VisionRectangleObservation observation;
    observation.topLeft = {0.1, 0.9};
    observation.topRight = {0.8, 0.875};
    observation.bottomRight = {0.75, 0.25};
    observation.bottomLeft = {0.125, 0.0};
    const DocumentQuad quad = DocumentQuad::fromVision(observation);
    // 1 - 0.9 leaves a rounding error, hence the tolerance. The other heights are exact in binary.
    EXPECT_NEAR(quad.topLeft.x(), 0.1, 1e-12);
    EXPECT_NEAR(quad.topLeft.y(), 0.1, 1e-12);
    EXPECT_EQ(quad.topRight, QPointF(0.8, 0.125));
    EXPECT_EQ(quad.bottomRight, QPointF(0.75, 0.75));
    EXPECT_EQ(quad.bottomLeft, QPointF(0.125, 1.0));
}

TEST(DocumentQuadTest, OrderedForImageStartsAtTheCornerNearestTheTopLeft)
{
    const DocumentQuad stored {{0.9, 0.8}, {0.1, 0.8}, {0.1, 0.2}, {0.9, 0.2}};
    // Smallest x·width + y·height: the stored bottomRight.
    const DocumentQuad ordered = stored.orderedForImage(QSizeF(400, 300));
    // Just the starting corner changes; the order around the outline is kept.
    EXPECT_EQ(ordered, (DocumentQuad {stored.bottomRight, stored.bottomLeft, stored.topLeft, stored.topRight}));
    // A wide image weighs x more: (0.3, 0.6) beats (0.4, 0.1) at 1000 × 10, not at 10 × 1000.
    const DocumentQuad tilted {{0.4, 0.1}, {0.9, 0.3}, {0.8, 0.9}, {0.3, 0.6}};
    // At 1000 x 10 the sums are 306 against 401, at 10 x 1000 they are 603 against 104.
    EXPECT_EQ(tilted.orderedForImage(QSizeF(1000, 10)).topLeft, QPointF(0.3, 0.6));
    EXPECT_EQ(tilted.orderedForImage(QSizeF(10, 1000)), tilted);
    // On a tie the earlier stored corner wins.
    const DocumentQuad tie {{0.5, 0.1}, {0.9, 0.5}, {0.5, 0.9}, {0.1, 0.5}};
    // Both (0.5, 0.1) and (0.1, 0.5) add up to 0.6 here.
    EXPECT_EQ(tie.orderedForImage(QSizeF(1, 1)), tie);
}

// With no tolerance a shared border still counts as inside. A tolerance of 0.02 moves the left
// limit from 0.2 to 0.18, which admits 0.19 and refuses 0.17.
TEST(DocumentQuadTest, ContainsWithTolerance)
{
    const DocumentQuad outer = rectangle(0.2, 0.2, 0.8, 0.8);
    const struct
    {
        const char *name;
        DocumentQuad other;
        double tolerance;
        bool contained;
    } cases[] = {
        {"itself", outer, 0, true},
        {"inner", rectangle(0.3, 0.3, 0.7, 0.7), 0, true},
        {"a hair outside", rectangle(0.3, 0.3, 0.7, 0.8000001), 0, false},
        {"0.01 outside, tolerance 0.02", rectangle(0.19, 0.3, 0.7, 0.7), 0.02, true},
        {"0.03 outside, tolerance 0.02", rectangle(0.17, 0.3, 0.7, 0.7), 0.02, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outer.contains(c.other, c.tolerance), c.contained);
    }
}

TEST(DocumentQuadTest, ExactEquality)
{
    const DocumentQuad quad = rectangle(0.1, 0.2, 0.9, 0.8);
    DocumentQuad nudged = quad;
    // Near 0.8 neighbouring doubles lie about 1e-16 apart, so this step really changes the stored
    // value.
    nudged.bottomLeft.setY(0.8 + 1e-15);
    EXPECT_EQ(quad, rectangle(0.1, 0.2, 0.9, 0.8));
    EXPECT_FALSE(quad == nudged);
}

// The two arrays follow the order of the mode list, so reordering that list fails here. Names are
// matched with their exact case.
TEST(ScanModeTest, RawValuesAndPageModes)
{
    ASSERT_EQ(ScanModes::allCases.size(), 6U);
    const char *raw[] = {"document", "page", "leftPage", "rightPage", "screen", "object"};
    const bool page[] = {false, true, true, true, false, false};
    for (size_t i = 0; i < ScanModes::allCases.size(); ++i) {
        const ScanMode mode = ScanModes::allCases[i];
        EXPECT_EQ(ScanModes::rawValue(mode), QLatin1String(raw[i]));
        EXPECT_EQ(ScanModes::fromRawValue(QLatin1String(raw[i])), mode);
        EXPECT_EQ(ScanModes::isPageMode(mode), page[i]);
    }
    EXPECT_FALSE(ScanModes::fromRawValue(QStringLiteral("Document")));
}
