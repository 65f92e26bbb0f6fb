/*
 * Turns raw memory, CPU and network counters into ratios, percentages and rates, and measures and
 * empties a trash folder. The rate functions keep no earlier sample, so the caller holds it and
 * passes both in. The trash code works from an open descriptor of files/: a scan records the
 * device, inode and mount of the top-level items, and emptyTrashEntries compares that record with
 * the folder before it deletes. Both ways of emptying share removeEntries, and the measured
 * variants run them between two scans.
 */
#include "features/menubarhelper/SystemStats.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/MountBoundary.h"
#include "platform/format/ByteCountFormatter.h"

namespace SystemStats {

std::optional<qint64> diskFreeBytes(const QString &folder)
{
    const auto disk = SystemStatistics::readDisk(folder);
    return disk ? std::optional<qint64>(disk->availableBytes) : std::nullopt;
}

std::optional<double> memoryUsedRatio(const QString &procRoot)
{
    const auto memory
        = SystemStatistics::parseMemory(SystemStatistics::readSmallFile(procRoot + QStringLiteral("/meminfo")));
    // A total of zero would be the divisor below, so it is treated like an unreadable file.
    if (!memory || memory->totalBytes == 0)
        return std::nullopt;
    // Available is capped at the total so that the subtraction cannot drop below zero. With 16 GiB
    // in total and 4 GiB available the result is 0.75; with more available than the total it is 0.
    const double used = double(memory->totalBytes - std::min(memory->availableBytes, memory->totalBytes));
    return std::min(used / double(memory->totalBytes), 1.0);
}

std::optional<SystemStatistics::CpuTicks> cpuTicks(const QString &procRoot)
{
    return SystemStatistics::parseCpuTicks(SystemStatistics::readSmallFile(procRoot + QStringLiteral("/stat")));
}

std::optional<QString> localIPAddress()
{
    return SystemStatistics::chooseLocalAddress(SystemStatistics::readIPv4Addresses());
}

std::optional<quint64> residentMemoryBytes(qint64 pid, const QString &procRoot)
{
    return SystemStatistics::readResidentBytes(pid, procRoot);
}

double cpuUsagePercent(const SystemStatistics::CpuTicks &previous, const SystemStatistics::CpuTicks &current)
{
    // A counter that went backwards adds nothing, since the unsigned subtraction would otherwise
    // wrap to a huge number.
    auto delta = [](quint64 before, quint64 after) { return after >= before ? double(after - before) : 0.0; };
    const double busy = delta(previous.user, current.user) + delta(previous.nice, current.nice)
        + delta(previous.system, current.system) + delta(previous.other, current.other);
    // Example: 30 user, 10 system and 60 idle ticks since the last sample give 40 busy of 100, so
    // 40.0.
    const double total = busy + delta(previous.idle, current.idle);
    return total > 0 ? busy / total * 100.0 : 0.0;
}

std::pair<double, double> networkRates(const QMap<QString, SystemStatistics::InterfaceCounters> &previous,
    const QMap<QString, SystemStatistics::InterfaceCounters> &current, double seconds)
{
    // Written as a negated range so that a NaN is rejected too, because both of its comparisons
    // are false.
    if (!(seconds > 0.2 && seconds <= 15.0))
        return {0.0, 0.0};
    quint64 received = 0;
    quint64 sent = 0;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const auto before = previous.constFind(it.key());
        if (before == previous.cend())
            continue;
        // The two directions are checked apart, so a receive counter that restarted does not
        // discard the sent bytes. A counter going from 1000 to 5000 over 2 seconds yields 2000
        // bytes per second.
        if (it->receivedBytes >= before->receivedBytes)
            received += it->receivedBytes - before->receivedBytes;
        if (it->sentBytes >= before->sentBytes)
            sent += it->sentBytes - before->sentBytes;
    }
    return {double(received) / seconds, double(sent) / seconds};
}

QString formatCompactSpeed(double bytesPerSecond, const QLocale &language)
{
    QLocale locale = language;
    // Done on a copy, as the caller's locale is const. Without this option a language that groups
    // digits would write 1023 with a separator in it.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // "K" and "M", or the unit symbols of a language that writes its own ("Ko", "МБ").
    const bool ownSymbols = ByteCountFormatter::unitSymbol(0, locale) != QLatin1String("KB");
    const QString kilo = ownSymbols ? ByteCountFormatter::unitSymbol(0, locale) : QStringLiteral("K");
    const QString mega = ownSymbols ? ByteCountFormatter::unitSymbol(1, locale) : QStringLiteral("M");
    // Example with the C locale: 1572864 gives "1.5M", 2048 gives "2K", and 512 falls through to
    // "0K".
    if (bytesPerSecond >= 1048576.0)
        return locale.toString(bytesPerSecond / 1048576.0, 'f', 1) + mega;
    if (bytesPerSecond >= 1024.0)
        return locale.toString(bytesPerSecond / 1024.0, 'f', 0) + kilo;
    return locale.toString(0) + kilo;
}

