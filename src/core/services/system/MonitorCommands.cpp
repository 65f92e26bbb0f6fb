/*
 * Gathers the listening TCP ports and mounted volumes, and runs the eject and DNS flush commands.
 * Ports come from lsof's text, which one function parses and another completes with each owner's
 * start time. Volumes come from mountinfo: every entry is filtered, measured, marked as external
 * or not, and sorted. Parsing and the wording of an eject result are kept apart from running the
 * commands, so they work on given text or a given result. The commands block the caller, so they
 * belong off the GUI thread. The one state kept between calls that changes is the set of network
 * probes.
 */
#include "core/services/system/MonitorCommands.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>

#include <pwd.h>
#include <sys/statvfs.h>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacShellRunner.h"
#include "core/services/system/MountCapacityProbes.h"
#include "core/services/system/ProcessSampler.h"
#include "platform/system/SystemStatistics.h"

// The id is declared before the address, so it is built while listeningAddress still holds its
// text; declaring them the other way round would build it from a moved-from string. Pid 812 on
// port 80 at "*:80" gives "812-80-*:80".
ListeningPortInfo::ListeningPortInfo(
    int portNumber, qint32 processID, QString name, QString userName, QString listeningAddress, bool protectedPort)
    : id(QStringLiteral("%1-%2-%3").arg(processID).arg(portNumber).arg(listeningAddress))
    , port(portNumber)
    , pid(processID)
    , processName(std::move(name))
    , user(std::move(userName))
    , address(std::move(listeningAddress))
    , isProtected(protectedPort)
{ }

// With a total of 100 and 25 available the ratio is 0.75. An unanswering mount has a total of 0
// and gives 0 instead of a division by zero.
double MountedVolumeInfo::usageRatio() const
{
    return totalBytes <= 0 ? 0 : std::clamp(double(usedBytes()) / double(totalBytes), 0.0, 1.0);
}

namespace MonitorCommands {

namespace {

constexpr uid_t firstUserId = 1000;

// Kernel and virtual file systems: never volumes.
const QSet<QByteArray> &pseudoFileSystems()
{
    // Types are compared whole, so "fuse.portal" hides that mount and no other FUSE file system.
    static const QSet<QByteArray> types
        = {"proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs", "pstore", "bpf",
            "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs", "binfmt_misc", "efivarfs",
            "ramfs", "rpc_pipefs", "nsfs", "overlay", "squashfs", "fuse.portal", "fuse.gvfsd-fuse", "selinuxfs"};
    return types;
}

// Octal escapes of mountinfo ("\040" for a space).
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash without three characters after it, or with ones that are not octal, is kept
        // as it stands. The bytes are collected first and decoded as UTF-8 at the end, because one
        // character may span several of them.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// Network mounts of the process, for callers that bring no probes of their own. Never destroyed:
// a probe stuck on a dead server must not hold up the exit.
MountCapacityProbes &processNetworkProbes()
{
    // One set serves all calls, so a probe still stuck from an earlier refresh is remembered and
    // its late answer can be used. A new set for each call would start another thread on the same
    // dead server every time.
    static auto *probes = new MountCapacityProbes(measureCapacity);
    return *probes;
}

bool removableDevice(const QString &sysRoot, const QString &device)
{
    const QString base = sysRoot + QStringLiteral("/dev/block/") + device;
    // A partition's flag is on its whole disk, one level up.
    for (const QString &file : {base + QStringLiteral("/removable"), base + QStringLiteral("/../removable")}) {
        const QByteArray flag = SystemStatistics::readSmallFile(file).trimmed();
        // The first file with any content decides; an empty read moves on to the parent. For
        // partition 8:1 the link leads into the disk's own folder, so ".." reaches the disk's
        // flag.
        if (!flag.isEmpty())
            return flag == "1";
    }
    return false;
}

} // namespace

// Decides which mounts are measured through the probes with a limited wait. A type not matched
// here is measured on the calling thread, which a dead server could block. The prefix test takes
// in "nfs4" as well as "nfs".
bool isNetworkFileSystem(const QString &type)
{
    return type.startsWith(QLatin1String("nfs")) || type == QLatin1String("cifs") || type == QLatin1String("smb3")
        || type == QLatin1String("9p") || type.startsWith(QLatin1String("fuse.sshfs"));
}

std::pair<qint64, qint64> measureCapacity(const QString &path)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    // Block counts are in units of f_frsize; f_bsize stands in when that is 0. 1000 blocks of 4096
    // give 4096000 bytes. f_bavail leaves out the blocks reserved for root, so these count as
    // used.
    const qint64 unit = qint64(info.f_frsize ? info.f_frsize : info.f_bsize);
    return {qint64(info.f_blocks) * unit, qint64(info.f_bavail) * unit};
}

