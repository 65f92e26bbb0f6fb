/*
 * Checks how the detector picks one page outline from a list of candidate quads, using coordinates
 * alone and no image. Tables of rectangles sit just inside or just outside each limit, so a
 * changed threshold shows up as a named case. Stacked strips test the merging of several bands
 * into one outline and how it competes with a single candidate. The later tests cover clamping,
 * contact with the frame borders and the removal of near duplicates, where the order of the input
 * must matter only for ties.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shared/scanner/DocumentRectangleDetector.h"
#include "QuadTestSupport.h"

namespace {

// Three strips 0.8 wide and 0.15 high with gaps of 0.05, centred: a band outline of area 0.44.
const std::vector<DocumentQuad> strips {
    rectangle(0.1, 0.225, 0.9, 0.375), rectangle(0.1, 0.425, 0.9, 0.575), rectangle(0.1, 0.625, 0.9, 0.775)};
// The box around all three strips, gaps included: 0.8 wide and from 0.225 to 0.775 high, so 0.8 *
// 0.55 = 0.44.
const DocumentQuad stripsOutline = rectangle(0.1, 0.225, 0.9, 0.775);

// Takes `a` by value so that it can be extended and returned; its quads stay in front of those of
// `b`.
std::vector<DocumentQuad> joined(std::vector<DocumentQuad> a, const std::vector<DocumentQuad> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(DocumentCandidateEvaluationTest, ChoosesTheOutline)
{
    // Both have area 0.25 and a centre 0.125 from the middle. The coordinates are exact in binary,
    // so the scores tie exactly and only the list order can decide.
    const DocumentQuad left = rectangle(0.125, 0.25, 0.625, 0.75);
    const DocumentQuad right = rectangle(0.375, 0.25, 0.875, 0.75);
    // Its bottom edge climbs from 0.9 on the right to 0.5 on the left while the top is level, so
    // one pair of opposite sides is far from parallel.
    const DocumentQuad notParallel {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.9}, {0.2, 0.5}};
    const struct
    {
        const char *name;
        // The limits follow from the coordinates. A box from 0.05 to 0.95 by 0.25 to 0.75 has the
        // edge ratio 0.9 / 0.5 = 1.8 and passes, while 0.905 / 0.5 = 1.81 fails. A box from 0.55
        // to 0.99 has its centre at 0.77, so 0.27 from the middle, and passes; 0.28 fails.
        std::vector<DocumentQuad> candidates;
        // Absent and empty differ: when absent, bands are formed from the candidates themselves,
        // so the three strips give their outline. When a list is given, bands come from that list
        // only, and an empty one yields none.
        std::optional<std::vector<DocumentQuad>> bands;
        // A band replaces a single candidate only when clearly better: against the strips' area of
        // 0.44 a centred quad of 0.6 * 0.65 = 0.39 stays, but one of 0.6 * 0.64 = 0.384 loses.
        // Shifted members stretch the band: 0.1 to 0.78 is 0.68 wide, 1.36 times a member of 0.5,
        // and is refused.
        std::optional<DocumentQuad> expected;
    } cases[] = {
        {"nothing", {}, std::vector<DocumentQuad> {}, std::nullopt},
        {"not parallel", {notParallel}, std::nullopt, std::nullopt},
        {"area 0.22 qualifies", {rectangle(0.25, 0.28, 0.75, 0.72)}, std::nullopt, rectangle(0.25, 0.28, 0.75, 0.72)},
        {"area 0.85 qualifies", {rectangle(0.05, 0.05, 0.95, 0.9944444444444445)}, std::nullopt,
            rectangle(0.05, 0.05, 0.95, 0.9944444444444445)},
        {"area 0.9 is too large", {rectangle(0.025, 0.025, 0.975, 0.972)}, std::nullopt, std::nullopt},
        {"edge ratio 1.8", {rectangle(0.05, 0.25, 0.95, 0.75)}, std::nullopt, rectangle(0.05, 0.25, 0.95, 0.75)},
        {"edge ratio 1.81", {rectangle(0.0475, 0.25, 0.9525, 0.75)}, std::nullopt, std::nullopt},
        {"box distance 0.27", {rectangle(0.55, 0.2, 0.99, 0.8)}, std::nullopt, rectangle(0.55, 0.2, 0.99, 0.8)},
        {"box distance 0.28", {rectangle(0.56, 0.2, 1.0, 0.8)}, std::nullopt, std::nullopt},
        {"equal scores keep order", {left, right}, std::nullopt, left},
        {"equal scores keep order, reversed", {right, left}, std::nullopt, right},
        {"higher score wins", {rectangle(0.3, 0.3, 0.7, 0.7), rectangle(0.2, 0.2, 0.8, 0.8)}, std::nullopt,
            rectangle(0.2, 0.2, 0.8, 0.8)},
        {"attached to three borders", {rectangle(0.01, 0.01, 0.99, 0.6)}, std::nullopt, std::nullopt},
        {"stacked strips", strips, std::nullopt, stripsOutline},
        {"band only from band candidates", strips, std::vector<DocumentQuad> {}, std::nullopt},
        {"band exactly 0.1 better", joined({rectangle(0.2, 0.175, 0.8, 0.825)}, strips), strips,
            rectangle(0.2, 0.175, 0.8, 0.825)},
        {"band more than 0.1 better", joined({rectangle(0.2, 0.18, 0.8, 0.82)}, strips), strips, stripsOutline},
        {"strips wider than 0.97", {rectangle(0.01, 0.225, 0.99, 0.375), rectangle(0.01, 0.425, 0.99, 0.575)},
            std::nullopt, std::nullopt},
        {"outline wider than 1.3 members",
            {rectangle(0.1, 0.2, 0.6, 0.35), rectangle(0.28, 0.4, 0.78, 0.55), rectangle(0.1, 0.6, 0.6, 0.75)},
            std::nullopt, std::nullopt},
        {"aligned members",
            {rectangle(0.1, 0.2, 0.6, 0.35), rectangle(0.1, 0.4, 0.6, 0.55), rectangle(0.1, 0.6, 0.6, 0.75)},
            std::nullopt, rectangle(0.1, 0.2, 0.6, 0.75)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentRectangleDetector::evaluateCandidates(c.candidates, c.bands, ScanMode::document), c.expected);
    }
}

TEST(DocumentCandidateEvaluationTest, ResultIsClamped)
{
    // The top edge lies slightly above the frame. The quad still qualifies, and its result is
    // moved to 0.
    const DocumentQuad beyond {{0.2, -0.001}, {0.8, -0.001}, {0.8, 0.7}, {0.2, 0.7}};
    EXPECT_EQ(DocumentRectangleDetector::evaluateCandidates({beyond}, std::nullopt, ScanMode::document),
        rectangle(0.2, 0, 0.8, 0.7));
}

TEST(DocumentCandidateEvaluationTest, FrameAttachment)
{
    const struct
    {
        DocumentQuad quad;
        bool attached;
    } cases[] = {
        {rectangle(0.01, 0.01, 0.99, 0.99), true},
        {rectangle(0.01, 0.01, 0.5, 0.99), true},
        {rectangle(0.01, 0.01, 0.6, 0.6), false},
        {rectangle(0.02, 0.01, 0.5, 0.99), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentRectangleDetector::isFrameAttached(c.quad), c.attached);
}

TEST(DocumentCandidateEvaluationTest, UniqueCandidates)
{
    const DocumentQuad big = rectangle(0.2, 0.2, 0.8, 0.8);
    // Moves a quad along x only, so its size stays the same and just the centre changes.
    const auto shifted = [](const DocumentQuad &q, double d) {
        return DocumentQuad {q.topLeft + QPointF(d, 0), q.topRight + QPointF(d, 0), q.bottomRight + QPointF(d, 0),
            q.bottomLeft + QPointF(d, 0)};
    };
    const DocumentQuad smaller = rectangle(0.202, 0.2, 0.798, 0.8);
    // Its top and bottom edges cross at (0.5, 0.5), so it is no proper outline and has to drop out
    // of the result.
    const DocumentQuad bowTie {{0.1, 0.2}, {0.9, 0.8}, {0.9, 0.2}, {0.1, 0.8}};
    // 0.002 apart: the larger one stays, whatever the order.
    EXPECT_EQ(DocumentRectangleDetector::uniqueCandidates({smaller, big, bowTie}), std::vector<DocumentQuad> {big});
    // Equal areas and centres within a hair: the first stays.
    const DocumentQuad twin = shifted(big, 0.0);
    EXPECT_EQ(DocumentRectangleDetector::uniqueCandidates({big, twin}).size(), 1U);
    // Equal areas: the one more to the left comes first; 0.003 apart both stay.
    const DocumentQuad right = shifted(big, 0.003);
    // The input has the right one first, so the expected order shows that the result is sorted and
    // doesn't follow the input.
    EXPECT_EQ(DocumentRectangleDetector::uniqueCandidates({right, big}), (std::vector<DocumentQuad> {big, right}));
}
