/*
 * Walks the numeric folders of a proc tree, keeps the processes one user owns and reads each one's
 * program from its `exe` link. `findApplication()` then adds the application, trying GIO's launch
 * variables first, then the systemd unit name of the cgroup, then the Flatpak and Snap variables.
 * Nothing is cached between calls, and a process that exits midway merely yields empty reads, so
 * it drops out or keeps fewer facts. The caller fills in `pid` before `findApplication()`, which
 * compares against it.
 */
#include "platform/system/RunningProcesses.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace RunningProcesses {

namespace {

constexpr qint64 maxEnvironmentBytes = 256 * 1024;
constexpr qint64 maxSmallFileBytes = 64 * 1024;

// Empty for kernel threads and processes we may not inspect.
QString executablePath(const QByteArray &processFolder)
{
    char target[PATH_MAX];
    // `readlink` adds no terminating NUL, so the returned length bounds the text; it fails for
    // kernel threads, which have no program file.
    const ssize_t length = ::readlink((processFolder + "/exe").constData(), target, sizeof(target) - 1);
    if (length <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(target, int(length)));
    const QString deleted = QStringLiteral(" (deleted)");
    // The kernel appends this mark once the file was removed or replaced, as an update does; with
    // the mark left on, a process still running the old file would not match its path.
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

struct LaunchFacts
{
    QByteArray desktopFile;
    QByteArray desktopFilePid;
    QByteArray flatpakId;
    QByteArray snapName;
    QByteArray appImage;
};

LaunchFacts launchFacts(const QByteArray &processFolder)
{
    LaunchFacts facts;
    const QByteArray environment = readStart(QFile::decodeName(processFolder + "/environ"), maxEnvironmentBytes);
    // Entries are looked at in place: only the values wanted are copied (the last of a name wins).
    const struct
    {
        QByteArrayView prefix;
        QByteArray &value;
    } wanted[]
        = {{"GIO_LAUNCHED_DESKTOP_FILE=", facts.desktopFile}, {"GIO_LAUNCHED_DESKTOP_FILE_PID=", facts.desktopFilePid},
            {"FLATPAK_ID=", facts.flatpakId}, {"SNAP_NAME=", facts.snapName}, {"APPIMAGE=", facts.appImage}};
    qsizetype start = 0;
    // The last entry may lack its NUL; it then runs to the end of the text. As `start` moves past
    // each NUL, the loop ends once it exceeds the size.
    while (start <= environment.size()) {
        qsizetype end = environment.indexOf('\0', start);
        if (end < 0)
            end = environment.size();
        const QByteArrayView entry(environment.constData() + start, end - start);
        for (const auto &name : wanted) {
            if (entry.startsWith(name.prefix))
                name.value = entry.sliced(name.prefix.size()).toByteArray();
        }
        start = end + 1;
    }
    return facts;
}

// The unit of the process's cgroup (unified hierarchy), such as "app-gnome-org.gnome.Nautilus-1234.scope".
QString cgroupUnit(const QByteArray &processFolder)
{
    const QByteArray cgroups = readStart(QFile::decodeName(processFolder + "/cgroup"), maxSmallFileBytes);
    for (const QByteArray &line : cgroups.split('\n')) {
        if (line.startsWith("0::")) {
            const QByteArray path = line.mid(3);
            return QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
        }
    }
    return {};
}

// Works on UTF-8 bytes and decodes once at the end, because systemd escapes byte by byte:
// "caf\xc3\xa9" becomes "café" only when both bytes stand together. A malformed escape is kept as
// it stands.
QString unescapeUnitName(const QString &text)
{
    QByteArray out;
    const QByteArray in = text.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

void findApplication(const QByteArray &processFolder, Process &process)
{
    const LaunchFacts facts = launchFacts(processFolder);
    process.appImagePath = QFile::decodeName(facts.appImage);
    // Children inherit GIO's variables; only the launched process itself counts.
    const QString launched = QFile::decodeName(facts.desktopFile);
    if (facts.desktopFilePid == process.pid && launched.endsWith(QLatin1String(".desktop"))) {
        // "/usr/share/applications/org.foo.desktop" gives "org.foo".
        process.applicationId = launched.section(QLatin1Char('/'), -1).chopped(int(sizeof(".desktop")) - 1);
        if (QDir::isAbsolutePath(launched))
            process.desktopEntryPath = launched;
        return;
    }
    QString id = applicationIdFromUnit(cgroupUnit(processFolder));
    if (id.isEmpty())
        id = QString::fromUtf8(facts.flatpakId);
    if (id.isEmpty())
        id = QString::fromUtf8(facts.snapName);
    if (id.isEmpty())
        return;
    process.applicationId = id;
    // `locate` answers an empty string when no such entry is installed, so the id can be known
    // without a path.
    process.desktopEntryPath
        = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop"));
}

} // namespace

QByteArray readStart(const QString &path, qint64 limit)
{
    // Read for every process at each sample: plain calls into a stack buffer, no allocation of
    // the whole limit up front.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    QByteArray text;
    char buffer[4096];
    // The last request is cut to what remains, so the result never exceeds `limit`. An error after
    // some bytes ends the loop and returns those bytes.
    while (text.size() < limit) {
        const ssize_t count
            = ::read(descriptor, buffer, size_t(std::min<qint64>(qint64(sizeof buffer), limit - text.size())));
        // A signal interrupted the call before data arrived; it is repeated, not taken as the end.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(buffer, qsizetype(count));
    }
    ::close(descriptor);
    return text;
}

QString applicationIdFromUnit(const QString &unit)
{
    if (!unit.startsWith(QLatin1String("app-")))
        return {};
    QStringList parts;
    if (unit.endsWith(QLatin1String(".scope"))) {
        parts = unit.chopped(int(sizeof(".scope")) - 1).split(QLatin1Char('-'));
        // app, [launcher,] id, random
        if (parts.size() < 3)
            return {};
        parts.removeLast();
    } else if (unit.endsWith(QLatin1String(".service"))) {
        QString name = unit.chopped(int(sizeof(".service")) - 1);
        name = name.section(QLatin1Char('@'), 0, 0);
        parts = name.split(QLatin1Char('-'));
        if (parts.size() < 2)
            return {};
    } else {
        return {};
    }
    // Unescaping comes after the split, because a dash inside an id is written "\x2d":
    // "app-gnome-my\x2dapp-1234.scope" leaves the parts app, gnome and my\x2dapp, and the result
    // is "my-app".
    return unescapeUnitName(parts.last());
}

namespace {

// The program of the process in `folder` when `uid` owns it; empty otherwise.
QString programOfUser(unsigned uid, const QByteArray &folder)
{
    struct stat info
    {
    };
    // The owner is checked first, on the process folder itself; `stat` also fails when the process
    // has ended since the listing.
    if (::stat(folder.constData(), &info) != 0 || info.st_uid != uid)
        return {};
    return executablePath(folder);
}

// Calls `visit(pid, folder, program)` for each process of `uid` whose program can be read;
// stops when it answers false.
template <typename Visit> void forEachOfUser(unsigned uid, const QString &procRoot, Visit visit)
{
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        // Folders such as "sys" are not processes; only names that parse as a number are.
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QByteArray pid = entry.toLatin1();
        const QByteArray folder = QFile::encodeName(procRoot) + '/' + pid;
        const QString program = programOfUser(uid, folder);
        if (!program.isEmpty() && !visit(pid, folder, program))
            return;
    }
}

} // namespace

std::optional<Process> ofUserProcess(unsigned uid, const QByteArray &pid, const QString &procRoot)
{
    const QByteArray folder = QFile::encodeName(procRoot) + '/' + pid;
    const QString program = programOfUser(uid, folder);
    if (program.isEmpty())
        return std::nullopt;
    Process process;
    process.pid = pid;
    process.executablePath = program;
    findApplication(folder, process);
    return process;
}

QList<Process> ofUser(unsigned uid, const QString &procRoot)
{
    QList<Process> processes;
    forEachOfUser(uid, procRoot, [&](const QByteArray &pid, const QByteArray &folder, const QString &program) {
        Process process;
        process.pid = pid;
        process.executablePath = program;
        findApplication(folder, process);
        processes.append(process);
        return true;
    });
    return processes;
}

// The `exe` link of /proc names the file itself, so a `program` given as a symbolic link matches
// nothing. "First" follows the folder listing, sorted as text: pid 1000 comes before 999.
// Environments and cgroups are not read here, and the walk ends at the first match.
QByteArray firstRunning(const QString &program, unsigned uid, const QString &procRoot)
{
    QByteArray found;
    forEachOfUser(uid, procRoot, [&](const QByteArray &pid, const QByteArray &, const QString &path) {
        if (path != program)
            return true;
        found = pid;
        return false;
    });
    return found;
}

QList<Process> ofCurrentUser()
{
    return ofUser(::getuid());
}

} // namespace RunningProcesses
