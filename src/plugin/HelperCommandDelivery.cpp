/*
 * Delivers one command to the tray helper over a local socket, starting the helper when nothing
 * listens there. start() checks the command, arms one timeout for the whole attempt and connects;
 * from then on socket signals and timers drive the object. A running helper gets the command as a
 * message, a newly started one as its program argument. These paths end in finish(), which reports
 * one result and has the object delete itself, so it must live on the heap. sendIfRunning() is the
 * blocking variant, which needs no object and never starts the helper.
 */
#include "plugin/HelperCommandDelivery.h"

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>

#include "platform/desktop/AppBundleLayout.h"
#include "platform/desktop/LocalSocketPeer.h"

HelperCommandDelivery::HelperCommandDelivery(
    const QUrl &command, QString helperProgram, std::function<void(bool)> completion, QObject *parent)
    : QObject(parent)
    , m_command(command)
    , m_message(command.toEncoded() + '\n')
    , m_helperProgram(std::move(helperProgram))
    , m_completion(std::move(completion))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(false); });
    m_probe.setInterval(100);
    connect(&m_probe, &QTimer::timeout, this, &HelperCommandDelivery::probeStartedHelper);
    connect(&m_socket, &QLocalSocket::connected, this, &HelperCommandDelivery::onConnected);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, &HelperCommandDelivery::onError);
    connect(&m_socket, &QLocalSocket::bytesWritten, this, &HelperCommandDelivery::onBytesWritten);
}

void HelperCommandDelivery::start()
{
    // The size includes the newline added to the message, so the encoded command itself must stay
    // at least one byte below the limit.
    const bool acceptable = !m_helperProgram.isEmpty() && m_command.isValid()
        && m_command.scheme() == QLatin1String("pexilon-menubar")
        && m_message.size() <= AppBundleLayout::menuBarHelperMaxMessageBytes;
    if (!acceptable) {
        finish(false);
        return;
    }
    m_timeout.start(timeoutMs);
    m_socket.connectToServer(AppBundleLayout::menuBarHelperSocketName(), QIODevice::WriteOnly);
}

void HelperCommandDelivery::onConnected()
{
    m_connected = true;
    // A socket of another user is not the helper.
    if (!peerIsCurrentUser(m_socket)) {
        m_socket.abort();
        finish(false);
        return;
    }
    if (m_socket.write(m_message) != m_message.size())
        finish(false);
}

void HelperCommandDelivery::onBytesWritten()
{
    // A long message may go out in several parts; success waits until none is left in the buffer.
    if (m_finished || m_socket.bytesToWrite() > 0)
        return;
    m_socket.disconnectFromServer();
    finish(true);
}

void HelperCommandDelivery::onError(QLocalSocket::LocalSocketError error)
{
    if (m_finished)
        return;
    const bool notRunning = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
    // Only a failure to reach a listener starts the helper; an error after connecting must not
    // launch a second one.
    if (!m_connected && notRunning) {
        if (!startHelper())
            finish(false);
        else
            m_probe.start();
        return;
    }
    finish(false);
}

// The limit applies to each wait separately: with 1000 ms, the three waits can block for about 3
// seconds in all.
bool HelperCommandDelivery::sendIfRunning(const QUrl &command, int timeoutMs)
{
    const QByteArray message = command.toEncoded() + '\n';
    if (!command.isValid() || message.size() > AppBundleLayout::menuBarHelperMaxMessageBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(AppBundleLayout::menuBarHelperSocketName(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs) || !peerIsCurrentUser(socket))
        return false;
    // An already empty buffer counts as sent, since waiting for bytes then would return false.
    const bool sent = socket.write(message) == message.size()
        && (socket.bytesToWrite() == 0 || socket.waitForBytesWritten(timeoutMs));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

bool HelperCommandDelivery::peerIsCurrentUser(const QLocalSocket &socket)
{
    return LocalSocketPeer::isCurrentUser(socket.socketDescriptor());
}

bool HelperCommandDelivery::startHelper()
{
    const QFileInfo program(m_helperProgram);
    // An absolute path keeps QProcess from searching PATH for the program.
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable())
        return false;
    return QProcess::startDetached(
        m_helperProgram, {QString::fromUtf8(m_command.toEncoded())}, QString(), &m_helperPid);
}

void HelperCommandDelivery::probeStartedHelper()
{
    if (m_finished)
        return;
    // The started helper took the command as its argument; it is delivered once it listens.
    QLocalSocket probe;
    // Connects without writing, as sending the message here would deliver the command twice.
    probe.connectToServer(AppBundleLayout::menuBarHelperSocketName(), QIODevice::WriteOnly);
    if (probe.waitForConnected(50) && peerIsCurrentUser(probe)) {
        probe.abort();
        finish(true);
        return;
    }
    // Gone before it listened (no tray, or it failed): nothing will take the command.
    if (m_helperPid > 0 && ::kill(pid_t(m_helperPid), 0) != 0 && errno == ESRCH)
        finish(false);
}

void HelperCommandDelivery::finish(bool success)
{
    if (m_finished)
        return;
    // Set before the abort below, so signals it raises find the work finished.
    m_finished = true;
    m_timeout.stop();
    m_probe.stop();
    if (m_socket.state() != QLocalSocket::UnconnectedState)
        m_socket.abort();
    // Queued, so the completion never runs inside start() or a socket signal; if the object is
    // destroyed first, it is not called.
    QMetaObject::invokeMethod(
        this,
        [this, success] {
            if (m_completion)
                m_completion(success);
            deleteLater();
        },
        Qt::QueuedConnection);
}

#include "moc_HelperCommandDelivery.cpp"
