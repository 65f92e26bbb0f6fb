#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

class QTcpSocket;

// A raw HTTP/1.1 client on loopback for the LAN transfer server's tests.
namespace LocalTransferTestClient {

struct Answer
{
    QByteArray raw;
    int status = 0; // 0: closed without an answer
    QByteArray head;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
};

Answer parse(const QByteArray &raw);

// Sends `request` from `from` (any loopback address; null: the default) on a new connection,
// reads one answer (or until the server closes) and closes; with `endInput` the client shuts
// down its sending side after the request (a half-close).
Answer exchange(quint16 port, const QByteArray &request, const QHostAddress &from = {}, bool endInput = false);
// Reads what a connected socket receives until the server closes it.
Answer readUntilClosed(QTcpSocket &socket);
// Reads one whole answer (its head and the body its Content-Length announces), or what came
// before the server closed.
Answer readAnswer(QTcpSocket &socket);

// A multipart/form-data body with one file part.
QByteArray multipartBody(
    const QByteArray &boundary, const QByteArray &fileName, const QByteArray &content, bool closingLineEnd = true);
QByteArray uploadRequest(const QString &code, const QByteArray &fileName, const QByteArray &content,
    const QByteArray &contentType = "multipart/form-data; boundary=XyZb0und");
QByteArray getRequest(const QByteArray &target);

} // namespace LocalTransferTestClient
