/*
 * Works out which copies of each duplicate group are selected for the trash, as a set of file ids.
 * keepOne builds a fresh set by ordering each group and leaving out its first file, while toggle
 * changes one id in the caller's set. The totals and the oldest and newest indexes are read from
 * the groups without changing them.
 */
#include "features/organization/duplicates/DuplicateSelection.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace DuplicateSelection {

namespace {

template <typename Before> std::optional<qsizetype> firstUnbeaten(const DuplicateGroup &group, Before before)
{
    if (group.files.isEmpty())
        return std::nullopt;
    qsizetype best = 0;
    for (qsizetype i = 1; i < group.files.size(); ++i) {
        // The comparison is strict, so on a tie the earlier file stays the best.
        if (before(group.files.at(i), group.files.at(best)))
            best = i;
    }
    return best;
}

bool olderThan(const DiskFileItem &a, const DiskFileItem &b)
{
    return a.modificationDate < b.modificationDate;
}

bool newerThan(const DiskFileItem &a, const DiskFileItem &b)
{
    return a.modificationDate > b.modificationDate;
}

} // namespace

QSet<QString> keepOne(const QList<DuplicateGroup> &groups, Strategy strategy)
{
    QSet<QString> selected;
    for (const DuplicateGroup &group : groups) {
        if (group.files.size() < 2)
            continue;
        QList<DiskFileItem> ordered = group.files;
        switch (strategy) {
        case Strategy::keepOldest:
            std::stable_sort(ordered.begin(), ordered.end(), olderThan);
            break;
        case Strategy::keepNewest:
            std::stable_sort(ordered.begin(), ordered.end(), newerThan);
            break;
        case Strategy::keepShortestPath: {
            QHash<QString, qsizetype> lengths;
            // Counting graphemes walks the whole path, so each length is counted once here rather
            // than in every comparison of the sort.
            for (const DiskFileItem &file : std::as_const(ordered))
                lengths.insert(file.id, graphemeLength(file.url));
            std::stable_sort(ordered.begin(), ordered.end(), [&lengths](const DiskFileItem &a, const DiskFileItem &b) {
                return lengths.value(a.id) < lengths.value(b.id);
            });
            break;
        }
        }
        // Files kept by default come first, so one of them is the copy kept.
        std::stable_partition(
            ordered.begin(), ordered.end(), [](const DiskFileItem &file) { return file.keptByDefault(); });
        // Index 0 is the copy kept. If the sort gives A, B, C and only C is kept by default, the
        // partition makes it C, A, B, and A and B are selected.
        for (qsizetype i = 1; i < ordered.size(); ++i) {
            if (!ordered.at(i).keptByDefault())
                selected.insert(ordered.at(i).id);
        }
    }
    return selected;
}

Toggle toggle(QSet<QString> &selected, const QString &id, const DuplicateGroup &group)
{
    if (selected.remove(id))
        return Toggle::deselected;
    const auto chosen = std::count_if(group.files.cbegin(), group.files.cend(),
        [&selected](const DiskFileItem &file) { return selected.contains(file.id); });
    // With three files and one chosen, 1 + 1 is below 3 and a second may join; with two chosen, 2
    // + 1 reaches 3 and the last copy is refused.
    if (chosen + 1 >= group.files.size())
        return Toggle::refused;
    selected.insert(id);
    return Toggle::selected;
}

std::optional<qsizetype> oldestIndex(const DuplicateGroup &group)
{
    return firstUnbeaten(group, olderThan);
}

std::optional<qsizetype> newestIndex(const DuplicateGroup &group)
{
    return firstUnbeaten(group, newerThan);
}

qint64 selectedBytes(const QList<DuplicateGroup> &groups, const QSet<QString> &selected)
{
    qint64 total = 0;
    for (const DuplicateGroup &group : groups) {
        for (const DiskFileItem &file : group.files)
            total += selected.contains(file.id) && file.freesSpace() ? file.size : 0;
    }
    return total;
}

qint64 totalWastedBytes(const QList<DuplicateGroup> &groups)
{
    qint64 total = 0;
    for (const DuplicateGroup &group : groups)
        total += group.wastedBytes();
    return total;
}

qint64 duplicateFileCount(const QList<DuplicateGroup> &groups)
{
    qint64 total = 0;
    for (const DuplicateGroup &group : groups)
        total += group.duplicateCount();
    return total;
}

qsizetype graphemeLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary returns -1 at the end, so empty text counts 0; a letter with its combining
    // accent counts 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace DuplicateSelection
