/*
 * Shows a path in two stages: it first asks a running file manager over D-Bus to select the item,
 * and when that request cannot be sent it starts xdg-open on the folder. The result tells only
 * which stage was begun, since neither waits until a window appears. A later failure of the opener
 * arrives through the callback instead.
 */
#include "platform/desktop/DesktopReveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace DesktopReveal {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool showInFileManager(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Only a file manager that already owns the bus name is asked; otherwise the caller goes on to
    // the opener.
    if (!bus.interface()->isServiceRegistered(fileManagerService).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService,
        QStringLiteral("/org/freedesktop/FileManager1"), fileManagerService, QStringLiteral("ShowItems"));
    call << QStringList {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Sending does not wait for a reply, so true means the message was queued, not that the item
    // is shown.
    return bus.send(call);
}

// Starts the opener on `folder`; `failed` runs once it has exited with an error. The process object
// has no parent, so quitting the application never ends a file manager the opener runs.
bool openFolder(const QString &folder, const Failed &failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({folder});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, QCoreApplication::instance(),
        [process, folder, failed](int exitCode, QProcess::ExitStatus status) {
            if ((status != QProcess::NormalExit || exitCode != 0) && failed)
                failed(folder);
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, QCoreApplication::instance(),
        [process, folder, failed](QProcess::ProcessError error) {
            // A process that never started emits no finished signal, so this handler must report
            // and delete it. After a crash finished does follow, and acting here too would run the
            // callback twice.
            if (error != QProcess::FailedToStart)
                return;
            if (failed)
                failed(folder);
            process->deleteLater();
        });
    process->start();
    return true;
}

} // namespace

QString folderToOpen(const QString &path)
{
    // "/home/a/" is returned as it is, while "/home/a/b.txt" gives "/home/a".
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return QFileInfo(path).absolutePath();
}

Method reveal(const QString &path, Failed failed)
{
    if (showInFileManager(path))
        return Method::fileManager;
    const QString folder = folderToOpen(path);
    if (openFolder(folder, failed))
        return Method::openedFolder;
    // From the event loop, as a failing opener's is.
    if (failed)
        QTimer::singleShot(0, QCoreApplication::instance(), [folder, failed] { failed(folder); });
    return Method::failed;
}

} // namespace DesktopReveal
