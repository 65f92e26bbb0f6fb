/*
 * Serves a share box to browsers over HTTP while its own state stays on the GUI thread. start()
 * and stop() post work to the server on its network thread, and the server's signals bring the
 * outcome back to the private handlers here. Both sides share the session access and the box
 * through shared pointers. Each start and each stop takes a new generation id, so an answer from
 * an earlier listener is dropped. A port in use is tried again after a pause before it counts as
 * an error.
 */
#include "features/conversion/localtransfer/LocalTransferService.h"

#include <QCoreApplication>
#include <QFile>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "platform/files/ScratchSpace.h"
#include "platform/net/LocalNetworkAddress.h"
#include "platform/power/PowerHold.h"
#include "platform/settings/Settings.h"
#include "platform/threading/PollEventDispatcher.h"

#include <cerrno>
#include <cstring>

namespace {

// A port given in the options wins, 0 included. The stored setting counts only when it parses to 1
// to 65535: "9000" gives 9000, while "0", "70000" or plain text gives 8080.
quint16 configuredPort(const std::optional<quint16> &given)
{
    if (given)
        return *given;
    bool ok = false;
    const uint value = Settings::standard().value(LocalTransferService::portSettingKey).toUInt(&ok);
    return ok && value > 0 && value <= 65535 ? quint16(value) : LocalTransferService::defaultPort;
}

} // namespace

LocalTransferService::LocalTransferService(const FileExportService &exporter, QObject *parent)
    : LocalTransferService(exporter, Options(), parent)
{ }

LocalTransferService::LocalTransferService(const FileExportService &exporter, Options options, QObject *parent)
    : QObject(parent)
    , m_access(std::make_shared<TransferSessionAccess>(*options.clock))
    , m_port(configuredPort(options.port))
    , m_holdPower(options.holdPower)
    , m_retry(
          this,
          [this] {
              // The flag stays set through the pause, and start() returns at once while it is set,
              // so it has to be cleared first.
              m_isStarting = false;
              start(m_retryAttempt + 1);
          },
          *options.clock)
{
    // The box is 0700: uploads and hidden body files are the user's alone.
    const auto folder = ScratchSpace::makeFolderIn(exporter.directoryPath(), QStringLiteral("transfer-"));
    if (!folder)
        m_error = ProcessingError::invalidOperation(QString::fromLocal8Bit(std::strerror(errno)));
    m_box = std::make_shared<TransferShareBox>(folder.value_or(QString()));

    // Every request wakes this thread's loop several times: it runs on a plain poll loop.
    m_networkThread.setEventDispatcher(new PollEventDispatcher);
    m_server = new TransferServer(m_access, m_box, options.server);
    m_networkThread.adopt(m_server);
    connect(m_server, &TransferServer::listenerReady, this, &LocalTransferService::listenerReady);
    connect(m_server, &TransferServer::listenerFailed, this, &LocalTransferService::listenerFailed);
    connect(m_server, &TransferServer::listenerCancelled, this, &LocalTransferService::listenerCancelled);
    connect(m_server, &TransferServer::filesReceived, this, &LocalTransferService::filesReceived);
    m_networkThread.start();

    TransferServer *server = m_server;
    // The lambda only posts to the server's thread and touches nothing of this object, so it does
    // not matter which thread calls it.
    m_access->setCanceller([server](const QList<quint64> &ids) {
        QMetaObject::invokeMethod(
            server, [server, ids] { server->cancelConnections(ids); }, Qt::QueuedConnection);
    });
}

LocalTransferService::~LocalTransferService()
{
    stop();
    m_access->clear();
    m_access->setCanceller({});
    TransferServer *server = m_server;
    // The blocking close waits until the network thread has worked through the calls queued before
    // it, the one from stop() included. The canceller is already gone by then, and only afterwards
    // may the thread end.
    QMetaObject::invokeMethod(
        server, [server] { server->close(); }, Qt::BlockingQueuedConnection);
    m_networkThread.stop();
}

void LocalTransferService::runOnNetworkThread(const std::function<void()> &call)
{
    // Waits for the call to finish, so using this from the network thread itself would deadlock.
    QMetaObject::invokeMethod(m_server, call, Qt::BlockingQueuedConnection);
}

const QString &LocalTransferService::directoryPath() const
{
    return m_box->path();
}

void LocalTransferService::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    Q_EMIT stateChanged();
}

