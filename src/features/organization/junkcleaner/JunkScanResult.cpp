/*
 * Totals are summed once, at construction; changing `groups` afterwards leaves them stale. Safe
 * and review bytes add up to the total.
 */
#include "features/organization/junkcleaner/JunkScanResult.h"

JunkScanResult::JunkScanResult(QList<JunkGroup> scanned)
    : groups(std::move(scanned))
{
    for (const JunkGroup &group : std::as_const(groups)) {
        const qint64 size = group.totalSize();
        totalBytes += size;
        (group.safetyLevel == JunkSafetyLevel::safeToClean ? safeBytes : reviewBytes) += size;
        totalItemsCount += int(group.items.size());
    }
}
