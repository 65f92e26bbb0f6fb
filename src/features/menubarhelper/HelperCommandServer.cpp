/*
 * Keeps one helper listening per socket name and carries URLs to it as lines of UTF-8 text. A
 * start first tries to forward its URLs and listens only when that fails. On the listening side
 * each accepted connection has a byte buffer in m_pending, which collects input until a newline
 * completes a URL and commandReceived passes it on.
 */
#include "features/menubarhelper/HelperCommandServer.h"

#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/desktop/AppBundleLayout.h"
#include "platform/desktop/LocalSocketPeer.h"

HelperCommandServer::HelperCommandServer(QString socketName, QObject *parent)
    : QObject(parent)
    , m_socketName(std::move(socketName))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &HelperCommandServer::onNewConnection);
}

HelperCommandServer::~HelperCommandServer()
{
    // Open connections go first, without calling back into a half-destroyed server.
    const QList<QLocalSocket *> sockets = m_pending.keys();
    m_pending.clear();
    for (QLocalSocket *socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

HelperCommandServer::Start HelperCommandServer::start(const QStringList &urls)
{
    if (m_socketName.isEmpty())
        return Start::failed;
    // Two starts at once decide one after the other: the second finds the first listening.
    QLockFile lock(m_socketName + QStringLiteral(".lock"));
    // Waits up to five seconds. The lock is held until start() returns, so it covers the probe,
    // the removal of the old socket and the listen; without it, one start could remove the socket
    // another had just opened.
    if (!lock.tryLock(5000))
        return Start::failed;
    if (forward(m_socketName, urls, 1000))
        return Start::forwarded;
    // Nobody answers: what is left at the name is a stale socket of an ended helper.
    QLocalServer::removeServer(m_socketName);
    return m_server.listen(m_socketName) ? Start::listening : Start::failed;
}

// Success means a peer of the same user answered and took the bytes, so an empty list also
// succeeds, which makes this usable as a probe. Overlong lines are skipped without changing the
// result.
bool HelperCommandServer::forward(const QString &socketName, const QStringList &urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMs) || !peerIsCurrentUser(socket))
        return false;
    for (const QString &url : urls) {
        const QByteArray line = url.toUtf8() + '\n';
        if (line.size() <= AppBundleLayout::menuBarHelperMaxMessageBytes)
            socket.write(line);
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool HelperCommandServer::peerIsCurrentUser(const QLocalSocket &socket)
{
    return LocalSocketPeer::isCurrentUser(socket.socketDescriptor());
}

void HelperCommandServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (!peerIsCurrentUser(*socket)) {
            // Dropped before it gets a buffer or handlers, so nothing it sent is read.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_pending.insert(socket, {});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // Takes in complete lines that arrived just before the peer closed; the buffer must
            // still exist here.
            onReadyRead(socket);
            m_pending.remove(socket);
            socket->deleteLater();
        });
        // Data may have arrived before readyRead was connected, and no signal would announce it
        // again.
        onReadyRead(socket);
    }
}

void HelperCommandServer::onReadyRead(QLocalSocket *socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    it->append(socket->readAll());
    qsizetype newline;
    while ((newline = it->indexOf('\n')) >= 0) {
        const QByteArray line = it->left(newline);
        it->remove(0, newline + 1);
        // The newline counts towards the limit, as in forward(): with a limit of 10, nine bytes of
        // text pass and ten are skipped.
        if (line.size() + 1 > AppBundleLayout::menuBarHelperMaxMessageBytes)
            continue;
        const QString url = QString::fromUtf8(line).trimmed();
        if (!url.isEmpty())
            Q_EMIT commandReceived(url);
    }
    // A line longer than the limit ends the connection.
    if (it->size() >= AppBundleLayout::menuBarHelperMaxMessageBytes) {
        // Erased first because abort() can run the disconnected handler, which calls back into
        // this method and must find no entry.
        m_pending.erase(it);
        socket->abort();
    }
}

#include "moc_HelperCommandServer.cpp"
