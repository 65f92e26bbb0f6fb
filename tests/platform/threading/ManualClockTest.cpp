#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#include "platform/threading/ManualClock.h"

// Calls run inside advance(), in the order of their times, and only once due.
TEST(ManualClock, RunsWhatFallsDueInOrder)
{
    ManualClock clock;
    QStringList ran;
    clock.singleShot(30, nullptr, [&] { ran << QStringLiteral("30"); });
    clock.singleShot(10, nullptr, [&] {
        ran << QStringLiteral("10");
        clock.singleShot(5, nullptr, [&] { ran << QStringLiteral("15 at %1").arg(clock.elapsedMs()); });
    });
    clock.singleShot(10, nullptr, [&] { ran << QStringLiteral("10 second"); });

    clock.advance(9);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(clock.elapsedMs(), 9);
    clock.advance(21);
    EXPECT_EQ(ran,
        (QStringList {
            QStringLiteral("10"), QStringLiteral("10 second"), QStringLiteral("15 at 15"), QStringLiteral("30")}));
    EXPECT_EQ(clock.elapsedMs(), 30);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClock, ACallWhoseContextIsGoneIsDropped)
{
    ManualClock clock;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    clock.singleShot(1, context.get(), [&] { ++calls; });
    context.reset();
    clock.advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Clock::system().elapsedMs() >= 0, true);
}

// The date and time moves on with advance() and may be set back, leaving the elapsed time.
TEST(ManualClock, TheDateAndTimeFollowsAdvanceAndCanBeSet)
{
    ManualClock clock;
    const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    clock.setCurrentDateTime(noon);
    clock.advance(1500);
    EXPECT_EQ(clock.currentDateTime(), noon.addMSecs(1500));
    clock.setCurrentDateTime(noon.addDays(-1));
    EXPECT_EQ(clock.currentDateTime(), noon.addDays(-1));
    EXPECT_EQ(clock.elapsedMs(), 1500);
    clock.advance(10);
    EXPECT_EQ(clock.currentDateTime(), noon.addDays(-1).addMSecs(10));
    EXPECT_LE(qAbs(Clock::system().currentDateTime().secsTo(QDateTime::currentDateTime())), 1);
}
