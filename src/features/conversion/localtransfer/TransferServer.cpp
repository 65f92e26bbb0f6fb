/*
 * Runs one listener at a time and turns its accepted streams into connections that the session
 * access has agreed to hold. A stream first gets an id and a place among the waiting heads; its
 * connection stays in the id table until its finished signal removes it there and in the session
 * access. Cancelling goes by id through the same table, so ids that have already left it are
 * skipped. Received files collect in two parallel lists that are sent together, at once or when
 * the notice timer fires.
 */
#include "features/conversion/localtransfer/TransferServer.h"

#include <utility>

#include "features/conversion/localtransfer/TransferConnection.h"
#include "features/conversion/localtransfer/TransferSessionAccess.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "platform/net/LocalTcpServer.h"
#include "platform/net/TcpStream.h"
#include "platform/threading/WorkerThreads.h"

TransferServer::TransferServer(std::shared_ptr<TransferSessionAccess> access,
    std::shared_ptr<const TransferShareBox> box, Options options, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access))
    , m_box(std::move(box))
    , m_options(std::move(options))
{
    m_uploadWorkers.threads.setMaxThreadCount(WorkerThreads::idealCount());
    m_uploadWorkers.beforeJob = m_options.beforeUploadJob;
    m_idleTimer.setInterval(m_options.idleTickMs);
    // The tick only bounds how late expiry is: with 15 s ticks and the 60 s limit, a silent
    // connection goes between 60 and about 75 s after its last activity.
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { m_access->expireIdleConnections(); });
    m_receivedNotice.setSingleShot(true);
    m_receivedNotice.setInterval(m_options.receivedNoticeMs);
    connect(&m_receivedNotice, &QTimer::timeout, this, &TransferServer::sendReceivedNotice);
}

TransferServer::~TransferServer()
{
    close();
}

void TransferServer::listen(const QUuid &generation, quint16 port, const QString &token)
{
    close();
    // Set only after close(), whose listenerCancelled must still carry the previous generation.
    m_generation = generation;
    m_token = token;
    m_listener = new LocalTcpServer(m_options.shownSubnets.value_or(LocalNetworkAddress::shownSubnets()), this);
    if (m_options.peerAddressMap)
        m_listener->setPeerAddressMap(m_options.peerAddressMap);
    if (!m_listener->listen(QHostAddress::Any, port)) {
        const bool inUse = m_listener->serverError() == QAbstractSocket::AddressInUseError;
        const QString description = m_listener->errorString();
        delete m_listener;
        m_listener = nullptr;
        Q_EMIT listenerFailed(generation, inUse, description);
        return;
    }
    connect(m_listener, &LocalTcpServer::streamAccepted, this, &TransferServer::acceptStream);
    m_idleTimer.start();
    Q_EMIT listenerReady(generation, m_listener->serverPort());
}

void TransferServer::close()
{
    m_idleTimer.stop();
    // A copy, because the finished handler removes entries from the hash and would disturb a loop
    // over it.
    const auto connections = m_connections.values();
    for (const QPointer<TransferConnection> &connection : connections) {
        if (connection)
            connection->cancel();
    }
    // Nothing received waits past the end.
    sendReceivedNotice();
    // Must follow the notice above, which starts this timer again when it had files to send.
    m_receivedNotice.stop();
    if (m_listener) {
        delete m_listener;
        m_listener = nullptr;
        Q_EMIT listenerCancelled(m_generation);
    }
}

void TransferServer::noteReceived(const QString &path, const QString &sessionToken)
{
    m_receivedPaths.append(path);
    m_receivedTokens.append(sessionToken);
    // The first file after a quiet spell is told at once.
    if (!m_receivedNotice.isActive())
        sendReceivedNotice();
}

void TransferServer::sendReceivedNotice()
{
    // An empty turn does not restart the timer, which ends the run. Files at 0, 30 and 60 ms give
    // one notice at once and one at 100 ms with two files; at 200 ms nothing is left, so the next
    // file is told immediately.
    if (m_receivedPaths.isEmpty())
        return;
    Q_EMIT filesReceived(std::exchange(m_receivedPaths, {}), std::exchange(m_receivedTokens, {}));
    m_receivedNotice.start();
}

void TransferServer::cancelConnections(const QList<quint64> &ids)
{
    for (quint64 id : ids) {
        const QPointer<TransferConnection> connection = m_connections.value(id);
        if (connection)
            connection->cancel();
    }
}

void TransferServer::acceptStream(TcpStream *stream, const QHostAddress &peer)
{
    const quint64 id = ++m_nextId;
    const TransferSessionAccess::HeadAdmission admission = m_access->admitHead(id, m_token, peer);
    cancelConnections(admission.evicted);
    // No connection exists yet for a refused stream, so nothing would ever emit finished for it
    // and it is deleted here.
    if (!admission.admitted) {
        delete stream;
        return;
    }
    auto *connection = new TransferConnection(stream, id, peer, m_access, m_box,
        {m_options.headDeadlineMs, m_options.keptIdleDeadlineMs, *m_options.clock}, &m_uploadWorkers, this);
    m_connections.insert(id, connection);
    connect(connection, &TransferConnection::fileReceived, this, &TransferServer::noteReceived);
    connect(connection, &TransferConnection::finished, this, [this, connection](quint64 finishedId) {
        m_access->unregisterConnection(finishedId);
        m_connections.remove(finishedId);
        // Deferred, since the connection is still emitting the signal being handled.
        connection->deleteLater();
    });
}

#include "moc_TransferServer.cpp"
