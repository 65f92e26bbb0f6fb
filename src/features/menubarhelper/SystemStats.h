#pragma once

#include <QLocale>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

#include "platform/system/SystemStatistics.h"

// The helper's readings of the machine and of the user's trash. Stateless; every
// function may run on any thread. Readings never fail: an unreadable figure is nothing.
namespace SystemStats {

// Free bytes on the volume holding `folder` (statvfs).
std::optional<qint64> diskFreeBytes(const QString &folder);
// (MemTotal − MemAvailable) / MemTotal from <procRoot>/meminfo, at most 1.
std::optional<double> memoryUsedRatio(const QString &procRoot = QStringLiteral("/proc"));
std::optional<SystemStatistics::CpuTicks> cpuTicks(const QString &procRoot = QStringLiteral("/proc"));
std::optional<QString> localIPAddress();
std::optional<quint64> residentMemoryBytes(qint64 pid, const QString &procRoot = QStringLiteral("/proc"));

// Busy share in percent between two samples: user, nice, system and interrupts against
// those plus idle (iowait included); 0 when no tick passed.
double cpuUsagePercent(const SystemStatistics::CpuTicks &previous, const SystemStatistics::CpuTicks &current);

// Bytes per second per direction between two samples `seconds` apart, per interface: an
// interface new in `current`, gone from it, or whose counter went down adds 0. Both rates
// are 0 unless 0.2 < seconds <= 15.
std::pair<double, double> networkRates(const QMap<QString, SystemStatistics::InterfaceCounters> &previous,
    const QMap<QString, SystemStatistics::InterfaceCounters> &current, double seconds);

// "%.1fM" from 1 MiB/s, "%.0fK" from 1 KiB/s, else "0K"; no locale.
QString formatCompactSpeed(double bytesPerSecond, const QLocale &locale = QLocale::c());

enum class TrashScanStatus { ready, truncated, permissionDenied };

// A top-level item of the trash as a scan found it: its name in files/ and the file it was,
// on the mount it was on.
struct TrashEntry
{
    QByteArray name;
    quint64 device = 0;
    quint64 inode = 0;
    std::optional<quint64> mountId;
    bool operator==(const TrashEntry &) const = default;
};

struct TrashSnapshot
{
    quint64 bytes = 0;
    int itemCount = 0;
    TrashScanStatus status = TrashScanStatus::ready;
    // The items counted, which an emptying of this snapshot removes and nothing else.
    QList<TrashEntry> entries = {};
    bool operator==(const TrashSnapshot &) const = default;
};

// The user's trash folder (freedesktop: holds files/ and info/).
QString trashRoot();

// Measures <trashRoot>/files: top-level items (".DS_Store" left out) and the space of
// every file below (st_blocks × 512, else st_size), following no link. Stops after
// `maxEntries` entries or `timeBudgetSeconds` with `truncated`. A missing folder is an
// empty trash; a folder that cannot be listed for lack of permission is `permissionDenied`;
// any other listing error gives nothing, so the caller keeps its figures.
std::optional<TrashSnapshot> scanTrash(const QString &trashRoot, int maxEntries, double timeBudgetSeconds);

struct EmptyResult
{
    bool success = false;
    std::optional<QString> message; // the key of the text shown when the emptying failed
    int failures = 0;               // the entries left, which the text counts
    // What the emptying freed, where it was measured (emptyTrashMeasured).
    std::optional<quint64> freedBytes;
};

// Empties the trash: `gio trash --empty` when `useGio`, else (or when it fails) removes
// each files/X with info/X.trashinfo from an open trash descriptor, following no link
// and crossing no mount.
EmptyResult emptyTrash(const QString &trashRoot, bool useGio);
// The same, with what it freed: the trash measured by scanTrash before, less what is left after.
// Nothing freed is told when the first measure is not complete.
EmptyResult emptyTrashMeasured(const QString &trashRoot, bool useGio, int maxEntries, double timeBudgetSeconds);
// Removes exactly `stated` (the entries of an earlier scanTrash) the direct way, each with its
// info: an entry gone since counts as removed; one whose name now holds another file, or whose
// file the scan could not identify, stays, like anything trashed since.
EmptyResult emptyTrashEntries(const QString &trashRoot, const QList<TrashEntry> &stated);
// The same, with what it freed, measured as emptyTrashMeasured does.
EmptyResult emptyTrashEntriesMeasured(
    const QString &trashRoot, const QList<TrashEntry> &stated, int maxEntries, double timeBudgetSeconds);

} // namespace SystemStats
