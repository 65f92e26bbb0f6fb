/*
 * Lists processes from a proc tree, measures their memory and processor use, groups helpers under
 * their applications, and sends signals to end a process. getTopProcesses takes the process list
 * from collectRunningProcesses, which is cached for a short time, reads each stat file again for
 * current numbers, and hands the records to buildRows. Processor shares need two samples, so the
 * tick counts of one call are kept in m_previous for the next. Ending a process relies on its
 * start time as well as its pid, because pids are reused.
 */
#include "features/organization/systemmonitor/ProcessSampler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/system/RunningProcesses.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/system/SystemStatistics.h"

namespace {

QString localizedName(const DesktopEntry &entry)
{
    return entry.localized(QStringLiteral("Name"), {QLocale().name()});
}

// Empty for an empty path or an unreadable entry; the caller then keeps the name it already has.
QString desktopEntryName(const QString &path)
{
    if (path.isEmpty())
        return {};
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    return entry ? localizedName(*entry) : QString();
}

// The canonical path of the program an Exec line starts: its first word, after an "env" and
// its assignments, found on PATH when it names no folder.
QString execProgram(const QString &exec)
{
    const QString word = DesktopEntry::execProgram(exec);
    if (word.isEmpty())
        return {};
    // Resolving symbolic links here lets the result be compared with the canonical path of a
    // running program. A program that does not exist gives an empty path, and desktopPrograms
    // skips it.
    const QString program = word.contains(QLatin1Char('/')) ? word : QStandardPaths::findExecutable(word);
    return program.isEmpty() ? QString() : QFileInfo(program).canonicalFilePath();
}

// Adds usage only. The pid, name and start time of the aggregate stay those of the record it was
// created from.
void addTo(ProcessSampler::RawRecord &aggregate, int &count, const ProcessSampler::RawRecord &record)
{
    aggregate.resident += record.resident;
    aggregate.cpuPercent += record.cpuPercent;
    ++count;
}

} // namespace

// coreCount is at least 1, so the ceiling buildRows derives from it is never zero. With another
// proc root m_ownPid is 0, and then no entry is marked as own.
ProcessSampler::ProcessSampler(QString procRoot)
    : coreCount(std::max(1, QThread::idealThreadCount()))
    , home(QDir::homePath())
    , m_procRoot(std::move(procRoot))
    // This process is only in the real tree.
    , m_ownPid(m_procRoot == QLatin1String("/proc") ? qint32(::getpid()) : 0)
{ }

std::optional<ProcessSampler::Stat> ProcessSampler::parseStat(const QByteArray &text)
{
    // The name may itself hold spaces and parentheses, so it runs from the first '(' to the last
    // ')'. In "42 (a) b) S 1" the name is "a) b" and the fields start at "S".
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // Fields after the name start at the state, field 3; the first 22 are looked at in place.
    std::array<QByteArray, 22> fields;
    qsizetype count = 0;
    const char *cursor = text.constData() + close + 1;
    const char *const end = text.constData() + text.size();
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (count < qsizetype(fields.size())) {
        while (cursor < end && isSpace(*cursor))
            ++cursor;
        if (cursor == end)
            break;
        const char *const word = cursor;
        while (cursor < end && !isSpace(*cursor))
            ++cursor;
        // fromRawData does not copy: the pieces point into text and must not outlive it. They are
        // only turned into numbers below.
        fields[size_t(count++)] = QByteArray::fromRawData(word, cursor - word);
    }
    // The start time is the twentieth piece, so a line with fewer is refused. One with 20 or 21 is
    // still accepted, without resident pages.
    if (count < 20)
        return std::nullopt;
    bool userOk = false, systemOk = false, startOk = false;
    Stat stat;
    stat.comm = QString::fromUtf8(text.mid(open + 1, close - open - 1));
    // Index n holds field n + 3 of the stat line: 1 is the parent, 11 and 12 are user and system
    // ticks, 19 is the start time and 21 the resident pages. A parent that is no number becomes 0,
    // which ends the parent walk in collectRunningProcesses.
    stat.parentPid = fields[1].toInt();
    stat.cpuTicks = fields[11].toULongLong(&userOk) + fields[12].toULongLong(&systemOk);
    stat.startTime = fields[19].toULongLong(&startOk);
    bool residentOk = false;
    const quint64 residentPages = fields[21].toULongLong(&residentOk);
    if (count > 21 && residentOk)
        stat.residentPages = residentPages;
    if (!userOk || !systemOk || !startOk)
        return std::nullopt;
    return stat;
}

