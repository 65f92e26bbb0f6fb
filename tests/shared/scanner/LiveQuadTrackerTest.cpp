// Live page tracking on frames answered by a scripted detector and timed by a test clock.
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "QuadTestSupport.h"
#include "shared/scanner/LiveQuadTracker.h"

namespace {

// The tests place the outline by its horizontal distance from this one, so an expected position is
// a plain sum.
const DocumentQuad liveQuadTrackerBase = rectangle(0.25, 0.25, 0.75, 0.75);

// The four corners move by the same dx, so the outline's distance from the original is dx
// whichever corner is measured. Nothing is clamped: a shift of 0.3 puts the right edge at 1.05.
DocumentQuad shifted(const DocumentQuad &quad, double dx)
{
    return {quad.topLeft + QPointF(dx, 0), quad.topRight + QPointF(dx, 0), quad.bottomRight + QPointF(dx, 0),
        quad.bottomLeft + QPointF(dx, 0)};
}

// A tracker whose detector answers from a script (nothing when it runs out) and whose clock is
// moved by the test.
struct TrackerRig
{
    // Shared with the tracker, so a test can invalidate the snapshot from outside. It stands
    // before the tracker because members are initialised in declaration order.
    std::shared_ptr<ScanModeBox> box = std::make_shared<ScanModeBox>();
    std::deque<std::optional<DocumentQuad>> answers;
    std::vector<bool> fallbacks;
    std::vector<ScanMode> modes;
    std::function<void()> duringDetection;
    double now = 5.0;
    // Both callbacks capture this rig's address, so a rig must stay where it was made and not be
    // copied or moved.
    LiveQuadTracker tracker {box,
        [this](const QImage &, ScanMode mode, bool allowsFallback) {
            // Recorded before anything else, so the length of the list is the number of frames
            // that reached the detector.
            fallbacks.push_back(allowsFallback);
            modes.push_back(mode);
            // Runs inside the detection, so a change made here falls between the start of the
            // analysis and its result.
            if (duringDetection)
                duringDetection();
            if (answers.empty())
                return std::optional<DocumentQuad>();
            std::optional<DocumentQuad> answer = answers.front();
            answers.pop_front();
            return answer;
        },
        [this] { return now; }};
    QImage frame {64, 48, QImage::Format_Grayscale8};

