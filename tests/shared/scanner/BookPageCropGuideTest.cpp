/*
 * Checks the crop outlines suggested per scan mode and how a spine, given as a top and a bottom
 * point, replaces one side of them. Coordinates are fractions of the image with y growing
 * downwards. The suggested outlines feed the adjustment tests, so a changed suggestion can also
 * break those. A refused spine is an empty optional, not a corrected outline.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "shared/scanner/BookPageCropGuide.h"
#include "QuadTestSupport.h"

namespace {

// Ordered comparisons with NaN are false, so a check like x < 0 || x > 1 alone would let it pass;
// the last adjustment case covers this.
constexpr double bookPageCropGuideNotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(BookPageCropGuideTest, SuggestedOutlinePerMode)
{
    const struct
    {
        ScanMode mode;
        DocumentQuad expected;
    } cases[] = {
        {ScanMode::leftPage, rectangle(0.06, 0.1, 0.5, 0.9)},
        {ScanMode::rightPage, rectangle(0.5, 0.1, 0.94, 0.9)},
        {ScanMode::document, rectangle(0.06, 0.06, 0.94, 0.94)},
        {ScanMode::page, rectangle(0.06, 0.06, 0.94, 0.94)},
        {ScanMode::screen, rectangle(0.06, 0.06, 0.94, 0.94)},
        {ScanMode::object, rectangle(0.06, 0.06, 0.94, 0.94)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ScanModes::rawValue(c.mode).toStdString());
        EXPECT_EQ(BookPageCropGuide::suggestedQuad(c.mode), c.expected);
    }
}

TEST(BookPageCropGuideTest, AdjustedOutline)
{
    const DocumentQuad left = BookPageCropGuide::suggestedQuad(ScanMode::leftPage);
    const DocumentQuad right = BookPageCropGuide::suggestedQuad(ScanMode::rightPage);
    // Starts at x 0.3, so the spine at 0.25 falls beyond its left edge and would swap left and
    // right.
    const DocumentQuad leftEdgeAtPointThree = rectangle(0.3, 0.1, 0.5, 0.9);
    const struct
    {
        const char *name;
        DocumentQuad quad;
        ScanMode mode;
        // The spine's ends become the right corners of a left page and the left corners of a right
        // page; the other two corners stay put.
        QPointF top;
        QPointF bottom;
        std::optional<DocumentQuad> expected;
    } cases[] = {
        {"left page", left, ScanMode::leftPage, {0.45, 0.05}, {0.47, 0.95},
            DocumentQuad {{0.06, 0.1}, {0.45, 0.05}, {0.47, 0.95}, {0.06, 0.9}}},
        {"right page", right, ScanMode::rightPage, {0.55, 0.08}, {0.52, 0.93},
            DocumentQuad {{0.55, 0.08}, {0.94, 0.1}, {0.94, 0.9}, {0.52, 0.93}}},
        {"area 0.032", left, ScanMode::leftPage, {0.1, 0.1}, {0.1, 0.9}, std::nullopt},
        {"too near the left edge", leftEdgeAtPointThree, ScanMode::leftPage, {0.25, 0.1}, {0.25, 0.9}, std::nullopt},
        {"drop exactly 0.12", left, ScanMode::leftPage, {0.45, 0.3}, {0.45, 0.42},
            DocumentQuad {{0.06, 0.1}, {0.45, 0.3}, {0.45, 0.42}, {0.06, 0.9}}},
        {"drop 0.119", left, ScanMode::leftPage, {0.45, 0.3}, {0.45, 0.419}, std::nullopt},
        {"outside on the right", left, ScanMode::leftPage, {1.02, 0.5}, {0.47, 0.95}, std::nullopt},
        {"outside at the top", left, ScanMode::leftPage, {0.45, 0.05}, {0.5, -0.01}, std::nullopt},
        {"above the top", left, ScanMode::leftPage, {0.5, -0.01}, {0.47, 0.95}, std::nullopt},
        {"not a number", left, ScanMode::leftPage, {bookPageCropGuideNotANumber, 0.05}, {0.47, 0.95}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DocumentQuad> adjusted = BookPageCropGuide::adjustedQuad(c.quad, c.mode, c.top, c.bottom);
        // Must abort rather than continue: a mismatch would dereference an empty expected value
        // below. It also ends the test, so later cases don't run.
        ASSERT_EQ(adjusted.has_value(), c.expected.has_value());
        if (adjusted)
            expectQuadNear(*adjusted, *c.expected);
    }
}

TEST(BookPageCropGuideTest, OnlyBookPagesTakeASpine)
{
    // Modes without a spine get this outline too: cut at 0.45 it still measures 0.39 by 0.8, so
    // only the mode can cause the refusal.
    const DocumentQuad left = BookPageCropGuide::suggestedQuad(ScanMode::leftPage);
    for (const ScanMode mode : ScanModes::allCases) {
        SCOPED_TRACE(ScanModes::rawValue(mode).toStdString());
        const DocumentQuad quad = BookPageCropGuide::suggestedQuad(mode);
        // A spine inside every outline: the right edge moved in for a left page, the left one for a right page.
        const double x = mode == ScanMode::rightPage ? 0.6 : 0.45;
        const bool expected = mode == ScanMode::leftPage || mode == ScanMode::rightPage;
        EXPECT_EQ(BookPageCropGuide::adjustedQuad(mode == ScanMode::rightPage ? quad : left, mode, {x, 0.1}, {x, 0.9})
                      .has_value(),
            expected);
    }
}
