#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The processes of one user, read from /proc: each one's program and, for a process started as
// a desktop application, that application's id. Qt and the C library only, so the plug-in
// compiles it in as it is.
namespace RunningProcesses {

struct Process
{
    QByteArray pid;
    // The program's path ("/usr/bin/gedit"), without the kernel's " (deleted)" mark.
    QString executablePath;
    // The desktop application id as found (case kept): the entry GIO launched, the systemd
    // application unit, FLATPAK_ID or SNAP_NAME; empty for any other process.
    QString applicationId;
    // The application's desktop entry, when it is known and absolute.
    QString desktopEntryPath;
    // The AppImage the process runs from (its APPIMAGE variable); empty for any other.
    QString appImagePath;
};

// The processes of the user `uid` whose program can be read; kernel threads and processes of
// other users are left out.
QList<Process> ofUser(unsigned uid, const QString &procRoot = QStringLiteral("/proc"));
// The process `pid` ("1234") when it is of the user `uid` and its program can be read.
std::optional<Process> ofUserProcess(
    unsigned uid, const QByteArray &pid, const QString &procRoot = QStringLiteral("/proc"));
// The first process of the user `uid` running `program` (" (deleted)" counts); empty when none.
QByteArray firstRunning(const QString &program, unsigned uid, const QString &procRoot = QStringLiteral("/proc"));
// The processes of the user running this program.
QList<Process> ofCurrentUser();

// At most `limit` bytes from the start of the file at `path`; empty when it cannot be read.
QByteArray readStart(const QString &path, qint64 limit);

// The application id in a systemd unit name of the desktop's launch convention,
// "app[-<launcher>]-<id>-<random>.scope" or "app[-<launcher>]-<id>[@<random>].service";
// empty for any other unit.
QString applicationIdFromUnit(const QString &unit);

} // namespace RunningProcesses
