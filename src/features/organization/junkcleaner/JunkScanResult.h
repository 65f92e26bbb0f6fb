#pragma once

#include <QList>

#include "features/organization/junkcleaner/JunkGroup.h"

// The outcome of one scan: its groups in the order found and their totals. The level of a
// group, not of its items, decides whether its bytes count as safe or to review.
struct JunkScanResult
{
    explicit JunkScanResult(QList<JunkGroup> groups = {});

    QList<JunkGroup> groups;
    qint64 totalBytes = 0;
    qint64 safeBytes = 0;
    qint64 reviewBytes = 0;
    int totalItemsCount = 0;

    bool operator==(const JunkScanResult &other) const = default;
};
