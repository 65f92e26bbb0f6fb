#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include "core/config/AppSite.h"

namespace {

constexpr int connectTimeoutMs = 10000;
constexpr int answerTimeoutMs = 30000;

bool peerIsCurrentUser(QLocalSocket *socket)
{
    struct ucred credentials
    {
    };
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
{ }

SingleInstance::~SingleInstance()
{
    qDeleteAll(m_connections);
}

SingleInstance::Forwarding SingleInstance::forwardToRunning(const QList<QUrl> &urls) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)
            return Forwarding::noInstance;
        return Forwarding::failed;
    }
    // One line per URL, so no hand-over is cut at some size: it is taken
    // whole or refused, and then this launch says so.
    QByteArray message;
    for (const QUrl &url : urls)
        message += url.toEncoded() + '\n';
    message += '\n';
    if (message.size() > maxHandOverBytes)
        return Forwarding::failed;
    socket.write(message);
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return Forwarding::failed;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return Forwarding::failed;
    }
    return socket.readLine().trimmed() == "ok" ? Forwarding::forwarded : Forwarding::failed;
}

bool SingleInstance::listen()
{
    if (!startListening())
        return false;
    if (!m_watchdog) {
        m_watchdog = new QTimer(this);
        m_watchdog->setInterval(1000);
        connect(m_watchdog, &QTimer::timeout, this, &SingleInstance::keepListening);
        m_watchdog->start();
    }
    return true;
}

bool SingleInstance::startListening()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    if (m_server->listen(m_socketPath))
        return true;
    // A socket left by an instance that crashed: nobody answers on it.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(500) || probe.error() != QLocalSocket::ConnectionRefusedError)
        return false;
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

void SingleInstance::keepListening()
{
    // The server closes itself, removing its socket, when it cannot accept
    // (no descriptor left); the socket may also have been removed by others.
    if (m_server->isListening()) {
        if (QFileInfo::exists(m_socketPath))
            return;
        m_server->close();
    }
    startListening();
}

struct SingleInstance::Connection
{
    QLocalSocket *socket = nullptr;
    QTimer *deadline = nullptr;
    QByteArray pending; // the start of a line
    QList<QUrl> urls;
    qint64 received = 0;
};

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsCurrentUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Idle connections cannot hold the server: the oldest gives way.
        while (m_connections.size() >= maxConnections)
            drop(m_connections.first(), false);
        auto *connection = new Connection;
        connection->socket = socket;
        connection->deadline = new QTimer(socket);
        connection->deadline->setSingleShot(true);
        connection->deadline->setInterval(lineDeadlineMs);
        connect(connection->deadline, &QTimer::timeout, this, [this, connection] { drop(connection, false); });
        connect(socket, &QLocalSocket::readyRead, this, [this, connection] { read(connection); });
        connect(socket, &QLocalSocket::disconnected, this, [this, connection] { drop(connection, false); });
        m_connections.append(connection);
        connection->deadline->start();
        if (socket->bytesAvailable() > 0)
            read(connection);
    }
}

void SingleInstance::read(Connection *connection)
{
    QLocalSocket *socket = connection->socket;
    const QByteArray data = socket->readAll();
    connection->received += data.size();
    if (connection->received > maxHandOverBytes) {
        socket->write("refused\n");
        drop(connection, true);
        return;
    }
    connection->pending += data;
    qsizetype start = 0;
    for (qsizetype end; (end = connection->pending.indexOf('\n', start)) >= 0; start = end + 1) {
        connection->deadline->start();
        if (end == start) {
            // The empty line: the hand-over is complete.
            const QList<QUrl> urls = connection->urls;
            socket->write("ok\n");
            drop(connection, true);
            Q_EMIT urlsReceived(urls);
            return;
        }
        const QUrl url = QUrl::fromEncoded(connection->pending.mid(start, end - start), QUrl::StrictMode);
        if (url.isValid() && isAcceptable(url))
            connection->urls << url;
    }
    connection->pending.remove(0, start);
    if (connection->pending.size() > maxLineBytes)
        drop(connection, false);
}

void SingleInstance::drop(Connection *connection, bool afterAnswer)
{
    if (!m_connections.removeOne(connection))
        return;
    QLocalSocket *socket = connection->socket;
    QTimer *deadline = connection->deadline;
    delete connection;
    deadline->stop();
    QObject::disconnect(deadline, nullptr, this, nullptr);
    QObject::disconnect(socket, nullptr, this, nullptr);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // After an answer the socket closes once it is written; otherwise at once.
    if (afterAnswer) {
        socket->flush();
        socket->disconnectFromServer();
    } else {
        socket->abort();
    }
    if (socket->state() == QLocalSocket::UnconnectedState)
        socket->deleteLater();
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

#include "moc_SingleInstance.cpp"
