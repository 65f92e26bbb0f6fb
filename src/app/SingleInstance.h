#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QLocalServer;
class QLocalSocket;
class QTimer;

// One running instance per user: a later launch hands its URLs and files to
// the first over a private local socket and ends.
//
// A hand-over is one line per URL (encoded, ending in "\n") and an empty line;
// the running instance answers "ok\n" once it has taken them.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // Longest line (one URL) the running instance reads.
    static constexpr qint64 maxLineBytes = 64 * 1024;
    // Most bytes one hand-over may carry.
    static constexpr qint64 maxHandOverBytes = 16 * 1024 * 1024;
    // Connections served at once; a new one beyond this drops the oldest.
    static constexpr int maxConnections = 16;
    // A connection that has not sent a full line within this is dropped.
    static constexpr int lineDeadlineMs = 5000;

    enum class Forwarding {
        noInstance, // nobody listens: this launch is the first
        forwarded,  // the running instance took everything
        failed,     // an instance runs but did not take the hand-over
    };

    // The socket in the user's runtime folder.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Sends `urls` to a running instance.
    Forwarding forwardToRunning(const QList<QUrl> &urls) const;
    // Starts answering later launches, and listens again whenever the server
    // stops (its socket removed or its descriptors exhausted).
    bool listen();

    // What a later launch may hand over: quorbex URLs, site tool links and
    // existing regular files.
    static bool isAcceptable(const QUrl &url);
    // Command-line arguments as URLs: "scheme://..." as is, anything else a file path.
    static QList<QUrl> urlsFromArguments(const QStringList &arguments, const QString &workingDirectory);

Q_SIGNALS:
    // A later launch, with what it handed over (possibly nothing).
    void urlsReceived(const QList<QUrl> &urls);

private:
    struct Connection;

    bool startListening();
    void keepListening();
    void accept();
    void read(Connection *connection);
    void drop(Connection *connection, bool afterAnswer);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    QTimer *m_watchdog = nullptr;
    QList<Connection *> m_connections; // oldest first
};
