#pragma once

#include <QHostAddress>
#include <QTcpServer>

#include <functional>

// A TCP server that serves only local-network peers (LocalNetworkAddress::isLocalPeer): any
// other peer is closed at accept and never reaches `nextPendingConnection`. Accepted sockets
// read at most `readBufferSize` bytes ahead.
class LocalTcpServer final : public QTcpServer
{
    Q_OBJECT

public:
    explicit LocalTcpServer(qint64 readBufferSize, QObject *parent = nullptr);

    // For tests: the address a peer is judged by, given its real one.
    void setPeerAddressMap(std::function<QHostAddress(const QHostAddress &)> map);

    // The address of an accepted socket as this server judged it.
    QHostAddress judgedPeerAddress(const QHostAddress &real) const;

Q_SIGNALS:
    void peerRefused(const QHostAddress &address);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    qint64 m_readBufferSize;
    std::function<QHostAddress(const QHostAddress &)> m_peerAddressMap;
};
