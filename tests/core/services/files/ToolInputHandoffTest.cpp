
#include <gtest/gtest.h>

#include "core/services/files/ToolInputHandoff.h"
#include "platform/threading/ManualClock.h"

namespace {

class Handoff : public ::testing::Test
{
protected:
    void SetUp() override { clock.setCurrentDateTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)); }

    ManualClock clock;
    ToolInputHandoff handoff {clock};

    // Moves the date and time, back as well as on.
    void advance(qint64 ms) { clock.setCurrentDateTime(clock.currentDateTime().addMSecs(ms)); }
};

const QStringList one {QStringLiteral("/tmp/a.pdf")};

} // namespace

TEST_F(Handoff, StagedInputIsTakenOnceForItsOwnIdentifier)
{
    handoff.stage(one, QStringLiteral("pdf-compress"));
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("pdf-password")), std::nullopt);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("pdf-compress")), one);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("pdf-compress")), std::nullopt);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("never-staged")), std::nullopt);
}

TEST_F(Handoff, AnEmptyListIsHandedOverAsEmptyNotNothing)
{
    handoff.stage({}, QStringLiteral("pdf-compress"));
    const auto taken = handoff.consumeInput(QStringLiteral("pdf-compress"));
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->isEmpty());
}

TEST_F(Handoff, ExpiresAtExactlySixHundredSeconds)
{
    handoff.stage(one, QStringLiteral("a"));
    handoff.stage(one, QStringLiteral("b"));
    advance(599'999);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("a")), one);
    advance(1);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(handoff.count(), 0);
}

TEST_F(Handoff, StagingAgainReplacesTheListAndRestartsItsAge)
{
    handoff.stage(one, QStringLiteral("pdf-password"));
    advance(500'000);
    const QStringList two {QStringLiteral("/tmp/b.pdf")};
    handoff.stage(two, QStringLiteral("pdf-password"));
    advance(500'000);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("pdf-password")), two);
}

TEST_F(Handoff, ANinthIdentifierEvictsTheEarliestStaged)
{
    for (int i = 0; i < 8; ++i) {
        handoff.stage(one, QStringLiteral("tool-%1").arg(i));
        advance(1000);
    }
    // Restaging a held identifier evicts nothing.
    handoff.stage(one, QStringLiteral("tool-0"));
    EXPECT_EQ(handoff.count(), 8);
    // tool-0 is now the newest, so tool-1 is the earliest.
    handoff.stage(one, QStringLiteral("tool-8"));
    EXPECT_EQ(handoff.count(), 8);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("tool-1")), std::nullopt);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("tool-0")), one);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("tool-8")), one);
}

TEST_F(Handoff, EqualTimesEvictTheFirstStaged)
{
    for (int i = 0; i < 8; ++i)
        handoff.stage(one, QStringLiteral("tool-%1").arg(i));
    handoff.stage(one, QStringLiteral("tool-8"));
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("tool-0")), std::nullopt);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("tool-1")), one);
}

TEST_F(Handoff, AClockSetBackKeepsTheEntry)
{
    handoff.stage(one, QStringLiteral("pdf-compress"));
    advance(-3'600'000);
    EXPECT_EQ(handoff.consumeInput(QStringLiteral("pdf-compress")), one);
}