std::optional<ProcessSampler::Stat> ProcessSampler::readStat(qint32 pid, const QString &procRoot)
{
    return parseStat(SystemStatistics::readSmallFile(procRoot + QStringLiteral("/%1/stat").arg(pid)));
}

// Maps the canonical program path to the desktop entry that starts it. Folders are read in the
// given order, without their subfolders, and the first visible entry for a program wins, so
// earlier folders take precedence.
QHash<QString, ProcessSampler::DesktopProgram> ProcessSampler::desktopPrograms(const QStringList &folders)
{
    QHash<QString, DesktopProgram> programs;
    for (const QString &folder : folders) {
        const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QFileInfo &entry : entries) {
            const std::optional<DesktopEntry> keys = DesktopEntry::read(entry.filePath());
            if (!keys)
                continue;
            const bool visible = !keys->flag(QStringLiteral("NoDisplay")) && !keys->flag(QStringLiteral("Hidden"))
                && (!keys->contains(QStringLiteral("Type"))
                    || keys->value(QStringLiteral("Type")) == QLatin1String("Application"));
            const QString program = execProgram(keys->value(QStringLiteral("Exec")));
            if (visible && !program.isEmpty() && !programs.contains(program))
                programs.insert(program, DesktopProgram {entry.completeBaseName(), localizedName(*keys)});
        }
    }
    return programs;
}

QList<ProcessSampler::Entry> ProcessSampler::collectRunningProcesses(const QDateTime &now)
{
    // Names and ownership may be as old as processListTTL seconds. getTopProcesses reads memory
    // and ticks again, so its numbers are not.
    if (m_cached && m_cached->second.msecsTo(now) < qint64(processListTTL * 1000))
        return m_cached->first;

    // Desktop applications of this user: launched into an application scope or from an entry.
    QHash<QString, RunningProcesses::Process> applications;
    // Keyed by the pid as text, the same form as the folder names looked up below.
    for (const RunningProcesses::Process &process : RunningProcesses::ofUser(::getuid(), m_procRoot)) {
        if (!process.applicationId.isEmpty())
            applications.insert(QString::fromLatin1(process.pid), process);
    }

    // Other processes running the program of a visible desktop entry count as that application.
    const QHash<QString, DesktopProgram> programs = desktopPrograms(m_applicationFolders.isEmpty()
            ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
            : m_applicationFolders);

    QList<Entry> list;
    QHash<qint32, qint32> parents;
    const QStringList names = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        bool ok = false;
        const qint32 pid = name.toInt(&ok);
        // The proc tree also holds folders that are not processes; only positive numbers are pids.
        if (!ok || pid <= 0)
            continue;
        const std::optional<Stat> stat = readStat(pid, m_procRoot);
        // A process can end between the listing and this read, so a missing stat is normal and the
        // entry is skipped.
        if (!stat || stat->comm.isEmpty())
            continue;
        parents.insert(pid, stat->parentPid);
        // "gnome-terminal-server", for example, arrives as "gnome-terminal-", which is exactly 15
        // characters.
        Entry entry {pid, stat->comm, {}, false};
        // The kernel cuts names at 15 characters; the program's file name is whole.
        if (entry.name.size() >= 15) {
            const QString exe
                = QFileInfo(m_procRoot + QLatin1Char('/') + name + QStringLiteral("/exe")).symLinkTarget();
            // The kernel appends " (deleted)", 10 characters, to the link target once the program
            // file is gone or replaced.
            const QString base
                = QFileInfo(exe.endsWith(QLatin1String(" (deleted)")) ? exe.chopped(10) : exe).fileName();
            // Only an executable that continues the cut name may replace it. A script whose
            // executable is its interpreter keeps its own name.
            if (base.startsWith(entry.name))
                entry.name = base;
        }
        const auto application = applications.constFind(name);
        if (application != applications.cend()) {
            entry.bundleId = application->applicationId;
            entry.isRegular = true;
            const QString shown = desktopEntryName(application->desktopEntryPath);
            if (!shown.isEmpty())
                entry.name = shown;
        } else if (!programs.isEmpty()) {
            // Reached only by processes without an application id, so an id from RunningProcesses
            // wins over a match by program. An unreadable link gives an empty path and no match.
            const QString exe = executableOrAppURL(pid, m_procRoot);
            const auto program
                = exe.isEmpty() ? programs.cend() : programs.constFind(QFileInfo(exe).canonicalFilePath());
            if (program != programs.cend()) {
                entry.bundleId = program->id;
                entry.isRegular = true;
                if (!program->name.isEmpty())
                    entry.name = program->name;
            }
        }
        list.append(entry);
    }
    for (Entry &entry : list) {
        // Up the parent chain; a chain of the size of the listing has a loop.
        qint32 pid = entry.pid;
        // With own pid 100, a process 120 whose parent 110 is a child of 100 walks 120, 110, 100
        // and is marked own. A parent that was not listed reads as 0 and ends the walk.
        for (qsizetype step = 0; pid > 0 && pid != m_ownPid && step <= parents.size(); ++step)
            pid = parents.value(pid);
        entry.isOwn = m_ownPid > 0 && pid == m_ownPid;
    }
    m_cached = std::make_pair(list, now);
    return list;
}

