#include <QObject>

#include <gtest/gtest.h>

#include <memory>

#include "platform/threading/ClockTimer.h"
#include "platform/threading/ManualClock.h"

TEST(ClockTimer, FiresOnceAfterTheLastStartAndNotAfterStop)
{
    ManualClock clock;
    QObject context;
    int fired = 0;
    ClockTimer timer(
        &context, [&] { ++fired; }, clock);
    EXPECT_FALSE(timer.isActive());

    timer.start(100);
    clock.advance(60);
    timer.start(100);
    EXPECT_TRUE(timer.isActive());
    clock.advance(99);
    EXPECT_EQ(fired, 0) << "a start again waits the whole delay";
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
    clock.advance(500);
    EXPECT_EQ(fired, 1);

    timer.start(10);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    clock.advance(10);
    EXPECT_EQ(fired, 1);
}

TEST(ClockTimer, AGoneTimerOrContextCallsNothing)
{
    ManualClock clock;
    int fired = 0;
    QObject context;
    auto timer = std::make_unique<ClockTimer>(
        &context, [&] { ++fired; }, clock);
    timer->start(5);
    timer.reset();
    auto owner = std::make_unique<QObject>();
    ClockTimer orphan(
        owner.get(), [&] { ++fired; }, clock);
    orphan.start(5);
    owner.reset();
    clock.advance(5);
    EXPECT_EQ(fired, 0);
}
