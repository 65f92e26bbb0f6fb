#include "platform/desktop/DesktopReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace DesktopReveal {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool showInFileManager(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (!bus.interface()->isServiceRegistered(fileManagerService).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       fileManagerService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    return bus.send(call);
}

} // namespace

QString folderToOpen(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return QFileInfo(path).absolutePath();
}

Method reveal(const QString &path)
{
    if (showInFileManager(path))
        return Method::fileManager;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folderToOpen(path))) ? Method::openedFolder : Method::failed;
}

} // namespace DesktopReveal