QList<ProcessMemoryInfo> ProcessSampler::getTopProcesses(const QDateTime &now)
{
    const QList<Entry> entries = collectRunningProcesses(now);
    // sysconf returns -1 on failure; the lower bound keeps the division below valid.
    const long ticksPerSecond = std::max(1L, ::sysconf(_SC_CLK_TCK));
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    QHash<qint32, CpuTime> current;
    QList<RawRecord> records;
    for (const Entry &entry : entries) {
        // One file a process: the resident pages come from its stat line.
        const std::optional<Stat> stat = readStat(entry.pid, m_procRoot);
        if (!stat || !stat->residentPages || pageSize <= 0)
            continue;
        const std::optional<quint64> resident = *stat->residentPages * quint64(pageSize);
        // current is built from scratch and replaces m_previous at the end, so ended processes
        // drop out by themselves.
        current.insert(entry.pid, CpuTime {stat->cpuTicks, stat->startTime, now});
        // Stays 0 for a process seen for the first time, one whose pid was reused, or an interval
        // outside the accepted range.
        double share = 0;
        const auto before = m_previous.constFind(entry.pid);
        // A process started anew under the same id is not compared with its predecessor.
        if (before != m_previous.cend() && before->startTime == stat->startTime) {
            const double interval = double(before->timestamp.msecsTo(now)) / 1000.0;
            // Very short intervals would magnify the coarse tick count, and very long ones would
            // not show current load. The tick comparison keeps the unsigned subtraction from
            // wrapping. With 100 ticks a second, 50 ticks in 2 s give 0.5 / 2 * 100 = 25 percent
            // of one core.
            if (interval > 0.2 && interval <= maxValidSampleInterval && stat->cpuTicks >= before->ticks)
                share = double(stat->cpuTicks - before->ticks) / double(ticksPerSecond) / interval * 100;
        }
        records.append(
            {entry.pid, entry.name, entry.bundleId, entry.isRegular, *resident, share, stat->startTime, entry.isOwn});
    }
    // Must be read before m_previous is replaced: it tells whether this call had an earlier sample
    // to compare with, and is false after the first one.
    m_hasBaseline = !m_previous.isEmpty();
    m_previous = current;
    return buildRows(records, coreCount, home);
}

