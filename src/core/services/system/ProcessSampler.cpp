/*
 * Reads each process's stat line twice over: once to list the processes and work out which desktop
 * application each belongs to, and again at every sample for its memory and processor ticks. A
 * sample's processor share is the difference from the ticks kept by the sample before, so the
 * first sample shows zero shares. The resulting records are grouped into application rows,
 * filtered, classified, sorted by memory and cut to a maximum. Pid and start time travel together
 * from the stat line to the finished row, because a pid alone can be reused; ending a process
 * needs both. The listing, the known processes and the last ticks are kept between calls without
 * locking.
 */
#include "core/services/system/ProcessSampler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/system/RunningProcesses.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/system/SystemStatistics.h"

namespace {

QString localizedName(const DesktopEntry &entry)
{
    // Only the current locale's name is offered for the lookup, which is why applicationsStamp()
    // includes it: names looked up under another language must be forgotten.
    return entry.localized(QStringLiteral("Name"), {QLocale().name()});
}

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
    const QString program = word.contains(QLatin1Char('/')) ? word : QStandardPaths::findExecutable(word);
    return program.isEmpty() ? QString() : QFileInfo(program).canonicalFilePath();
}

// Adds figures only. The pid, names and start time stay those of the aggregate, so a row keeps the
// identity of its leading process however many helpers join it.
void addTo(ProcessSampler::RawRecord &aggregate, int &count, const ProcessSampler::RawRecord &record)
{
    aggregate.resident += record.resident;
    aggregate.cpuPercent += record.cpuPercent;
    ++count;
}

// The figures of a /proc/<pid>/stat line, looked at in place.
struct ProcessStatLine
{
    // Points into the text that was parsed and is not NUL-terminated: the buffer must outlive this
    // struct, and commSize must go with it.
    const char *comm = nullptr;
    qsizetype commSize = 0;
    qint32 parentPid = 0;
    quint64 cpuTicks = 0;
    quint64 startTime = 0;
    std::optional<quint64> residentPages;
};

