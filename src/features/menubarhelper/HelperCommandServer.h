#pragma once

#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <memory>

class QLocalSocket;
class QLockFile;

// The helper's one instance per user: a local socket that only the same user may use
// (checked by the peer's credentials) and that takes one URL per line of at most
// AppBundleLayout::menuBarHelperMaxMessageBytes. A later start hands its URLs to the
// running helper and ends.
class HelperCommandServer final : public QObject
{
    Q_OBJECT

public:
    enum class Start { listening, forwarded, failed };

    explicit HelperCommandServer(QString socketName, QObject *parent = nullptr);
    ~HelperCommandServer() override;

    // Listens, or when a helper already listens sends it `urls` and answers `forwarded`.
    Start start(const QStringList &urls);

    // Writes `urls` to the helper listening at `socketName`; false when none answers.
    static bool forward(const QString &socketName, const QStringList &urls, int timeoutMs = 3000);
    static bool peerIsCurrentUser(const QLocalSocket &socket);

Q_SIGNALS:
    void commandReceived(const QString &url);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QString m_socketName;
    QLocalServer m_server;
    QHash<QLocalSocket *, QByteArray> m_pending;
};
