#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

#include "core/config/AppSite.h"

namespace {

bool peerIsCurrentUser(QLocalSocket *socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

QString SingleInstance::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/orvanta-%1").arg(::getuid());
    return QDir(folder).filePath(QStringLiteral("orvanta.sock"));
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::forwardToRunning(const QList<QUrl> &urls) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    QByteArray message;
    for (const QUrl &url : urls)
        message += url.toEncoded() + '\n';
    message += '\n'; // end of message
    socket.write(message.left(maxMessageBytes));
    if (!socket.waitForBytesWritten(3000))
        return false;
    // The running instance closes the connection once it has read the message.
    socket.waitForDisconnected(3000);
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // A socket left by an instance that crashed: nobody answers on it.
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(500))
            return false;
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsCurrentUser(socket)) {
            socket->abort();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > maxMessageBytes) {
                socket->abort();
                return;
            }
            if (!buffer->endsWith("\n\n") && *buffer != "\n")
                return;
            QList<QUrl> urls;
            for (const QByteArray &line : buffer->split('\n')) {
                if (line.isEmpty())
                    continue;
                const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
                if (url.isValid() && isAcceptable(url))
                    urls << url;
            }
            socket->disconnectFromServer();
            Q_EMIT urlsReceived(urls);
        });
    }
}

bool SingleInstance::isAcceptable(const QUrl &url)
{
    if (url.scheme() == QLatin1String("quorbex"))
        return true;
    if (AppSite::toolID(url))
        return true;
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        return info.isAbsolute() && info.isFile() && !info.isSymLink();
    }
    return false;
}

QList<QUrl> SingleInstance::urlsFromArguments(const QStringList &arguments, const QString &workingDirectory)
{
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (argument.contains(QStringLiteral("://")) || argument.startsWith(QLatin1String("quorbex:"))) {
            urls << QUrl(argument, QUrl::StrictMode);
            continue;
        }
        urls << QUrl::fromLocalFile(QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument)));
    }
    return urls;
}
