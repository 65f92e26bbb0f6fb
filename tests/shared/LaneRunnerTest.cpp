/*
 * Checks how a list of items is divided into lanes and how a run over those lanes reports its
 * results. Splitting deals items out in turn, and a run gives one result per item in the order of
 * the input, whatever lane it was in.
 */
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/services/CancellationToken.h"
#include "shared/mactasks/MacLaneRunner.h"

TEST(MacLaneRunner, SplitsItemsIntoAtMostEightLanesRoundRobin)
{
    const auto numbers = [](int count) {
        QList<int> items;
        for (int i = 0; i < count; ++i)
            items.append(i);
        return items;
    };
    // No items give no lanes, not one empty lane.
    EXPECT_TRUE(MacLaneRunner::splitLanes(QList<int> {}, 4).isEmpty());
    for (int requested : {0, 1, -1})
        EXPECT_EQ(MacLaneRunner::splitLanes(numbers(3), requested), QList<QList<int>> {numbers(3)}) << requested;
    // Lanes never outnumber items, so none is empty.
    EXPECT_EQ(MacLaneRunner::splitLanes(numbers(3), 4), (QList<QList<int>> {{0}, {1}, {2}}));
    // The 12 requested lanes become 8, and item i lands in lane i % 8: 0, 8 and 16 share lane 0.
    const QList<QList<int>> twenty = MacLaneRunner::splitLanes(numbers(20), 12);
    ASSERT_EQ(twenty.size(), 8);
    EXPECT_EQ(twenty[0], (QList<int> {0, 8, 16}));
    EXPECT_EQ(twenty[4], (QList<int> {4, 12}));
    EXPECT_EQ(MacLaneRunner::splitLanes(numbers(5), 2), (QList<QList<int>> {{0, 2, 4}, {1, 3}}));
}

TEST(MacLaneRunner, TurnsWhatALaneThrowsIntoThatItemsFailure)
{
    // Dealt over two lanes, items 1 and 3 share one, so 3 must still run after 1 throws.
    const QList<int> items {0, 1, 2, 3};
    const QList<QString> results = MacLaneRunner::run(
        items, 2, CancellationToken(),
        [](int item) {
            if (item == 1)
                throw std::runtime_error("broken");
            return QString::number(item);
        },
        [](int item, const std::exception_ptr &) { return QStringLiteral("failed ") + QString::number(item); });
    EXPECT_EQ(results, (QList<QString> {QStringLiteral("0"), QStringLiteral("failed 1"), QStringLiteral("2"),
                                        QStringLiteral("3")}));
}