    // Analyses one frame 0.2 s after the last one.
    std::optional<LiveQuadTracker::Result> next(const std::optional<DocumentQuad> &answer)
    {
        answers.push_back(answer);
        // The step is longer than the analysis interval, so the frame is not refused. A refused
        // frame would leave its answer queued for the next one.
        now += 0.2;
        return tracker.process(frame);
    }
};

struct SmoothingCase
{
    const char *name;
    double shift;
    // Fraction of the shift the outline moves.
    double moved;
};

class LiveQuadTrackerSmoothing : public ::testing::TestWithParam<SmoothingCase>
{
};

TEST_P(LiveQuadTrackerSmoothing, MovesTheOutlineByTheBlendOrNotAtAll)
{
    const SmoothingCase &c = GetParam();
    TrackerRig rig;
    ASSERT_TRUE(rig.next(liveQuadTrackerBase)->quad);
    const auto result = rig.next(shifted(liveQuadTrackerBase, c.shift));
    ASSERT_TRUE(result && result->quad);
    // With a shift of 0.05 and a blend of 0.28 the outline moves 0.014.
    expectQuadNear(*result->quad, shifted(liveQuadTrackerBase, c.shift * c.moved));
    // An outline left alone must be exactly equal, since a small drift could pass the near
    // comparison.
    if (c.moved == 0.0) {
        EXPECT_EQ(*result->quad, liveQuadTrackerBase);
    }
}

// The cases close in on two limits: between 0.0115 and 0.0125 a still outline begins to move, and
// between 0.0895 and 0.0905 a move becomes a jump, which a single frame does not carry out.
INSTANTIATE_TEST_SUITE_P(Cases, LiveQuadTrackerSmoothing,
    ::testing::Values(SmoothingCase {"still", 0.005, 0.0}, SmoothingCase {"justStill", 0.0115, 0.0},
        SmoothingCase {"justMoving", 0.0125, 0.28}, SmoothingCase {"moving", 0.05, 0.28},
        SmoothingCase {"nearlyAJump", 0.0895, 0.28}, SmoothingCase {"aJump", 0.0905, 0.0},
        SmoothingCase {"aFarJump", 0.3, 0.0}),
    [](const ::testing::TestParamInfo<SmoothingCase> &c) { return std::string(c.param.name); });

TEST(LiveQuadTrackerTest, TakesAJumpOnlyWhenTwoAnalysedFramesAgree)
{
    TrackerRig rig;
    rig.next(liveQuadTrackerBase);
    const DocumentQuad away = shifted(liveQuadTrackerBase, 0.2);
    EXPECT_EQ(*rig.next(away)->quad, liveQuadTrackerBase);
    ASSERT_TRUE(rig.tracker.pendingQuad());
    // A second, different jump starts over.
    const DocumentQuad elsewhere = shifted(liveQuadTrackerBase, -0.2);
    // This one lies 0.4 from the pending jump, so the two do not agree and the newer takes its
    // place.
    EXPECT_EQ(*rig.next(elsewhere)->quad, liveQuadTrackerBase);
    EXPECT_EQ(*rig.tracker.pendingQuad(), elsewhere);
    // At 0.02 from the pending jump this confirms it. The outline then lands on the newest
    // detection itself, with no blend.
    const DocumentQuad agreeing = shifted(elsewhere, 0.02);
    EXPECT_EQ(*rig.next(agreeing)->quad, agreeing);
    EXPECT_FALSE(rig.tracker.pendingQuad());
    // A detection near the outline forgets a pending jump.
    rig.next(shifted(agreeing, 0.3));
    ASSERT_TRUE(rig.tracker.pendingQuad());
    rig.next(agreeing);
    EXPECT_FALSE(rig.tracker.pendingQuad());
}

TEST(LiveQuadTrackerTest, KeepsTheOutlineThroughFourMissesAndClearsItWithTheFifth)
{
    TrackerRig rig;
    rig.next(liveQuadTrackerBase);
    rig.next(shifted(liveQuadTrackerBase, 0.3));
    ASSERT_TRUE(rig.tracker.pendingQuad());
    for (int miss = 1; miss <= LiveQuadTracker::keptMisses; ++miss) {
        const auto result = rig.next(std::nullopt);
        ASSERT_TRUE(result && result->quad) << miss;
        EXPECT_EQ(*result->quad, liveQuadTrackerBase);
    }
    // A result without a quad says that the frame was analysed and no outline is left, while an
    // absent result says that the frame was not analysed.
    const auto fifth = rig.next(std::nullopt);
    ASSERT_TRUE(fifth);
    EXPECT_FALSE(fifth->quad);
    EXPECT_FALSE(rig.tracker.pendingQuad());
    // The jump was forgotten: a later detection there is taken at once, as a first outline.
    EXPECT_EQ(*rig.next(shifted(liveQuadTrackerBase, 0.3))->quad, shifted(liveQuadTrackerBase, 0.3));
}

TEST(LiveQuadTrackerTest, AnalysesAtMostEveryTenthOfASecondAndAllowsTheFallbackOnceASecond)
{
    TrackerRig rig;
    rig.now = 5.0;
    ASSERT_TRUE(rig.tracker.process(rig.frame));
    // A frame at the interval is still refused; the time since the last analysis has to exceed it.
    rig.now = 5.0 + LiveQuadTracker::analysisInterval;
    EXPECT_FALSE(rig.tracker.process(rig.frame));
    rig.now = 5.15;
    EXPECT_TRUE(rig.tracker.process(rig.frame));
    // The fallback was last allowed at 5.0, so 0.95 s later it is still withheld, and at 6.1 it is
    // due again.
    rig.now = 5.95;
    EXPECT_TRUE(rig.tracker.process(rig.frame));
    rig.now = 6.1;
    EXPECT_TRUE(rig.tracker.process(rig.frame));
    // Five frames give four entries, because the refused one did not reach the detector.
    EXPECT_EQ(rig.fallbacks, (std::vector<bool> {true, false, false, true}));

    // A new snapshot starts over: analysed at once, with the fallback.
    rig.box->invalidate(ScanMode::page);
    // This is 0.05 s after the last analysis, too soon for both the interval and the fallback had
    // the snapshot stayed the same.
    rig.now = 6.15;
    EXPECT_TRUE(rig.tracker.process(rig.frame));
    EXPECT_TRUE(rig.fallbacks.back());
    EXPECT_EQ(rig.modes.back(), ScanMode::page);
}

TEST(LiveQuadTrackerTest, DropsAResultWhoseSnapshotChangedDuringTheDetection)
{
    TrackerRig rig;
    rig.next(liveQuadTrackerBase);
    rig.duringDetection = [&rig] { rig.box->invalidate(ScanMode::rightPage); };
    EXPECT_FALSE(rig.next(shifted(liveQuadTrackerBase, 0.05)));
    EXPECT_EQ(*rig.tracker.smoothedQuad(), liveQuadTrackerBase);
    // The next frame belongs to the new snapshot and starts afresh.
    rig.duringDetection = nullptr;
    // With the old outline carried over, a single miss would have kept it, so the empty quad shows
    // that tracking started anew.
    const auto result = rig.next(std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->quad);
    EXPECT_EQ(result->snapshot, (ScanModeSnapshot {ScanMode::rightPage, 1}));
}

TEST(LiveQuadTrackerTest, ReportsWidthOverHeightOfTheFrame)
{
    EXPECT_DOUBLE_EQ(LiveQuadTracker::frameAspect(QSize(1280, 720)), 1280.0 / 720.0);
    EXPECT_DOUBLE_EQ(LiveQuadTracker::frameAspect(QSize(720, 960)), 0.75);
    // An empty size has no ratio to compute and answers 0.75 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(LiveQuadTracker::frameAspect(QSize(0, 0)), 0.75);
    TrackerRig rig;
    rig.frame = QImage(320, 240, QImage::Format_Grayscale8);
    EXPECT_DOUBLE_EQ(rig.next(std::nullopt)->aspect, 320.0 / 240.0);
}

} // namespace