// Groups records in three passes: this application, then the regular applications, then the rest,
// which join an application where one matches. The order matters, because the last pass looks up
// owners among the keys stored by the earlier ones.
QList<ProcessMemoryInfo> ProcessSampler::buildRows(const QList<RawRecord> &records, int coreCount, const QString &home)
{
    // QHash has no fixed order, so the keys are also kept in the order they first appear. Rows are
    // built in that order, which keeps ties in the final sort steady.
    QList<QString> order;
    QHash<QString, RawRecord> aggregates;
    QHash<QString, int> counts;
    auto store = [&](const QString &key, const RawRecord &record) {
        if (!aggregates.contains(key))
            order.append(key);
        aggregates.insert(key, record);
        counts.insert(key, 1);
    };

    // This application: its own processes only, never another instance by its name.
    const QString ownKey(1, QChar(0)); // no process name or id holds a NUL
    for (const RawRecord &record : records) {
        if (!record.isOwn)
            continue;
        if (!aggregates.contains(ownKey)) {
            store(ownKey, record);
            continue;
        }
        RawRecord &own = aggregates[ownKey];
        addTo(own, counts[ownKey], record);
        // The earliest start gives the row its identity, with the lower pid deciding a tie: (500,
        // 38) wins over (500, 40). Usage was already added above, so only the identity fields
        // change.
        if (std::pair(record.startTime, record.pid) < std::pair(own.startTime, own.pid)) {
            own.pid = record.pid;
            own.startTime = record.startTime;
            own.rawName = record.rawName;
            own.bundleId = record.bundleId;
        }
    }
    // The own row counts as a regular application even when no desktop entry matched it.
    if (aggregates.contains(ownKey))
        aggregates[ownKey].isRegular = true;

    for (const RawRecord &record : records) {
        if (record.isRegular && !record.isOwn)
            store(record.bundleId.isEmpty() ? record.rawName : record.bundleId, record);
    }
    QHash<QString, QString> prefixOwner, nameOwner;
    for (const QString &key : std::as_const(order)) {
        if (key == ownKey)
            continue;
        const QStringList pieces = key.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        // Files the key under each shorter dotted prefix: "com.demo.App" is found under "com.demo"
        // and "com". A key without a dot adds none.
        for (qsizetype n = pieces.size() - 1; n >= 1 && pieces.size() >= 2; --n)
            prefixOwner.insert(pieces.mid(0, n).join(QLatin1Char('.')), key);
        if (!aggregates[key].rawName.isEmpty())
            nameOwner.insert(aggregates[key].rawName, key);
    }

    for (const RawRecord &record : records) {
        if (record.isRegular || record.isOwn)
            continue;
        std::optional<QString> owner;
        const QStringList pieces = record.bundleId.split(QLatin1Char('.'));
        const bool dotted = pieces.size() >= 2 && !pieces.contains(QString());
        if (dotted) {
            // Tries the longest prefix first, so the closest match wins. "com.demo.App.helper"
            // looks for "com.demo.App", then "com.demo", and there finds the application
            // "com.demo.App".
            for (qsizetype n = pieces.size() - 1; n >= 1 && !owner; --n) {
                const auto found = prefixOwner.constFind(pieces.mid(0, n).join(QLatin1Char('.')));
                if (found != prefixOwner.cend() && *found != record.bundleId)
                    owner = *found;
            }
        } else if (record.rawName.size() >= 4) {
            QString name = record.rawName;
            // Drops the last word until an application of that name is found: "Demo Helper (GPU)",
            // "Demo Helper", "Demo". At least 4 characters must remain, so "Web Content" is never
            // shortened to "Web".
            while (!owner) {
                if (nameOwner.contains(name)) {
                    owner = nameOwner.value(name);
                    break;
                }
                const int space = name.lastIndexOf(QLatin1Char(' '));
                if (space < 0 || space < 4)
                    break;
                name = name.left(space);
            }
        }
        if (owner && aggregates.contains(*owner)) {
            addTo(aggregates[*owner], counts[*owner], record);
            continue;
        }
        // Records without an owner are grouped by id or by name, so several processes of one name
        // share a row that carries the pid of the first. Nameless ones use their pid and stay
        // apart.
        const QString key = !record.bundleId.isEmpty() ? record.bundleId
            : !record.rawName.isEmpty()                ? record.rawName
                                                       : QStringLiteral("pid_%1").arg(record.pid);
        if (aggregates.contains(key))
            addTo(aggregates[key], counts[key], record);
        else
            store(key, record);
    }

    const double ceiling = double(coreCount) * 100;
    QList<ProcessMemoryInfo> rows;
    for (const QString &key : std::as_const(order)) {
        const RawRecord &a = aggregates[key];
        // Tested on the sums, so an application whose helpers are small one by one can still
        // qualify. Both limits are exclusive: exactly 1.0 percent is not enough.
        if (!(qint64(a.resident) > memoryThreshold || a.cpuPercent > 1.0))
            continue;
        const ProcessClassifier::Metadata m = key == ownKey
            ? ProcessClassifier::ownApplicationMetadata()
            : ProcessClassifier::analyzeProcessMetadata(
                a.rawName, a.bundleId, qint64(a.resident), a.isRegular, counts[key], home);
        ProcessMemoryInfo row;
        row.id = a.pid;
        row.startTime = a.startTime;
        row.name = a.rawName;
        row.displayName = m.displayName;
        row.residentBytes = qint64(a.resident);
        // Shares count in percent of one core, so 8 cores allow up to 800. Rounding leaves one
        // decimal: 12.34 becomes 12.3.
        row.cpuPercent = std::round(std::clamp(a.cpuPercent, 0.0, ceiling) * 10) / 10;
        row.iconSystemImage = m.iconSystemImage;
        row.category = m.category;
        row.associatedCachePath = m.associatedCachePath;
        row.aiInsight = m.aiInsight;
        row.isRegularApp = a.isRegular;
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
        [](const ProcessMemoryInfo &l, const ProcessMemoryInfo &r) { return l.residentBytes > r.residentBytes; });
    // Cut only after sorting, so the rows with the most memory are the ones that stay.
    if (rows.size() > maxRows)
        rows.resize(maxRows);
    return rows;
}