bool isSystemAccount(const QString &user)
{
    if (user == QLatin1String("root"))
        return true;
    bool numeric = false;
    const uint uid = user.toUInt(&numeric);
    // A user given as a number is judged without an account lookup: "999" is a system account,
    // "1000" is not.
    if (numeric)
        return uid < firstUserId;
    const passwd *entry = ::getpwnam(user.toLocal8Bit().constData());
    return entry && entry->pw_uid < firstUserId;
}

QList<ListeningPortInfo> parseListeningPorts(const QString &text, qint32 ownPid)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts);
    QList<ListeningPortInfo> ports;
    QSet<QString> seen;
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < 9)
            continue;
        bool ok = false;
        const qint32 pid = fields[1].toInt(&ok);
        if (!ok || pid < 1)
            continue;
        // In "nginx 812 root 6u IPv4 12345 0t0 TCP *:80 (LISTEN)" the state is the tenth field, so
        // the address is the one before it.
        const QString address = fields.last() == QLatin1String("(LISTEN)") && fields.size() > 9
            ? fields[fields.size() - 2]
            : fields.last();
        // The last colon is the one before the port, since IPv6 addresses have colons of their
        // own: "[::1]:631" gives 631.
        const int colon = address.lastIndexOf(QLatin1Char(':'));
        const int port = colon < 0 ? 0 : address.mid(colon + 1).toInt(&ok);
        if (colon < 0 || !ok || port < 1 || port > 65535)
            continue;
        const QString user = fields[2];
        // lsof writes a space in a command name as \x20, which keeps the columns countable; it is
        // turned back only after the split.
        ListeningPortInfo info(port, pid, QString(fields[0]).replace(QLatin1String("\\x20"), QLatin1String(" ")), user,
            address, pid == 1 || pid == ownPid || isSystemAccount(user));
        // The same pid, port and address can appear on several rows, such as "*:80" for IPv4 and
        // for IPv6; the first one stays.
        if (seen.contains(info.id))
            continue;
        seen.insert(info.id);
        ports.append(info);
    }
    std::stable_sort(ports.begin(), ports.end(), [](const ListeningPortInfo &l, const ListeningPortInfo &r) {
        return l.port != r.port ? l.port < r.port : l.pid < r.pid;
    });
    return ports;
}

QList<ListeningPortInfo> fetchListeningPorts()
{
    // The -n and -P options keep addresses and ports numeric; a service name in place of the port
    // would make the parser drop the row.
    const MacShellRunner::Result result = MacShellRunner::runBlocking(QStringLiteral("/usr/bin/lsof"),
        {QStringLiteral("-iTCP"), QStringLiteral("-sTCP:LISTEN"), QStringLiteral("-n"), QStringLiteral("-P")},
        commandTimeout);
    // Only the output counts, not the exit status, so rows printed by a run that ended with an
    // error are still used.
    if (result.output.isEmpty())
        return {};
    QList<ListeningPortInfo> ports = parseListeningPorts(result.output, qint32(::getpid()));
    for (ListeningPortInfo &port : ports) {
        // When the process can no longer be read, startTime stays 0, meaning unknown.
        if (const auto stat = ProcessSampler::readStat(port.pid, QStringLiteral("/proc")))
            port.startTime = stat->startTime;
    }
    return ports;
}

QList<MountEntry> parseMountInfo(const QByteArray &text)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so the type is found from the lone "-". Six fixed
        // fields come before it, hence the lower bound. In "36 25 8:1 / /mnt/My\040Disk rw
        // shared:1 - ext4 /dev/sda1 rw" it is field 7, and "ext4" is field 8.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 6 || separator + 1 >= fields.size())
            continue;
        entries.append(
            {unescaped(fields[4]), QString::fromUtf8(fields[separator + 1]), QString::fromLatin1(fields[2])});
    }
    return entries;
}