QString LocalTransferService::publishedAddress()
{
    return LocalNetworkAddress::defaultRouteIPv4().value_or(QStringLiteral("127.0.0.1"));
}

void LocalTransferService::start(int retryAttempt)
{
    if (m_isRunning || m_isStarting)
        return;
    m_isStarting = true;
    m_error.reset();
    // Signals still on their way from an earlier listener carry the old id and are ignored by the
    // handlers.
    m_listenerGeneration = QUuid::createUuid();
    m_retryAttempt = retryAttempt;
    m_access->begin();
    const QString token = m_access->currentToken();
    const QUuid generation = m_listenerGeneration;
    const quint16 port = m_port;
    TransferServer *server = m_server;
    QMetaObject::invokeMethod(
        server, [server, generation, port, token] { server->listen(generation, port, token); }, Qt::QueuedConnection);
    Q_EMIT stateChanged();
}

void LocalTransferService::stop()
{
    // A listener that reports ready after this point no longer matches and cannot mark the service
    // as running again.
    m_listenerGeneration = QUuid::createUuid();
    m_retry.stop();
    m_isStarting = false;
    m_access->suspend();
    TransferServer *server = m_server;
    QMetaObject::invokeMethod(
        server, [server] { server->close(); }, Qt::QueuedConnection);
    m_isRunning = false;
    m_serverURLString.clear();
    m_listeningPort = 0;
    setIdleHold(false);
    Q_EMIT stateChanged();
}

void LocalTransferService::listenerReady(const QUuid &generation, quint16 port)
{
    if (generation != m_listenerGeneration)
        return;
    m_isStarting = false;
    m_retry.stop();
    m_isRunning = true;
    m_listeningPort = port;
    setIdleHold(true);
    m_serverURLString = QStringLiteral("http://") + publishedAddress() + QLatin1Char(':') + QString::number(port)
        + QStringLiteral("/?session=") + m_access->currentToken();
    Q_EMIT stateChanged();
}

void LocalTransferService::listenerFailed(const QUuid &generation, bool addressInUse, const QString &description)
{
    if (generation != m_listenerGeneration)
        return;
    // The first attempt is number 0, so up to 20 pauses of 100 ms follow it: about two seconds of
    // waiting and 21 attempts before the error is shown. m_isStarting stays true meanwhile, which
    // keeps a second start() out.
    if (addressInUse && m_retryAttempt < maximumRetries) {
        // stop() disarms the pause.
        m_retry.start(retryDelayMs);
        return;
    }
    // stop() keeps m_error and emits stateChanged, so setting the error first lets that one signal
    // announce both.
    m_error = ProcessingError::invalidOperation(description);
    stop();
}

void LocalTransferService::listenerCancelled(const QUuid &generation)
{
    // During a retry pause the service still counts as starting, and the cancelled listener must
    // not end that.
    if (generation != m_listenerGeneration || m_retry.isActive())
        return;
    m_isStarting = false;
    m_isRunning = false;
    setIdleHold(false);
    Q_EMIT stateChanged();
}

void LocalTransferService::filesReceived(const QStringList &paths, const QStringList &sessionTokens)
{
    bool changed = false;
    for (qsizetype i = 0; i < paths.size() && i < sessionTokens.size(); ++i) {
        // A file whose upload belongs to an earlier session is not listed.
        if (!m_access->matchesCurrentToken(sessionTokens[i]))
            continue;
        m_receivedFiles.append(paths[i]);
        changed = true;
    }
    if (changed)
        Q_EMIT receivedFilesChanged();
}

void LocalTransferService::forgetReceivedFile(const QString &path)
{
    if (m_receivedFiles.removeAll(path) > 0)
        Q_EMIT receivedFilesChanged();
}

QString LocalTransferService::copyIntoSession(const QString &sourcePath, const CancellationToken &cancellation) const
{
    return m_box->copyIntoSession(sourcePath, cancellation);
}

void LocalTransferService::setIdleHold(bool held)
{
    if (!m_holdPower)
        return;
    if (!held) {
        if (m_powerHold)
            m_powerHold->release();
        return;
    }
    // Made at the first acquire and reused by later starts; a release before that has nothing to
    // do.
    if (!m_powerHold)
        m_powerHold = std::make_unique<PowerHold>(
            QCoreApplication::applicationName(), AppLocalization::string(QStringLiteral("transfer.title")));
    m_powerHold->acquire();
}

#include "moc_LocalTransferService.cpp"
