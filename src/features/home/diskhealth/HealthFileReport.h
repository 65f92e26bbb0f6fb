#pragma once

#include <QList>
#include <QStringList>

#include "features/home/diskhealth/HealthCleanupCandidate.h"

// The outcome of one health scan: the proposals and every folder or item it could not reach.
struct HealthFileReport
{
    // Largest first when the scan ran to its end; in the order found when the budget ran out.
    QList<HealthCleanupCandidate> candidates;
    // Items examined, each once.
    int entries = 0;
    QStringList inaccessible;
    QStringList missing;
    QStringList scanned;
    // Items left alone by rule (a folder counts once, its contents are not visited).
    int excluded = 0;
    bool complete = true;
    bool budgetExceeded = false;

    bool operator==(const HealthFileReport &) const = default;
};
