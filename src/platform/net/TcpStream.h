#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QSocketNotifier;

// One accepted TCP connection over its descriptor, for the thread that created it. Unlike
// QTcpSocket, which closes the whole connection when the peer stops sending, it tells the end
// of the peer's input (a half-close) apart from the end of the connection, so an answer can
// still be sent to a peer that has finished its request.
class TcpStream final : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of a connected stream socket.
    explicit TcpStream(int descriptor, QObject *parent = nullptr);
    ~TcpStream() override;

    QHostAddress peerAddress() const;
    // Neither aborted nor failed.
    bool isOpen() const { return m_descriptor >= 0; }
    // The peer has shut down its sending side: nothing more will arrive.
    bool atEnd() const { return m_atEnd; }

    // Reads up to this size go through one buffer per thread.
    static constexpr qsizetype readBufferBytes = 65'536;

    // Up to `maximum` bytes that have arrived. Empty when none are waiting (readyRead follows
    // when some arrive), at the end of input (inputEnded follows) or after a failure.
    QByteArray read(qint64 maximum);
    // Reads nothing now: readyRead follows once bytes wait (or the input ends), which spares
    // a receive that would find none when the peer is still to send.
    void readWhenReady();
    // Queues bytes for sending, sending at once what the socket takes; bytesWritten follows,
    // from the event loop, once everything queued has been sent.
    void write(const QByteArray &bytes);
    qint64 bytesToWrite() const { return m_outgoing.size() - m_sent; }
    // Ends the sending side once the queue is empty (the peer reads an end of input).
    void shutdownWrite();
    // Closes at once; no signal follows.
    void abort();

Q_SIGNALS:
    void readyRead();
    void bytesWritten();
    void inputEnded();
    // A reset or a failed send or receive; the stream is closed.
    void failed();

private:
    void readable();
    void writable();
    // Sends what the socket takes; false after a failure.
    bool sendQueued();
    void flushed();
    void fail();

    int m_descriptor;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_outgoing;
    qsizetype m_sent = 0;
    bool m_atEnd = false;
    bool m_shutdownPending = false;
    bool m_flushPosted = false;
};