// Refuses pids below 2, which include init, this process itself and the protected categories.
bool ProcessSampler::canTerminateProcess(qint32 pid, ProcessCategory category)
{
    return pid >= 2 && pid != qint32(::getpid()) && !isProtectedCategory(category);
}

bool ProcessSampler::terminateProcess(qint32 pid, quint64 startTime, ProcessCategory category, bool force)
{
    // A start time of 0 counts as unknown and is refused, since the process could not be told from
    // a later one with the same pid.
    if (!canTerminateProcess(pid, category) || startTime == 0)
        return false;
    if (!signalIfStartedAt(pid, startTime, force ? SIGKILL : SIGTERM, m_procRoot))
        return false;
    // The cached list may still name the process that was just signalled; the next call has to
    // read the tree again. True means the signal was sent, not that the process has ended.
    m_cached.reset();
    return true;
}

bool ProcessSampler::signalIfStartedAt(qint32 pid, quint64 startTime, int signal, const QString &procRoot)
{
    if (pid < 2)
        return false;
    // A failed open, because the process is gone or the kernel lacks the call, ends here. There is
    // no fallback to a plain kill, which could reach a newer process under the same pid.
    const int descriptor = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (descriptor < 0)
        return false;
    // Checked after the descriptor is held: if the pid was taken by a newer process in
    // between, the descriptor names the old, ended one and the signal goes nowhere.
    const std::optional<Stat> stat = readStat(pid, procRoot);
    const bool same = stat && stat->startTime == startTime;
    // The signal is sent only when the start times match; the result is kept so that the
    // descriptor is closed on both outcomes.
    const bool sent = same && ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0) == 0;
    ::close(descriptor);
    return sent;
}

// Empty when the link cannot be read, as for many processes of other users. After the suffix is
// cut, the path may name a file that no longer exists or a newer one.
QString ProcessSampler::executableOrAppURL(qint32 pid, const QString &procRoot)
{
    if (pid <= 0)
        return {};
    QString path = QFileInfo(procRoot + QStringLiteral("/%1/exe").arg(pid)).symLinkTarget();
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}
