#include "platform/net/LocalTcpServer.h"

#include <QTcpSocket>

#include "platform/net/LocalNetworkAddress.h"

LocalTcpServer::LocalTcpServer(qint64 readBufferSize, QObject *parent)
    : QTcpServer(parent)
    , m_readBufferSize(readBufferSize)
{
}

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
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    const QHostAddress peer = judgedPeerAddress(socket->peerAddress());
    if (!LocalNetworkAddress::isLocalPeer(peer)) {
        socket->abort();
        delete socket;
        Q_EMIT peerRefused(peer);
        return;
    }
    socket->setReadBufferSize(m_readBufferSize);
    addPendingConnection(socket);
}
