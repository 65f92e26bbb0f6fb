#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "features/conversion/localtransfer/TransferUploadWorker.h"
#include "platform/net/LocalNetworkAddress.h"
#include "platform/threading/Clock.h"

class LocalTcpServer;
class TcpStream;
class TransferConnection;
class TransferSessionAccess;
class TransferShareBox;

// The listener and connections of the LAN transfer server, all on one network thread; uploads
// are parsed and written on a small pool of its own. Its listener events carry the generation
// they were started with.
class TransferServer final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // A head not complete by then (a new connection's, or the next one on a kept connection)
        // is answered 400, or closed unanswered when nothing of it came.
        qint64 headDeadlineMs = 2'000;
        // A connection kept open after an answer that has not begun its next request by then is
        // closed without an answer.
        qint64 keptIdleDeadlineMs = 15'000;
        // The clock the connections' deadlines run on, used on the network thread only.
        Clock *clock = &Clock::system();
        int idleTickMs = 15'000;
        // For tests: the address a peer is judged by, given its real one.
        std::function<QHostAddress(const QHostAddress &)> peerAddressMap;
        // For tests: the ranges of the address shown; nothing: those of the default-route
        // interface (LocalNetworkAddress::shownSubnets).
        std::optional<QList<LocalNetworkAddress::Subnet>> shownSubnets;
        // For tests: runs on an upload worker before each of its jobs.
        std::function<void()> beforeUploadJob;
        // Files received after a notice wait this long for the next one, which takes them all:
        // a quick run of uploads wakes the main thread a few times, not once per file.
        int receivedNoticeMs = 100;
    };

    TransferServer(std::shared_ptr<TransferSessionAccess> access, std::shared_ptr<const TransferShareBox> box,
        Options options, QObject *parent = nullptr);
    ~TransferServer() override;

    // Listens on every address at `port` (0: any free one) for connections under `token`.
    void listen(const QUuid &generation, quint16 port, const QString &token);
    // Closes the listener and every connection.
    void close();
    void cancelConnections(const QList<quint64> &ids);

Q_SIGNALS:
    void listenerReady(const QUuid &generation, quint16 port);
    void listenerFailed(const QUuid &generation, bool addressInUse, const QString &description);
    void listenerCancelled(const QUuid &generation);
    // Files placed by uploads, oldest first, each with the session code its upload carried.
    void filesReceived(const QStringList &paths, const QStringList &sessionTokens);

private:
    void acceptStream(TcpStream *stream, const QHostAddress &peer);
    void noteReceived(const QString &path, const QString &sessionToken);
    void sendReceivedNotice();

    std::shared_ptr<TransferSessionAccess> m_access;
    std::shared_ptr<const TransferShareBox> m_box;
    Options m_options;
    LocalTcpServer *m_listener = nullptr;
    QUuid m_generation;
    QString m_token;
    QTimer m_idleTimer {this};
    quint64 m_nextId = 0;
    QHash<quint64, QPointer<TransferConnection>> m_connections;
    TransferUploadPool m_uploadWorkers;
    QStringList m_receivedPaths;
    QStringList m_receivedTokens;
    // Runs from a notice to the next; a file received meanwhile waits for it.
    QTimer m_receivedNotice {this};
};