// A word of decimal digits; false for anything else.
bool statNumber(const char *word, qsizetype size, quint64 &value)
{
    // The largest quint64, 18446744073709551615, has 20 digits; anything longer cannot fit,
    // leading zeros included.
    if (size <= 0 || size > 20)
        return false;
    quint64 result = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (word[i] < '0' || word[i] > '9')
            return false;
        const quint64 digit = quint64(word[i] - '0');
        // Tests for overflow before multiplying. With 1844674407370955161 read so far, a next
        // digit 5 gives a limit of 1844674407370955161 and passes; a 6 gives 1844674407370955160
        // and is refused.
        if (result > (~quint64(0) - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

// Finds the name by its brackets, then splits what follows into words without copying. A line
// lacking a required figure gives nothing; a missing parent or resident size is tolerated. An
// empty text, as left by a failed read, fails at the bracket search.
std::optional<ProcessStatLine> parseStatLine(const char *text, qsizetype size)
{
    const char *const end = text + size;
    const char *open = static_cast<const char *>(std::memchr(text, '(', size_t(size)));
    // The name may itself hold spaces and brackets, so it ends at the last ')'. In "7 (a) b) S 1"
    // the name is "a) b", and the state is still the first word after it.
    const char *close = static_cast<const char *>(::memrchr(text, ')', size_t(size)));
    if (!open || !close || close < open)
        return std::nullopt;
    // Fields after the name start at the state, field 3; the first 22 are looked at.
    struct Word
    {
        const char *start = nullptr;
        qsizetype size = 0;
    };
    // Index i holds field i + 3 of the line: 1 is the parent pid (field 4), 11 and 12 the user and
    // system ticks (14 and 15), 19 the start time (22), 21 the resident pages (24).
    std::array<Word, 22> fields;
    qsizetype count = 0;
    const char *cursor = close + 1;
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (count < qsizetype(fields.size())) {
        while (cursor < end && isSpace(*cursor))
            ++cursor;
        if (cursor == end)
            break;
        const char *const word = cursor;
        while (cursor < end && !isSpace(*cursor))
            ++cursor;
        fields[size_t(count++)] = {word, cursor - word};
    }
    // The start time at index 19 is the last required field, so 20 words are the least that will
    // do.
    if (count < 20)
        return std::nullopt;
    ProcessStatLine line;
    line.comm = open + 1;
    line.commSize = close - open - 1;
    quint64 parent = 0;
    // An unusable parent leaves 0, which simply ends the walk up the parent chain; the process
    // itself is still listed.
    if (statNumber(fields[1].start, fields[1].size, parent) && parent <= quint64(std::numeric_limits<qint32>::max()))
        line.parentPid = qint32(parent);
    quint64 user = 0, system = 0, resident = 0;
    if (!statNumber(fields[11].start, fields[11].size, user) || !statNumber(fields[12].start, fields[12].size, system)
        || !statNumber(fields[19].start, fields[19].size, line.startTime))
        return std::nullopt;
    line.cpuTicks = user + system;
    // Left unset when absent or not a plain number. The process can then still be listed, but
    // getTopProcesses() takes no record of it.
    if (count > 21 && statNumber(fields[21].start, fields[21].size, resident))
        line.residentPages = resident;
    return line;
}

// Reads <root>/<pid>/stat into `buffer`; its size, or 0 when it cannot be read.
qsizetype readProcessStat(const QByteArray &root, qint32 pid, char *buffer, qsizetype capacity)
{
    char path[4096];
    const int length = std::snprintf(path, sizeof path, "%s/%d/stat", root.constData(), int(pid));
    // snprintf returns the length it wanted to write, so a value at or above the buffer size means
    // the path was cut and must not be opened.
    if (length <= 0 || length >= int(sizeof path))
        return 0;
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    qsizetype size = 0;
    // One read need not return the whole text, so reading goes on to the end of the file or a full
    // buffer. An error midway keeps the bytes already read, and no NUL is added: callers must use
    // the returned size.
    while (size < capacity) {
        const ssize_t count = ::read(descriptor, buffer + size, size_t(capacity - size));
        // A signal interrupted the read before any data came; the same read is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        size += qsizetype(count);
    }
    ::close(descriptor);
    return size;
}

// The numeric entries of a /proc tree in the order of their names.
QList<qint32> processIds(const QByteArray &root)
{
    std::vector<std::pair<std::string, qint32>> named;
    DIR *folder = ::opendir(root.constData());
    if (!folder)
        return {};
    while (const dirent *entry = ::readdir(folder)) {
        // Folders, or links to them (a tree made of links to real processes).
        if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        quint64 pid = 0;
        const qsizetype length = qsizetype(std::strlen(entry->d_name));
        // Entries such as "self" or "meminfo" fail the digit test; 0 and values beyond qint32 are
        // dropped as well.
        if (statNumber(entry->d_name, length, pid) && pid > 0 && pid <= quint64(std::numeric_limits<qint32>::max()))
            named.emplace_back(std::string(entry->d_name, size_t(length)), qint32(pid));
    }
    ::closedir(folder);
    // Names compare as text, so "10" comes before "9". readdir promises no order; sorting fixes
    // which process comes first in a group and how equal rows are placed.
    std::sort(named.begin(), named.end());
    QList<qint32> pids;
    pids.reserve(qsizetype(named.size()));
    for (const auto &entry : named)
        pids.append(entry.second);
    return pids;
}

} // namespace

// The encoded root and the own pid are computed from m_procRoot, so it must stay declared ahead of
// them in the class. With any other root the own pid is 0 and no entry is marked own.
ProcessSampler::ProcessSampler(QString procRoot)
    : coreCount(std::max(1, QThread::idealThreadCount()))
    , home(QDir::homePath())
    , m_procRoot(std::move(procRoot))
    , m_encodedProcRoot(QFile::encodeName(m_procRoot))
    // This process is only in the real tree.
    , m_ownPid(m_procRoot == QLatin1String("/proc") ? qint32(::getpid()) : 0)
{ }

std::optional<ProcessSampler::Stat> ProcessSampler::parseStat(const QByteArray &text)
{
    const std::optional<ProcessStatLine> line = parseStatLine(text.constData(), text.size());
    if (!line)
        return std::nullopt;
    // The name is copied out of the text here, so a Stat may outlive the bytes it came from.
    return Stat {QString::fromUtf8(line->comm, line->commSize), line->parentPid, line->cpuTicks, line->startTime,
        line->residentPages};
}

std::optional<ProcessSampler::Stat> ProcessSampler::readStat(qint32 pid, const QString &procRoot)
{
    return parseStat(SystemStatistics::readSmallFile(procRoot + QStringLiteral("/%1/stat").arg(pid)));
}

QHash<QString, ProcessSampler::DesktopProgram> ProcessSampler::desktopPrograms(const QStringList &folders)
{
    QHash<QString, DesktopProgram> programs;
    for (const QString &folder : folders) {
        const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QFileInfo &entry : entries) {
            const std::optional<DesktopEntry> keys = DesktopEntry::read(entry.filePath());
            if (!keys)
                continue;
            // An entry without a Type passes as an application. An invisible entry claims nothing,
            // so a visible one in a later folder can still name the same program.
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

QByteArray ProcessSampler::applicationsStamp() const
{
    QByteArray stamp = QLocale().name().toUtf8();
    const QStringList folders = m_applicationFolders.isEmpty()
        ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
        : m_applicationFolders;
    for (const QString &folder : folders) {
        const QByteArray encoded = QFile::encodeName(folder);
        // The path goes in even when the folder does not exist, so both a changed folder list and
        // a folder that appears later alter the stamp.
        stamp += '\n' + encoded;
        struct stat info
        {
        };
        // A folder's modification time changes when an entry is added, removed or renamed in it,
        // so the entries need not be opened just to find out whether to look again.
        if (::stat(encoded.constData(), &info) == 0)
            stamp += ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
                + QByteArray::number(qint64(info.st_mtim.tv_nsec));
    }
    return stamp;
}

ProcessSampler::Entry ProcessSampler::lookAt(
    qint32 pid, const QString &comm, const QHash<QString, DesktopProgram> &programs) const
{
    const QString name = QString::number(pid);
    Entry entry {pid, comm, {}, false};
    // The kernel cuts names at 15 characters; the program's file name is whole.
    if (entry.name.size() >= 15) {
        const QString exe = QFileInfo(m_procRoot + QLatin1Char('/') + name + QStringLiteral("/exe")).symLinkTarget();
        const QString base = QFileInfo(exe.endsWith(QLatin1String(" (deleted)")) ? exe.chopped(10) : exe).fileName();
        // Taken only when it extends the kernel's name: "gnome-terminal-" becomes
        // "gnome-terminal-server", while a script run by an interpreter keeps its own name instead
        // of the interpreter's.
        if (base.startsWith(entry.name))
            entry.name = base;
    }
    // Desktop applications of this user: launched into an application scope or from an entry.
    const std::optional<RunningProcesses::Process> application
        = RunningProcesses::ofUserProcess(::getuid(), name.toLatin1(), m_procRoot);
    if (application && !application->applicationId.isEmpty()) {
        entry.bundleId = application->applicationId;
        entry.isRegular = true;
        const QString shown = desktopEntryName(application->desktopEntryPath);
        if (!shown.isEmpty())
            entry.name = shown;
    } else if (!programs.isEmpty()) {
        // Other processes running the program of a visible desktop entry count as that application.
        const QString exe = executableOrAppURL(pid, m_procRoot);
        // The keys of `programs` are canonical paths, so links must be resolved here too. A
        // program file that is gone resolves to an empty path, which is never a key.
        const auto program = exe.isEmpty() ? programs.cend() : programs.constFind(QFileInfo(exe).canonicalFilePath());
        if (program != programs.cend()) {
            entry.bundleId = program->id;
            entry.isRegular = true;
            if (!program->name.isEmpty())
                entry.name = program->name;
        }
    }
    return entry;
}

// Lists in two passes: the first reads every stat line and collects the parents, the second marks
// own processes, which needs the complete parent map.
QList<ProcessSampler::Entry> ProcessSampler::collectRunningProcesses(const QDateTime &now)
{
    if (m_cached && m_cached->second.msecsTo(now) < qint64(processListTTL * 1000))
        return m_cached->first;

    // What is known of a process holds while its desktop entries and the language do.
    const QByteArray stamp = applicationsStamp();
    if (stamp != m_knownStamp) {
        m_known.clear();
        m_knownStamp = stamp;
    }
    std::optional<QHash<QString, DesktopProgram>> programs; // read when a process needs them

    QList<Entry> list;
    QHash<qint32, qint32> parents;
    QHash<qint32, Known> known;
    for (const qint32 pid : processIds(m_encodedProcRoot)) {
        char text[2048];
        const std::optional<ProcessStatLine> stat
            = parseStatLine(text, readProcessStat(m_encodedProcRoot, pid, text, qsizetype(sizeof text)));
        if (!stat || stat->commSize == 0)
            continue;
        parents.insert(pid, stat->parentPid);
        const QByteArrayView comm(stat->comm, stat->commSize);
        const auto before = m_known.constFind(pid);
        Known process;
        // The start time tells a reused pid apart; the name catches a process that has replaced
        // its program, since exec keeps both pid and start time.
        if (before != m_known.cend() && before->startTime == stat->startTime && before->comm == comm) {
            process = *before;
        } else {
            process.startTime = stat->startTime;
            process.comm = comm.toByteArray();
        }
        // A process is looked at in two listings before it is taken as known: one just started
        // may not have its application's scope yet.
        if (!process.settled) {
            // A process first seen in one listing is looked at there and again in the next, where
            // this turns true; from the third on its stored entry is copied without another look.
            process.settled = before != m_known.cend() && before->startTime == stat->startTime;
            if (!programs)
                programs = desktopPrograms(m_applicationFolders.isEmpty()
                        ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
                        : m_applicationFolders);
            process.entry = lookAt(pid, QString::fromUtf8(stat->comm, stat->commSize), *programs);
        }
        list.append(process.entry);
        known.insert(pid, process);
    }
    // Replaced only after the loop, which still compares against the old map. Processes missing
    // from this listing are dropped with it, so the map does not grow.
    m_known = known;
    for (Entry &entry : list) {
        // Up the parent chain; a chain of the size of the listing has a loop.
        qint32 pid = entry.pid;
        // An unknown parent reads as 0 and ends the walk, as does reaching the own pid.
        for (qsizetype step = 0; pid > 0 && pid != m_ownPid && step <= parents.size(); ++step)
            pid = parents.value(pid);
        // Set on the list, not in the known entries: a process gets another parent when its own
        // one ends, so this is worked out afresh in each listing.
        entry.isOwn = m_ownPid > 0 && pid == m_ownPid;
    }
    m_cached = std::make_pair(list, now);
    return list;
}

// Takes one sample: fresh figures for the listed processes, which may come from the cache, and
// shares measured against the previous call. Processes that have ended since the listing drop out
// here.
QList<ProcessMemoryInfo> ProcessSampler::getTopProcesses(const QDateTime &now)
{
    const QList<Entry> entries = collectRunningProcesses(now);
    // sysconf returns -1 on failure; at least 1 keeps the division below valid.
    const long ticksPerSecond = std::max(1L, ::sysconf(_SC_CLK_TCK));
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    QHash<qint32, CpuTime> current;
    current.reserve(entries.size());
    QList<RawRecord> records;
    records.reserve(entries.size());
    for (const Entry &entry : entries) {
        // One file a process, parsed in place: the resident pages come from its stat line.
        char text[2048];
        const std::optional<ProcessStatLine> stat
            = parseStatLine(text, readProcessStat(m_encodedProcRoot, entry.pid, text, qsizetype(sizeof text)));
        if (!stat || !stat->residentPages || pageSize <= 0)
            continue;
        const quint64 resident = *stat->residentPages * quint64(pageSize);
        current.insert(entry.pid, CpuTime {stat->cpuTicks, stat->startTime, now});
        double share = 0;
        const auto before = m_previous.constFind(entry.pid);
        // A process started anew under the same id is not compared with its predecessor.
        if (before != m_previous.cend() && before->startTime == stat->startTime) {
            const double interval = double(before->timestamp.msecsTo(now)) / 1000.0;
            // Outside this window the share stays 0: very short intervals are too coarse in ticks,
            // long ones are stale. The tick comparison keeps the unsigned subtraction from
            // wrapping. At 100 ticks a second, 50 ticks over 2 seconds give 0.5 / 2 * 100 = 25
            // percent.
            if (interval > 0.2 && interval <= maxValidSampleInterval && stat->cpuTicks >= before->ticks)
                share = double(stat->cpuTicks - before->ticks) / double(ticksPerSecond) / interval * 100;
        }
        records.append(
            {entry.pid, entry.name, entry.bundleId, entry.isRegular, resident, share, stat->startTime, entry.isOwn});
    }
    // Must be read before m_previous is replaced: it tells whether this call had an earlier sample
    // to compare with.
    m_hasBaseline = !m_previous.isEmpty();
    m_previous = current;
    return buildRows(records, coreCount, home);
}

QList<ProcessMemoryInfo> ProcessSampler::buildRows(const QList<RawRecord> &records, int coreCount, const QString &home)
{
    // Keys in the order they were first stored. A hash has no stable order, so the rows are built
    // by walking this list.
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
        // The earliest start wins, the lower pid on a tie: of (500, pid 30) and (400, pid 31) the
        // row takes pid 31. Identity fields move together, so the pid always matches its start
        // time.
        if (std::pair(record.startTime, record.pid) < std::pair(own.startTime, own.pid)) {
            own.pid = record.pid;
            own.startTime = record.startTime;
            own.rawName = record.rawName;
            own.bundleId = record.bundleId;
        }
    }
    // The earliest own process need not have been recognised as a desktop application, yet the row
    // stands for one.
    if (aggregates.contains(ownKey))
        aggregates[ownKey].isRegular = true;

    for (const RawRecord &record : records) {
        if (record.isRegular && !record.isOwn)
            store(record.bundleId.isEmpty() ? record.rawName : record.bundleId, record);
    }
    QHash<QString, QString> prefixOwner, nameOwner;
    // Here `order` holds only this application and the regular ones, so only those can own
    // helpers. It has to run before the next loop stores other processes. Skipping the own key
    // keeps strangers out of this application's row.
    for (const QString &key : std::as_const(order)) {
        if (key == ownKey)
            continue;
        const QStringList pieces = key.split(QLatin1Char('.'), Qt::SkipEmptyParts);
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
            // Tries the longest prefix first. With an application "a.b.App", a helper
            // "a.b.App.Helper" finds nothing for "a.b.App", then matches "a.b", which that
            // application registered above.
            for (qsizetype n = pieces.size() - 1; n >= 1 && !owner; --n) {
                const auto found = prefixOwner.constFind(pieces.mid(0, n).join(QLatin1Char('.')));
                if (found != prefixOwner.cend() && *found != record.bundleId)
                    owner = *found;
            }
        } else if (record.rawName.size() >= 4) {
            QString name = record.rawName;
            // Drops one trailing word at a time until an application has that name: "Code Helper
            // (GPU)", "Code Helper", "Code". A remainder under four characters is not tried, so
            // "App Helper" never becomes "App".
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
        // Without an owner, processes of the same id or name share a row under the pid of the
        // first one. A process with neither gets a key of its own from its pid.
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
        // Applied to the group's sums, so helpers too small on their own still count: four of 1
        // MiB make 4,194,304 bytes and pass. Either measure is enough.
        if (!(qint64(a.resident) > memoryThreshold || a.cpuPercent > 1.0))
            continue;
        const ProcessClassifier::Metadata m = key == ownKey
            ? ProcessClassifier::ownApplicationMetadata()
            : ProcessClassifier::analyzeProcessMetadata(
                a.rawName, a.bundleId, qint64(a.resident), a.isRegular, counts[key], home);
        ProcessMemoryInfo row;
        row.id = a.pid;
        // Goes with the id: terminateProcess() needs this value back, and refuses 0.
        row.startTime = a.startTime;
        row.name = a.rawName;
        row.displayName = m.displayName;
        row.residentBytes = qint64(a.resident);
        // Bounded by all cores together, 800 on eight, then rounded to one decimal: 12.34 becomes
        // 123.4, 123 and finally 12.3.
        row.cpuPercent = std::round(std::clamp(a.cpuPercent, 0.0, ceiling) * 10) / 10;
        row.iconSystemImage = m.iconSystemImage;
        row.category = m.category;
        row.associatedCachePath = m.associatedCachePath;
        row.aiInsight = m.aiInsight;
        row.isRegularApp = a.isRegular;
        rows.append(row);
    }
    // Sorting comes before the cut so that the rows dropped are the smallest; the stable sort
    // leaves rows of equal size in their stored order.
    std::stable_sort(rows.begin(), rows.end(),
        [](const ProcessMemoryInfo &l, const ProcessMemoryInfo &r) { return l.residentBytes > r.residentBytes; });
    if (rows.size() > maxRows)
        rows.resize(maxRows);
    return rows;
}

bool ProcessSampler::canTerminateProcess(qint32 pid, ProcessCategory category)
{
    // Pid 1 is the init process, on which the whole session depends.
    return pid >= 2 && pid != qint32(::getpid()) && !isProtectedCategory(category);
}

bool ProcessSampler::terminateProcess(qint32 pid, quint64 startTime, ProcessCategory category, bool force)
{
    if (!canTerminateProcess(pid, category) || startTime == 0)
        return false;
    if (!signalIfStartedAt(pid, startTime, force ? SIGKILL : SIGTERM, m_procRoot))
        return false;
    // Otherwise the ended process could stay in the cached listing until its time runs out.
    m_cached.reset();
    return true;
}

bool ProcessSampler::signalIfStartedAt(qint32 pid, quint64 startTime, int signal, const QString &procRoot)
{
    if (pid < 2)
        return false;
    // Fails when the process is gone or the kernel has no process descriptors. There is no
    // fallback to kill(), which would go by the bare pid.
    const int descriptor = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (descriptor < 0)
        return false;
    // Checked after the descriptor is held: if the pid was taken by a newer process in
    // between, the descriptor names the old, ended one and the signal goes nowhere.
    const std::optional<Stat> stat = readStat(pid, procRoot);
    const bool same = stat && stat->startTime == startTime;
    // True means the signal was delivered, not that the process has ended: SIGTERM can be handled
    // or ignored.
    const bool sent = same && ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0) == 0;
    ::close(descriptor);
    return sent;
}

QString ProcessSampler::executableOrAppURL(qint32 pid, const QString &procRoot)
{
    if (pid <= 0)
        return {};
    // The link cannot be read for kernel threads, nor usually for other users' processes; the path
    // is then empty, and lookAt() matches it to no desktop program.
    QString path = QFileInfo(procRoot + QStringLiteral("/%1/exe").arg(pid)).symLinkTarget();
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}
