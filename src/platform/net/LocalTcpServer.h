#pragma once

#include <QHostAddress>
#include <QList>
#include <QTcpServer>

#include <functional>

#include "platform/net/LocalNetworkAddress.h"

class TcpStream;

// A TCP server that serves only local-network peers (LocalNetworkAddress::isLocalPeer with the
// ranges given as its own): any other peer is closed at accept. Accepted connections come as
// TcpStreams, children of this server, announced by `streamAccepted`.
class LocalTcpServer final : public QTcpServer
{
    Q_OBJECT

public:
    explicit LocalTcpServer(QList<LocalNetworkAddress::Subnet> ownSubnets, QObject *parent = nullptr);

    // For tests: the address a peer is judged by, given its real one.
    void setPeerAddressMap(std::function<QHostAddress(const QHostAddress &)> map);

    // The address of an accepted stream as this server judged it.
    QHostAddress judgedPeerAddress(const QHostAddress &real) const;

Q_SIGNALS:
    void streamAccepted(TcpStream *stream, const QHostAddress &judgedPeer);
    void peerRefused(const QHostAddress &address);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    QList<LocalNetworkAddress::Subnet> m_ownSubnets;
    std::function<QHostAddress(const QHostAddress &)> m_peerAddressMap;
};
