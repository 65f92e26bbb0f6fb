#pragma once

#include <QDateTime>
#include <QString>

#include "features/home/diskhealth/HealthFileIdentity.h"
#include "features/home/diskhealth/HealthScanScope.h"

// One file the scan proposes for the trash, identified by its path.
struct HealthCleanupCandidate
{
    QString url;
    // Allocated bytes on disk (the logical size when none are reported).
    qint64 bytes = 0;
    QDateTime modified;
    HealthScanScope::Kind kind = HealthScanScope::Kind::chosen;
    HealthFileIdentity identity;

    const QString &id() const { return url; }
    bool operator==(const HealthCleanupCandidate &) const = default;
};
