#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>

// Delivers one command URL to the menu-bar helper: over its per-user socket
// when it is running (a line of at most AppBundleLayout::menuBarHelperMaxMessageBytes),
// else by starting the helper program with the URL as its one argument and waiting,
// within the same time limit, until the started helper answers on its socket (a helper
// that ends first, for example for want of a tray, is a failure). The completion runs
// once, from the event loop; the object then deletes itself.
class HelperCommandDelivery final : public QObject
{
    Q_OBJECT

public:
    static constexpr int timeoutMs = 5000;

    // An empty `helperProgram` refuses the command.
    HelperCommandDelivery(
        const QUrl &command, QString helperProgram, std::function<void(bool)> completion, QObject *parent);

    void start();

    // Writes `command` to the helper's socket when the helper is running, waiting at
    // most `timeoutMs` for each step; never starts it. True once the line was sent.
    static bool sendIfRunning(const QUrl &command, int timeoutMs);

private:
    void onConnected();
    void onError(QLocalSocket::LocalSocketError error);
    void onBytesWritten();
    static bool peerIsCurrentUser(const QLocalSocket &socket);
    bool startHelper();
    void probeStartedHelper();
    void finish(bool success);

    QUrl m_command;
    QByteArray m_message;
    QString m_helperProgram;
    std::function<void(bool)> m_completion;
    QLocalSocket m_socket;
    QTimer m_timeout;
    QTimer m_probe;
    qint64 m_helperPid = 0;
    bool m_connected = false;
    bool m_finished = false;
};
