/*
 * Builds raw HTTP requests as bytes, sends them over a blocking socket and cuts the reply into
 * status, head and body. A one-shot exchange connects, writes and then reads one answer, whose
 * length comes from parsing its head first. The other reader drains the socket until the
 * connection ends. The waits do not run the caller's event loop.
 */
#include "LocalTransferTestClient.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace LocalTransferTestClient {

// Splitting at the line feed leaves a carriage return on each line, which trimming removes. Names
// match in any case, the first match wins, and a missing header gives an empty value, which reads
// as length 0.
QByteArray Answer::header(const QByteArray &name) const
{
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

Answer parse(const QByteArray &raw)
{
    Answer answer;
    answer.raw = raw;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Anything without the status prefix or the blank line keeps status 0, with the bytes still in
    // `raw`.
    if (!raw.startsWith("HTTP/1.1 ") || end < 0)
        return answer;
    // The prefix is nine bytes long, so "HTTP/1.1 200 OK" gives 200.
    answer.status = raw.mid(9, 3).toInt();
    answer.head = raw.left(end);
    answer.body = raw.mid(end + 4);
    return answer;
}

Answer exchange(quint16 port, const QByteArray &request, const QHostAddress &from, bool endInput)
{
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10'000))
        return {};
    socket.write(request);
    // Writing only fills Qt's buffer; the wait pushes bytes out before the sending side may be
    // shut below.
    socket.waitForBytesWritten(10'000);
    if (endInput)
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    return readAnswer(socket);
}

Answer readUntilClosed(QTcpSocket &socket)
{
    QByteArray raw;
    while (socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(30'000))
            break;
        raw += socket.readAll();
    }
    // Picks up bytes that arrived together with the close.
    raw += socket.readAll();
    return parse(raw);
}

Answer readAnswer(QTcpSocket &socket)
{
    QByteArray raw;
    auto complete = [&raw] {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const Answer head = parse(raw.left(end + 4));
        return raw.size() >= end + 4 + head.header("Content-Length").toLongLong();
    };
    // Bytes of a next answer stay in the socket: read only up to the end of this one.
    while (!complete()) {
        if (socket.bytesAvailable() == 0 && socket.state() != QAbstractSocket::ConnectedState)
            break;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(30'000))
            break;
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end < 0) {
            // One byte at a time until the blank line, so the head never overshoots into what
            // follows.
            raw += socket.read(1);
        } else {
            // With the blank line at 46 and a Content-Length of 20, the total is 70; holding 60
            // bytes, it reads at most 10.
            const qint64 total = end + 4 + parse(raw.left(end + 4)).header("Content-Length").toLongLong();
            raw += socket.read(total - raw.size());
        }
    }
    return parse(raw);
}

QByteArray multipartBody(
    const QByteArray &boundary, const QByteArray &fileName, const QByteArray &content, bool closingLineEnd)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
        + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + boundary + "--"
        + (closingLineEnd ? "\r\n" : "");
}

QByteArray uploadRequest(
    const QString &code, const QByteArray &fileName, const QByteArray &content, const QByteArray &contentType)
{
    const QByteArray body = multipartBody("XyZb0und", fileName, content);
    // The length is taken from the finished body, so it includes the boundaries and part headers.
    return "POST /upload?session=" + code.toLatin1() + " HTTP/1.1\r\nHost: test\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray getRequest(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: test\r\n\r\n";
}

} // namespace LocalTransferTestClient
