#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "features/home/diskhealth/HealthCleanupResult.h"
#include "features/home/diskhealth/HealthFileReport.h"
#include "features/home/diskhealth/HealthScanScope.h"

// The file half of the health check: a budgeted read-only scan of a few folders for old,
// sizeable, disposable files, and the cleanup that checks each chosen file again before moving
// it to the trash. Both are synchronous and blocking, for a worker thread; problems become part
// of the report, and only a cancelled scan throws (CancellationError).
namespace HealthFileScanner {

// Answers whether the caller wants the work to stop; none: never.
using Cancelled = std::function<bool()>;
// Moves one file to the trash or throws; a FileOperationError's reason, else what(), is kept.
using Move = std::function<void(const QString &path)>;

struct Environment
{
    // Seconds on a clock that keeps counting in suspend; none: CLOCK_BOOTTIME.
    std::function<double()> clock;
    // Whether the volume holding `path` (on `device`) is local; none as an answer counts as not
    // local; none as a function: isLocalVolume below, asked once per device.
    std::function<std::optional<bool>(const QString &path, quint64 device)> isLocalVolume;
    // The user's home trash; empty: FreedesktopTrash::homeTrash().
    QString homeTrash;
};

inline constexpr qint64 minimumAgeSeconds = 604'800;
inline constexpr qint64 minimumSize = 1024;

HealthFileReport scan(const QList<HealthScanScope> &scopes, const QDateTime &now, int maxEntries, double maxSeconds,
    const QSet<QString> &protectedNames, const Cancelled &cancelled = {}, const Environment &environment = {});

HealthCleanupResult clean(const QList<HealthCleanupCandidate> &candidates, const QList<HealthScanScope> &scopes,
    const QSet<QString> &protectedNames, const Cancelled &cancelled = {}, const Move &move = {});

// The system's answer by statfs: network file systems (NFS, SMB, SMB2, CIFS, AFS, 9P, Ceph),
// kernel pseudo file systems and FUSE mounts other than "fuseblk" are not local; none when the
// file system cannot be asked.
std::optional<bool> isLocalVolume(const QString &path, quint64 device);

} // namespace HealthFileScanner
