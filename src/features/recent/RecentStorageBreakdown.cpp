/*
 * Holds the arithmetic behind the history's storage bar and legend, apart from any widget. Callers
 * collect bytes per category in Sizes; segments() turns them into bar widths and
 * legendCategories() picks the legend entries. Both walk categories(), so bar and legend keep the
 * same order.
 */
#include "features/recent/RecentStorageBreakdown.h"

#include <algorithm>

namespace RecentStorageBreakdown {

qint64 Sizes::of(ProcessedFileCategory category) const
{
    switch (category) {
    case ProcessedFileCategory::documents:
        return documents;
    case ProcessedFileCategory::images:
        return images;
    case ProcessedFileCategory::videos:
        return videos;
    case ProcessedFileCategory::others:
        return others;
    case ProcessedFileCategory::all:
        return total();
    }
    // Reached only by a value outside the enumerators, which then counts as empty.
    return 0;
}

void Sizes::add(ProcessedFileCategory category, qint64 bytes)
{
    switch (category) {
    case ProcessedFileCategory::documents:
        documents += bytes;
        break;
    case ProcessedFileCategory::images:
        images += bytes;
        break;
    case ProcessedFileCategory::videos:
        videos += bytes;
        break;
    case ProcessedFileCategory::others:
    // Bytes filed under "all" go to others, so total() still counts them once.
    case ProcessedFileCategory::all:
        others += bytes;
        break;
    }
}

const QList<ProcessedFileCategory> &categories()
{
    static const QList<ProcessedFileCategory> list {ProcessedFileCategory::documents, ProcessedFileCategory::images,
        ProcessedFileCategory::videos, ProcessedFileCategory::others};
    return list;
}

QList<Segment> segments(const Sizes &sizes, double barWidth)
{
    QList<Segment> result;
    // The empty list makes the bar paint its plain fill, and no share is divided by zero.
    if (sizes.total() == 0)
        return result;
    const double total = std::max(1.0, double(sizes.total()));
    for (ProcessedFileCategory category : categories()) {
        const double share = double(sizes.of(category)) / total;
        // With 600, 396 and 4 bytes on a bar 300 wide, the widths are 178 and 116.8; the third
        // share, 0.004, gets no segment. A share of 0.01 would give 1 and is raised to 4.
        if (share > 0.005)
            result.append({category, std::max(4.0, share * barWidth - 2.0)});
    }
    return result;
}

QList<ProcessedFileCategory> legendCategories(const Sizes &sizes)
{
    QList<ProcessedFileCategory> result;
    for (ProcessedFileCategory category : categories()) {
        if (sizes.of(category) >= 1)
            result.append(category);
    }
    return result;
}

} // namespace RecentStorageBreakdown
