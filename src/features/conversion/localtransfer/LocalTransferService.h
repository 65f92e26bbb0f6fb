#pragma once

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/localtransfer/TransferServer.h"
#include "features/conversion/localtransfer/TransferSessionAccess.h"
#include "platform/threading/ClockTimer.h"
#include "platform/threading/DedicatedThread.h"

class CancellationToken;
class FileExportService;
class PowerHold;
class TransferShareBox;

// The LAN transfer server: browsers on the local network download the share box's files and
// upload into it. Lives on the GUI thread; its listener and connections run on a network
// thread of its own, and every state change happens here.
class LocalTransferService final : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 8080;
    static constexpr int maximumRetries = 20;
    static constexpr int retryDelayMs = 100;
    inline static const QString portSettingKey = QStringLiteral("transfer.port");

    struct Options
    {
        // The port to listen on; nothing: the "transfer.port" setting, else 8080. 0: any free port.
        std::optional<quint16> port;
        // The clock of the session's times (read on any thread) and of the retry pauses.
        Clock *clock = &Clock::system();
        TransferServer::Options server;
        bool holdPower = true;
    };

    explicit LocalTransferService(const FileExportService &exporter, QObject *parent = nullptr);
    LocalTransferService(const FileExportService &exporter, Options options, QObject *parent = nullptr);
    ~LocalTransferService() override;

    bool isRunning() const { return m_isRunning; }
    bool isStarting() const { return m_isStarting; }
    const QString &serverURLString() const { return m_serverURLString; }
    const QStringList &receivedFiles() const { return m_receivedFiles; }
    // What failed last (the screen's alert shows it); none once acknowledged or on a new start.
    const std::optional<ProcessingError> &error() const { return m_error; }
    void setError(const std::optional<ProcessingError> &error);
    const QString &directoryPath() const;
    // The share box, shared with work that places files into it from other threads.
    std::shared_ptr<const TransferShareBox> shareBox() const { return m_box; }
    quint16 port() const { return m_port; }
    // The port listened on while running (differs from `port` only when that is 0).
    quint16 listeningPort() const { return m_listeningPort; }
    // The session code, for tests and the screen's address.
    QString sessionCode() const { return m_access->currentToken(); }
    TransferSessionAccess &access() { return *m_access; }
    // Runs `call` on the network thread and returns once it has run (a test moves the clock of
    // the connections' deadlines there).
    void runOnNetworkThread(const std::function<void()> &call);

    void start(int retryAttempt = 0);
    void stop();
    // Removes an entry of the received list (the screen deleted its file).
    void forgetReceivedFile(const QString &path);

    // Copies a picked file into the share box; any thread.
    QString copyIntoSession(const QString &sourcePath, const CancellationToken &cancellation) const;

    // The address published: the default-route interface's IPv4, else 127.0.0.1.
    static QString publishedAddress();

Q_SIGNALS:
    void stateChanged();
    void receivedFilesChanged();

private:
    void listenerReady(const QUuid &generation, quint16 port);
    void listenerFailed(const QUuid &generation, bool addressInUse, const QString &description);
    void listenerCancelled(const QUuid &generation);
    void filesReceived(const QStringList &paths, const QStringList &sessionTokens);
    void setIdleHold(bool held);

    std::shared_ptr<TransferSessionAccess> m_access;
    std::shared_ptr<TransferShareBox> m_box;
    quint16 m_port;
    quint16 m_listeningPort = 0;
    bool m_holdPower;
    bool m_isRunning = false;
    bool m_isStarting = false;
    QString m_serverURLString;
    QStringList m_receivedFiles;
    std::optional<ProcessingError> m_error;
    QUuid m_listenerGeneration = QUuid::createUuid();
    int m_retryAttempt = 0;
    ClockTimer m_retry;
    DedicatedThread m_networkThread {QStringLiteral("LocalTransferNetwork")};
    TransferServer *m_server = nullptr;
    std::unique_ptr<PowerHold> m_powerHold;
};
