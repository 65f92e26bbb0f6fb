#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <functional>
#include <optional>
#include <utility>

#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/system/MacShellRunner.h"

class MountCapacityProbes;

// One TCP endpoint a process listens on.
struct ListeningPortInfo
{
    ListeningPortInfo() = default;
    ListeningPortInfo(int port, qint32 pid, QString processName, QString user, QString address, bool isProtected);

    QString id; // pid-port-address
    int port = 0;
    qint32 pid = 0;
    QString processName;
    QString user;
    QString address;
    bool isProtected = false;
    // When the owner started, in clock ticks after boot (0 when unknown): ending the owner
    // signals only that process.
    quint64 startTime = 0;
    bool operator==(const ListeningPortInfo &) const = default;
};

// One mounted file system the user would recognise as a volume.
struct MountedVolumeInfo
{
    QString id; // the mount point
    QString name;
    QString path;
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;
    bool isExternal = false;
    bool isEjectable = false;
    // False for a network mount whose server has not answered its last probe: no sizes known.
    bool isAnswering = true;

    qint64 usedBytes() const { return std::max<qint64>(totalBytes - availableBytes, 0); }
    double usageRatio() const;
    bool operator==(const MountedVolumeInfo &) const = default;
};

// The monitor's ports, volumes and DNS cache. Each command stops after 10 seconds;
// a missing or failing one gives an empty list or false.
namespace MonitorCommands {

inline constexpr double commandTimeout = 10;

// Root and the service accounts below uid 1000; a name that no account has is not protected.
bool isSystemAccount(const QString &user);

QList<ListeningPortInfo> parseListeningPorts(const QString &text, qint32 ownPid);
QList<ListeningPortInfo> fetchListeningPorts();

struct MountEntry
{
    QString mountPoint;
    QString fileSystem;
    QString device; // major:minor
};
QList<MountEntry> parseMountInfo(const QByteArray &text);
bool isNetworkFileSystem(const QString &type);
// {total, available} of the file system holding `path`, or {0, 0} when unknown; may block for
// long on a network mount.
std::pair<qint64, qint64> measureCapacity(const QString &path);
// `capacity` measures a mount: {total, available}, {0, 0} when unknown (the mount is left out),
// or nothing when it does not answer (listed, marked so). Without one, local mounts are measured
// directly and network ones through `networkProbes` (a process-wide set when null).
using CapacityOf = std::function<std::optional<std::pair<qint64, qint64>>(const MountEntry &)>;
QList<MountedVolumeInfo> fetchMountedVolumes(const QString &procRoot = QStringLiteral("/proc"),
    const QString &sysRoot = QStringLiteral("/sys"), const CapacityOf &capacity = {},
    MountCapacityProbes *networkProbes = nullptr);

// The message for the user after a done eject, or why it failed (read when it is shown).
ProcessingOutcome<QString> ejectVolume(const QString &path);
// What the user is told after the eject command ran.
ProcessingOutcome<QString> ejectOutcome(const QString &path, const MacShellRunner::Result &result);
bool flushDNSCache(const QString &resolvedSocket = QStringLiteral("/run/systemd/resolve/io.systemd.Resolve"));
// Runs a flush command given as program and arguments, without a shell: whether it ended with 0.
bool runDNSFlush(const QStringList &command);

} // namespace MonitorCommands