QString trashRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

namespace {

using Clock = std::chrono::steady_clock;

// Counts what a file occupies rather than its length: one byte stored in eight blocks counts as
// 4096. The unit of st_blocks is 512 bytes whatever the file system's own block size. The length
// is used when no block is reported.
quint64 spaceOf(const struct stat &info)
{
    if (info.st_blocks > 0)
        return quint64(info.st_blocks) * 512u;
    return info.st_size > 0 ? quint64(info.st_size) : 0u;
}

// The running state of one scan. A single Walk serves all top-level items, so the entry and time
// limits hold for the whole trash and not per folder.
struct Walk
{
    int maxEntries = 0;
    Clock::time_point deadline;
    int visited = 0;
    quint64 total = 0;
    bool truncated = false;

    bool outOfBudget()
    {
        // Once set, the flag stays set: it ends the loops of all nested folder() calls and then
        // the scan itself.
        if (visited >= maxEntries || Clock::now() > deadline)
            truncated = true;
        return truncated;
    }

    // Adds every file below the open folder `fd` (which this takes over).
    void folder(int fd)
    {
        // On success the stream owns the descriptor and closedir() releases it; only a failed
        // fdopendir() leaves it to be closed here. A folder that fails here adds nothing to the
        // total and does not mark the scan as truncated.
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        while (!truncated) {
            const dirent *entry = ::readdir(dir);
            if (!entry)
                break;
            const char *name = entry->d_name;
            if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
                continue;
            ++visited;
            // The entry that reaches the limit is not measured: with maxEntries 3 and a single
            // folder of three files, two are added and the third truncates the scan.
            if (visited >= maxEntries || Clock::now() > deadline) {
                truncated = true;
                break;
            }
            struct stat info = {};
            // Looked up relative to the open folder, so renaming a parent folder during the scan
            // does not lead elsewhere. Links have already used up a visit but add no space.
            if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(info.st_mode))
                continue;
            if (S_ISDIR(info.st_mode)) {
                // Every level of nesting keeps its own descriptor open until its subfolders are
                // done.
                const int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0)
                    folder(child);
                continue;
            }
            total += spaceOf(info);
        }
        ::closedir(dir);
    }
};

// The names in an open folder, "." and ".." left out; nothing when it cannot be read.
std::optional<QList<QByteArray>> namesIn(int fd, int &error)
{
    // fdopendir() takes over the descriptor it is given, so it gets a duplicate and the caller's
    // `fd` stays usable for the fstatat and unlinkat calls that follow. Duplicates share one read
    // position, which is why the stream is rewound before reading.
    const int copy = ::dup(fd);
    DIR *dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        error = errno;
        if (copy >= 0)
            ::close(copy);
        return std::nullopt;
    }
    ::rewinddir(dir);
    QList<QByteArray> names;
    // readdir() returns null both at the end and on an error; only errno tells them apart, so it
    // must be cleared first and read before closedir() can change it.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    error = errno;
    ::closedir(dir);
    // A listing that broke off halfway is dropped, so callers do not take a partial list for the
    // whole folder.
    if (error != 0)
        return std::nullopt;
    return names;
}

int openFolder(const QString &path, int &error)
{
    // O_NOFOLLOW refuses a link as the last component of the path; links in earlier components are
    // still followed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    error = fd < 0 ? errno : 0;
    return fd;
}

