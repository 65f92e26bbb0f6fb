#pragma once

#include <QList>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "platform/threading/CancellationToken.h"
#include "platform/threading/ForkJoinLanes.h"

// Runs per-item work in parallel lanes: lanes side by side, each on a thread of its own, the
// items of a lane one after another. Shared by the batch task models.
namespace LaneRunner {

// Lanes for `items`: none for no items; one when fewer than two are asked for; otherwise the
// smallest of the count asked for, 8 and the number of items. Item i goes to lane i mod L.
template <typename Item> QList<QList<Item>> splitLanes(const QList<Item> &items, qsizetype laneCount)
{
    QList<QList<Item>> lanes;
    if (items.isEmpty())
        return lanes;
    const qsizetype count = laneCount < 2 ? 1 : std::min({laneCount, qsizetype(8), items.size()});
    lanes.resize(count);
    for (qsizetype index = 0; index < items.size(); ++index)
        lanes[index % count].append(items.at(index));
    return lanes;
}

// Calls `work(item)` for every item and returns the results in input order. Once `token` is
// cancelled, the items not yet started get `failure(item, CancellationError)` without `work`;
// whatever `work` throws becomes `failure(item, the exception)`. Blocks until every lane is done.
template <typename Item, typename Work, typename Failure>
auto run(const QList<Item> &items, qsizetype laneCount, const CancellationToken &token, Work work, Failure failure)
    -> QList<decltype(work(items.first()))>
{
    using Result = decltype(work(items.first()));
    QList<qsizetype> indices(items.size());
    for (qsizetype index = 0; index < items.size(); ++index)
        indices[index] = index;
    const QList<QList<qsizetype>> lanes = splitLanes(indices, laneCount);
    std::vector<std::optional<Result>> results(size_t(items.size()));
    const auto runLane = [&](const QList<qsizetype> &lane) {
        for (qsizetype index : lane) {
            const Item &item = items.at(index);
            try {
                if (token.isCancelled())
                    throw CancellationError();
                results[size_t(index)].emplace(work(item));
            } catch (...) {
                results[size_t(index)].emplace(failure(item, std::current_exception()));
            }
        }
    };
    ForkJoinLanes::run(int(lanes.size()), [&](int lane) { runLane(lanes.at(lane)); });
    QList<Result> ordered;
    ordered.reserve(items.size());
    for (std::optional<Result> &result : results)
        ordered.append(std::move(*result));
    return ordered;
}

} // namespace LaneRunner
