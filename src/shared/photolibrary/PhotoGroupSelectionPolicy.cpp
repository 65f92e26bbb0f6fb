#include "shared/photolibrary/PhotoGroupSelectionPolicy.h"

#include <algorithm>

QSet<QString> PhotoGroupSelectionPolicy::deletionIDs(
    const std::vector<std::vector<QString>> &groups, const QSet<QString> &retaining)
{
    QSet<QString> all;
    for (const std::vector<QString> &group : groups)
        all.unite(QSet<QString>(group.cbegin(), group.cend()));
    QSet<QString> kept = retaining;
    kept.intersect(all);
    for (const std::vector<QString> &group : groups) {
        if (group.empty())
            continue;
        // Tested against the kept set as it grows, so an identifier shared by two groups counts for both.
        if (std::none_of(group.cbegin(), group.cend(), [&kept](const QString &id) { return kept.contains(id); }))
            kept.insert(group.front());
    }
    return all.subtract(kept);
}
