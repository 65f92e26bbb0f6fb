/*
 * Moves bytes between a non-blocking socket and its user, driven by one notifier for reading and
 * one for writing. Arriving data switches the read notifier off until read finds the socket empty
 * or readWhenReady is called, so a reader must do one of the two to hear of more. Outgoing bytes
 * wait in one queue, emptied by write, by the write notifier or by a posted flushed call. A
 * failure closes the stream first and is reported later from the event loop.
 */
#include "platform/net/TcpStream.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

TcpStream::TcpStream(int descriptor, QObject *parent)
    : QObject(parent)
    , m_descriptor(descriptor)
{
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_descriptor, F_SETFD, FD_CLOEXEC);
    // Answers are written whole: a short last segment must not wait for the peer's ACK.
    const int noDelay = 1;
    ::setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    m_readNotifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Read, this);
    m_writeNotifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Write, this);
    // An idle socket is nearly always writable, so this one is on only while queued bytes wait for
    // room.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &TcpStream::readable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TcpStream::writable);
}

TcpStream::~TcpStream()
{
    abort();
}

QHostAddress TcpStream::peerAddress() const
{
    sockaddr_storage storage {};
    socklen_t length = sizeof storage;
    // After abort() or a failed lookup the address is null, so ask while the stream is open.
    if (m_descriptor < 0 || ::getpeername(m_descriptor, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr *>(&storage));
}

void TcpStream::readable()
{
    // Level-triggered: quiet until the reader has taken what is waiting.
    m_readNotifier->setEnabled(false);
    Q_EMIT readyRead();
}

QByteArray TcpStream::read(qint64 maximum)
{
    // A receive of 0 bytes would return 0 and look like the end of input.
    if (m_descriptor < 0 || m_atEnd || maximum <= 0)
        return {};
    // Received into a buffer of the thread's, so a small request costs an allocation of its own
    // size, not of the largest read.
    thread_local std::vector<char> buffer;
    const bool buffered = maximum <= readBufferBytes;
    if (buffered && buffer.empty())
        buffer.resize(size_t(readBufferBytes));
    // read(4096) goes through the shared buffer and copies out what came; read(100000) receives
    // straight into its own array, which is then cut to the received size.
    QByteArray bytes = buffered ? QByteArray() : QByteArray(maximum, Qt::Uninitialized);
    char *into = buffered ? buffer.data() : bytes.data();
    for (;;) {
        const ssize_t n = ::recv(m_descriptor, into, size_t(maximum), 0);
        if (n > 0) {
            if (buffered)
                return QByteArray(into, qsizetype(n));
            bytes.truncate(n);
            return bytes;
        }
        if (n == 0) {
            // The read notifier is not switched on again here: a socket at its end stays readable
            // and would keep firing.
            m_atEnd = true;
            QMetaObject::invokeMethod(this, &TcpStream::inputEnded, Qt::QueuedConnection);
            return {};
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            m_readNotifier->setEnabled(true);
        else
            fail();
        return {};
    }
}

void TcpStream::readWhenReady()
{
    if (m_descriptor >= 0 && !m_atEnd)
        m_readNotifier->setEnabled(true);
}

void TcpStream::write(const QByteArray &bytes)
{
    if (m_descriptor < 0 || bytes.isEmpty())
        return;
    // Taken before the append. Bytes still queued, or a posted flush, mean that a later send is
    // already due; the new bytes join the queue behind the old ones and keep their order.
    const bool waiting = bytesToWrite() > 0;
    m_outgoing.append(bytes);
    if (waiting || m_flushPosted)
        return;
    if (!sendQueued())
        return;
    if (bytesToWrite() > 0) {
        m_writeNotifier->setEnabled(true);
        return;
    }
    // Posted, so bytesWritten never runs inside the caller.
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, &TcpStream::flushed, Qt::QueuedConnection);
}

// True means no failure, not that everything went, so callers check bytesToWrite() as well. If the
// socket takes 4000 of 10000 bytes, m_sent is 4000 and 6000 remain; the queue is cleared only once
// all are sent. MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
// SIGPIPE.
bool TcpStream::sendQueued()
{
    while (m_sent < m_outgoing.size()) {
        const ssize_t n
            = ::send(m_descriptor, m_outgoing.constData() + m_sent, size_t(m_outgoing.size() - m_sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0) {
            fail();
            return false;
        }
        m_sent += n;
    }
    m_outgoing.clear();
    m_sent = 0;
    return true;
}

void TcpStream::writable()
{
    // After a failure the notifiers are already deleted, so nothing below may run.
    if (!sendQueued() || bytesToWrite() > 0)
        return;
    m_writeNotifier->setEnabled(false);
    if (m_shutdownPending)
        shutdownWrite();
    Q_EMIT bytesWritten();
}

void TcpStream::flushed()
{
    // Reset first, so that a write from a bytesWritten slot sends at once again.
    m_flushPosted = false;
    if (m_descriptor < 0)
        return;
    if (bytesToWrite() > 0) {
        // Written to meanwhile: the rest goes when the socket takes it.
        if (sendQueued() && bytesToWrite() > 0) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        // sendQueued failed and closed the stream. If it sent everything instead, the single
        // signal below covers both writes.
        if (m_descriptor < 0)
            return;
    }
    if (m_shutdownPending)
        shutdownWrite();
    Q_EMIT bytesWritten();
}

void TcpStream::shutdownWrite()
{
    // With bytes still queued this only records the wish; writable or flushed calls again once the
    // queue is empty.
    m_shutdownPending = bytesToWrite() > 0;
    if (m_descriptor >= 0 && !m_shutdownPending)
        ::shutdown(m_descriptor, SHUT_WR);
}

void TcpStream::abort()
{
    if (m_descriptor < 0)
        return;
    // Deleted before the close, while the descriptor they watch is still valid. The -1 set below
    // turns later calls into no-ops, a second abort() included.
    delete m_readNotifier;
    delete m_writeNotifier;
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    ::close(m_descriptor);
    m_descriptor = -1;
    m_outgoing.clear();
    m_sent = 0;
}

void TcpStream::fail()
{
    abort();
    // Queued, so a caller of read or write gets its return value before any slot of `failed` runs.
    QMetaObject::invokeMethod(this, &TcpStream::failed, Qt::QueuedConnection);
}

#include "moc_TcpStream.cpp"
