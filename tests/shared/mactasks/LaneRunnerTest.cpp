// The lanes the batch engines share.
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/LaneRunner.h"

TEST(LaneRunner, SplitsItemsIntoAtMostEightLanesRoundRobin)
{
    const auto numbers = [](int count) {
        QList<int> items;
        for (int i = 0; i < count; ++i)
            items.append(i);
        return items;
    };
    EXPECT_TRUE(LaneRunner::splitLanes(QList<int> {}, 4).isEmpty());
    // Zero and negative requests count as one lane, which takes all the items in their order.
    for (int requested : {0, 1, -1})
        EXPECT_EQ(LaneRunner::splitLanes(numbers(3), requested), QList<QList<int>> {numbers(3)}) << requested;
    // Three items never fill four lanes, so the lane count drops to three and no lane is empty.
    EXPECT_EQ(LaneRunner::splitLanes(numbers(3), 4), (QList<QList<int>> {{0}, {1}, {2}}));
    // Twelve requested lanes are capped at eight, and item i goes to lane i % 8. Lanes 0 to 3 get
    // three items and lanes 4 to 7 get two, so lane 4 holds 4 and 12.
    const QList<QList<int>> twenty = LaneRunner::splitLanes(numbers(20), 12);
    ASSERT_EQ(twenty.size(), 8);
    EXPECT_EQ(twenty[0], (QList<int> {0, 8, 16}));
    EXPECT_EQ(twenty[4], (QList<int> {4, 12}));
    EXPECT_EQ(LaneRunner::splitLanes(numbers(5), 2), (QList<QList<int>> {{0, 2, 4}, {1, 3}}));
}

TEST(LaneRunner, TurnsWhatALaneThrowsIntoThatItemsFailure)
{
    // Two lanes split these items into {0, 2} and {1, 3}. Item 3 follows the throwing item 1 in
    // the same lane and must still run, and the results must return in item order, not as 0, 2, 1,
    // 3.
    const QList<int> items {0, 1, 2, 3};
    const QList<QString> results = LaneRunner::run(
        items, 2, CancellationToken(),
        [](int item) {
            if (item == 1)
                throw std::runtime_error("broken");
            return QString::number(item);
        },
        [](int item, const std::exception_ptr &) { return QStringLiteral("failed ") + QString::number(item); });
    EXPECT_EQ(results,
        (QList<QString> {QStringLiteral("0"), QStringLiteral("failed 1"), QStringLiteral("2"), QStringLiteral("3")}));
}
