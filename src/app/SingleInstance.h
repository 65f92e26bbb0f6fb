#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

class QLocalServer;

// One running instance per user: a later launch hands its URLs and files to
// the first over a private local socket and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxMessageBytes = 64 * 1024;

    // The socket in the user's runtime folder.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Sends `urls` to a running instance; true when one took them.
    bool forwardToRunning(const QList<QUrl> &urls) const;
    // Starts answering later launches.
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
    void accept();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