QList<MountedVolumeInfo> fetchMountedVolumes(
    const QString &procRoot, const QString &sysRoot, const CapacityOf &capacity, MountCapacityProbes *networkProbes)
{
    QList<MountedVolumeInfo> volumes;
    QSet<QString> seen;
    for (const MountEntry &entry :
        parseMountInfo(SystemStatistics::readSmallFile(procRoot + QStringLiteral("/self/mountinfo")))) {
        const bool startup = entry.mountPoint == QLatin1String("/");
        // The root is kept whatever its type, as it may itself be an overlay. Skipped entries are
        // not added to the seen set, so a real file system mounted over an autofs point is still
        // listed.
        if ((!startup && pseudoFileSystems().contains(entry.fileSystem.toUtf8())) || seen.contains(entry.mountPoint))
            continue;
        const std::optional<std::pair<qint64, qint64>> measured = capacity ? capacity(entry)
            : isNetworkFileSystem(entry.fileSystem)
            ? (networkProbes ? *networkProbes : processNetworkProbes()).measure(entry.mountPoint)
            : measureCapacity(entry.mountPoint);
        const auto [total, available] = measured.value_or(std::pair<qint64, qint64>(0, 0));
        // No answer and no size differ: an unanswering mount stays in the list with zero sizes,
        // while one that answers with a total of 0 is left out.
        if (measured && total <= 0)
            continue;
        seen.insert(entry.mountPoint);
        MountedVolumeInfo volume;
        volume.id = entry.mountPoint;
        volume.path = entry.mountPoint;
        volume.name
            = entry.mountPoint == QLatin1String("/") ? QStringLiteral("/") : QFileInfo(entry.mountPoint).fileName();
        volume.totalBytes = total;
        volume.availableBytes = std::max<qint64>(available, 0);
        volume.isAnswering = measured.has_value();
        if (entry.mountPoint != QLatin1String("/")) {
            const bool removable = removableDevice(sysRoot, entry.device);
            // The mount point counts too, because many USB hard disks report themselves as not
            // removable.
            const bool userMount = entry.mountPoint.startsWith(QLatin1String("/media/"))
                || entry.mountPoint.startsWith(QLatin1String("/run/media/"))
                || entry.mountPoint.startsWith(QLatin1String("/mnt/"));
            volume.isExternal = removable || userMount;
            volume.isEjectable = removable || volume.isExternal;
        }
        volumes.append(volume);
    }
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The root comes first, the rest by name, with "Disk 2" before "Disk 10". Equal names keep
    // their mountinfo order.
    std::stable_sort(volumes.begin(), volumes.end(), [&](const MountedVolumeInfo &l, const MountedVolumeInfo &r) {
        const bool lRoot = l.path == QLatin1String("/");
        const bool rRoot = r.path == QLatin1String("/");
        if (lRoot != rRoot)
            return lRoot;
        return collator.compare(l.name, r.name) < 0;
    });
    return volumes;
}

ProcessingOutcome<QString> ejectVolume(const QString &path)
{
    // Cleaning the path first makes "//" and "/media/.." count as the root too, which is refused
    // before a command runs.
    if (QDir::cleanPath(path) == QLatin1String("/"))
        return ProcessingOutcome<QString>::failed(
            ProcessingError::localized(QStringLiteral("monitor.volume.eject-system-volume")));
    return ejectOutcome(path,
        MacShellRunner::runBlocking(
            QStringLiteral("/usr/bin/gio"), {QStringLiteral("mount"), QStringLiteral("-e"), path}, commandTimeout));
}

ProcessingOutcome<QString> ejectOutcome(const QString &path, const MacShellRunner::Result &result)
{
    // Cleaning drops a trailing slash, without which "/media/usb/" would have an empty file name
    // instead of "usb".
    if (result.succeeded)
        return ProcessingOutcome<QString>::succeeded(AppLocalization::format(
            QStringLiteral("monitor.volume.ejected.format"), {QFileInfo(QDir::cleanPath(path)).fileName()}));
    // gio's own words, when it has any, are the reason.
    const QString message = result.errorOutput.trimmed();
    return ProcessingOutcome<QString>::failed(message.isEmpty()
            ? ProcessingError::localized(QStringLiteral("monitor.volume.eject-busy"))
            : ProcessingError::invalidOperation(message));
}

bool flushDNSCache(const QString &resolvedSocket)
{
    // Without the resolver's socket there is no cache to flush through resolvectl, so nothing is
    // started.
    if (!QFileInfo::exists(resolvedSocket))
        return false;
    return runDNSFlush({QStringLiteral("/usr/bin/resolvectl"), QStringLiteral("flush-caches")});
}

bool runDNSFlush(const QStringList &command)
{
    // first() needs a non-empty list. A command of one element runs without arguments.
    if (command.isEmpty())
        return false;
    return MacShellRunner::runBlocking(command.first(), command.mid(1), commandTimeout).succeeded;
}

} // namespace MonitorCommands
