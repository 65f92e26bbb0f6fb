/*
 * Wraps each accepted descriptor in a TcpStream, judges its peer address, and either announces the
 * stream or deletes it and reports the refusal.
 */
#include "platform/net/LocalTcpServer.h"

#include "platform/net/TcpStream.h"

LocalTcpServer::LocalTcpServer(QList<LocalNetworkAddress::Subnet> ownSubnets, QObject *parent)
    : QTcpServer(parent)
    , m_ownSubnets(std::move(ownSubnets))
{ }

void LocalTcpServer::setPeerAddressMap(std::function<QHostAddress(const QHostAddress &)> map)
{
    m_peerAddressMap = std::move(map);
}

QHostAddress LocalTcpServer::judgedPeerAddress(const QHostAddress &real) const
{
    return m_peerAddressMap ? m_peerAddressMap(real) : real;
}

void LocalTcpServer::incomingConnection(qintptr socketDescriptor)
{
    // Created before the peer is judged, because the stream owns the descriptor from here on:
    // deleting it is what closes a refused connection.
    auto *stream = new TcpStream(int(socketDescriptor), this);
    const QHostAddress peer = judgedPeerAddress(stream->peerAddress());
    if (!LocalNetworkAddress::isLocalPeer(peer, m_ownSubnets)) {
        delete stream;
        Q_EMIT peerRefused(peer);
        return;
    }
    Q_EMIT streamAccepted(stream, peer);
}

#include "moc_LocalTcpServer.cpp"