// Removes `name` inside the open folder `parent`, its contents first; never enters a mount.
bool removeEntry(int parent, const QByteArray &name)
{
    struct stat info = {};
    // A name that has already vanished counts as removed, since the wanted state is reached.
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // A link lands here as well, because the stat did not follow it: the link itself is deleted
    // and its target stays.
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT;
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // What is mounted there, even from this very file system, is not the trash's.
    if (MountBoundary::crosses(parent, fd)) {
        ::close(fd);
        return false;
    }
    int error = 0;
    bool removed = true;
    if (const auto names = namesIn(fd, error)) {
        for (const QByteArray &child : *names)
            removed = removeEntry(fd, child) && removed;
    } else {
        removed = false;
    }
    ::close(fd);
    // The folder goes last, as AT_REMOVEDIR works on empty folders only. A child that stayed makes
    // its parents fail too, up to the top-level entry.
    return removed && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

// Whether the trash holds no file any more (a folder that is not there holds none).
bool trashFilesAreGone(const QString &trashRoot)
{
    int error = 0;
    const int files = openFolder(trashRoot + QStringLiteral("/files"), error);
    // Only a missing folder proves emptiness; any other error is answered with false, so the
    // caller does not report success by mistake.
    if (files < 0)
        return error == ENOENT;
    const auto names = namesIn(files, error);
    ::close(files);
    return names
        && std::all_of(names->begin(), names->end(), [](const QByteArray &name) { return name == ".DS_Store"; });
}

// Removes `entries` from the open files/ folder (which this closes), each with its info. With
// `sameFileOnly`, an entry goes only while its name still holds the file it was when counted, on
// the same mount (a folder bind-mounted over it keeps the device and inode).
EmptyResult removeEntries(const QString &trashRoot, int files, const QList<TrashEntry> &entries, bool sameFileOnly)
{
    int error = 0;
    // A missing info/ folder is no failure: the files are still removed and the .trashinfo step is
    // skipped.
    const int info = openFolder(trashRoot + QStringLiteral("/info"), error);
    int failures = 0;
    for (const TrashEntry &entry : entries) {
        if (sameFileOnly) {
            struct stat now = {};
            // A zero inode or an absent mount id means the scan could not identify the item. Such
            // entries, and those that no longer match, are skipped without being added to
            // `failures`.
            if (entry.inode == 0 || ::fstatat(files, entry.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0
                || quint64(now.st_dev) != entry.device || quint64(now.st_ino) != entry.inode || !entry.mountId
                || MountBoundary::mountIdAt(files, entry.name.constData()) != entry.mountId)
                continue;
        }
        if (!removeEntry(files, entry.name)) {
            // Counts top-level entries: a folder in which three files resist is one failure.
            ++failures;
            continue;
        }
        // Reached only once the file is gone, so an entry that could not be removed keeps its
        // .trashinfo.
        if (info >= 0)
            ::unlinkat(info, (entry.name + ".trashinfo").constData(), 0);
    }
    ::close(files);
    if (info >= 0)
        ::close(info);
    if (failures > 0)
        return {false, QStringLiteral("menubar.trash.empty-partial.format"), failures, std::nullopt};
    return {true, std::nullopt, 0, std::nullopt};
}

} // namespace

std::optional<TrashSnapshot> scanTrash(const QString &trashRoot, int maxEntries, double timeBudgetSeconds)
{
    int error = 0;
    const int fd = openFolder(trashRoot + QStringLiteral("/files"), error);
    if (fd < 0) {
        if (error == ENOENT)
            return TrashSnapshot {};
        if (error == EACCES || error == EPERM)
            return TrashSnapshot {0, 0, TrashScanStatus::permissionDenied};
        return std::nullopt;
    }
    auto names = namesIn(fd, error);
    if (!names) {
        ::close(fd);
        if (error == EACCES || error == EPERM)
            return TrashSnapshot {0, 0, TrashScanStatus::permissionDenied};
        return std::nullopt;
    }
    // Removed before counting, so this file appears neither in itemCount nor in the entries to
    // delete.
    names->removeAll(QByteArray(".DS_Store"));
    TrashSnapshot snapshot;
    snapshot.itemCount = int(names->size());
    // Every item's identity, whatever the budget leaves unmeasured: an emptying removes these.
    for (const QByteArray &name : std::as_const(*names)) {
        struct stat info = {};
        const bool known = ::fstatat(fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        // An item whose stat failed is still listed, but with zeros and no mount id, which
        // emptyTrashEntries later passes over.
        snapshot.entries.append({name, known ? quint64(info.st_dev) : 0u, known ? quint64(info.st_ino) : 0u,
            known ? MountBoundary::mountIdAt(fd, name.constData()) : std::nullopt});
    }
    Walk walk;
    walk.maxEntries = maxEntries;
    // The clock starts after the identities are collected, so that loop does not use up the time
    // budget.
    walk.deadline
        = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeBudgetSeconds));
    for (const QByteArray &name : std::as_const(*names)) {
        if (walk.outOfBudget())
            break;
        struct stat info = {};
        if (::fstatat(fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // An item that cannot be examined still uses up one visit of the budget.
            ++walk.visited;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // folder() closes `child`. The top-level folder itself is not counted as a visit, only
            // what lies in it.
            if (child >= 0)
                walk.folder(child);
            continue;
        }
        ++walk.visited;
        if (!S_ISLNK(info.st_mode))
            walk.total += spaceOf(info);
    }
    ::close(fd);
    snapshot.bytes = walk.total;
    snapshot.status = walk.truncated ? TrashScanStatus::truncated : TrashScanStatus::ready;
    return snapshot;
}

namespace {

// Runs `empty`, with what it freed: the trash measured before, less what is left after; nothing
// freed is told when the first measure is not complete.
EmptyResult measured(
    const QString &trashRoot, int maxEntries, double timeBudgetSeconds, const std::function<EmptyResult()> &empty)
{
    const std::optional<TrashSnapshot> before = scanTrash(trashRoot, maxEntries, timeBudgetSeconds);
    EmptyResult result = empty();
    // The emptying has run by now whatever the first scan said; without a complete figure to
    // subtract from, freedBytes stays unset and the second scan is spared.
    if (!before || before->status != TrashScanStatus::ready)
        return result;
    const std::optional<TrashSnapshot> after = scanTrash(trashRoot, maxEntries, timeBudgetSeconds);
    const quint64 left = after && after->status == TrashScanStatus::ready ? after->bytes : 0;
    // Items trashed in the meantime can make the rest larger than the start, so it is capped: 100
    // before and 30 left give 70, while 100 before and 140 left give 0.
    result.freedBytes = before->bytes - std::min(before->bytes, left);
    return result;
}

} // namespace

EmptyResult emptyTrash(const QString &trashRoot, bool useGio)
{
    if (useGio) {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (!gio.isEmpty()) {
            // Blocks the calling thread for up to two minutes. The command is given no path;
            // trashRoot only serves to check its result. The process is destroyed before the
            // direct removal starts, and QProcess kills a child still running at that point.
            QProcess process;
            process.start(gio, {QStringLiteral("trash"), QStringLiteral("--empty")});
            // Without gvfs it exits 0 and empties nothing: the trash itself tells, and what is
            // left goes the direct way below.
            if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                && process.exitCode() == 0 && trashFilesAreGone(trashRoot))
                return {true, std::nullopt, 0, std::nullopt};
        }
    }
    int error = 0;
    const int files = openFolder(trashRoot + QStringLiteral("/files"), error);
    if (files < 0 && error == ENOENT)
        return {true, std::nullopt, 0, std::nullopt};
    const auto names = files >= 0 ? namesIn(files, error) : std::nullopt;
    if (!names) {
        if (files >= 0)
            ::close(files);
        return {false, QStringLiteral("menubar.trash.empty-failed"), 0, std::nullopt};
    }
    QList<TrashEntry> all;
    for (const QByteArray &name : *names) {
        // Identities are left blank because removeEntries is called without sameFileOnly and does
        // not look at them.
        if (name != ".DS_Store")
            all.append({name, 0, 0, std::nullopt});
    }
    return removeEntries(trashRoot, files, all, false);
}

EmptyResult emptyTrashMeasured(const QString &trashRoot, bool useGio, int maxEntries, double timeBudgetSeconds)
{
    return measured(trashRoot, maxEntries, timeBudgetSeconds, [&] { return emptyTrash(trashRoot, useGio); });
}

// Expects entries from scanTrash, since hand-made ones without an inode and mount id would all be
// skipped. The descriptor opened here is closed by removeEntries.
EmptyResult emptyTrashEntries(const QString &trashRoot, const QList<TrashEntry> &stated)
{
    int error = 0;
    const int files = openFolder(trashRoot + QStringLiteral("/files"), error);
    if (files < 0 && error == ENOENT)
        return {true, std::nullopt, 0, std::nullopt};
    if (files < 0)
        return {false, QStringLiteral("menubar.trash.empty-failed"), 0, std::nullopt};
    return removeEntries(trashRoot, files, stated, true);
}

EmptyResult emptyTrashEntriesMeasured(
    const QString &trashRoot, const QList<TrashEntry> &stated, int maxEntries, double timeBudgetSeconds)
{
    return measured(trashRoot, maxEntries, timeBudgetSeconds, [&] { return emptyTrashEntries(trashRoot, stated); });
}

} // namespace SystemStats
