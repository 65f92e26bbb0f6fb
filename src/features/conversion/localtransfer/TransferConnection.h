#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QFile;
class QTcpSocket;
class TransferSessionAccess;
class TransferShareBox;

// One admitted connection of the LAN transfer server: reads one request chunk by chunk,
// answers it and closes lingering (writing shut down, unread bytes drained for a bounded
// time), so the peer gets the answer rather than a reset. Lives on the network thread.
class TransferConnection final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 lingerMs = 2000;
    static constexpr qint64 lingerBytes = 4 * 1024 * 1024;

    TransferConnection(QTcpSocket *socket, quint64 id, std::shared_ptr<TransferSessionAccess> access,
                       std::shared_ptr<const TransferShareBox> box, qint64 headDeadlineMs, QObject *parent = nullptr);
    ~TransferConnection() override;

    quint64 id() const { return m_id; }
    // Closes at once (stop, idle expiry); an upload being stored is finished first.
    void cancel();

Q_SIGNALS:
    void fileReceived(const QString &path, const QString &sessionToken);
    void finished(quint64 id);

private:
    // `working`: a job on the pool (storing an upload, listing the box) holds the connection.
    enum class Phase { head, body, working, responding, downloading, lingering, done };

    void readAvailable();
    void feed(const QByteArray &chunk);
    void handleHead(const QByteArray &head, const QByteArray &rest);
    void receiveBody(const QByteArray &bytes);
    void storeUpload();
    void sendPage();
    // Whether the connection can still answer after a job; finishes it otherwise.
    bool canAnswerAfterWork();
    void fail(const std::exception_ptr &error);
    void respond(const QByteArray &response);
    void startDownload(const QString &target);
    void sendNextChunk();
    void written();
    void linger();
    void finish();
    void discardBody();

    QPointer<QTcpSocket> m_socket;
    quint64 m_id;
    std::shared_ptr<TransferSessionAccess> m_access;
    std::shared_ptr<const TransferShareBox> m_box;
    Phase m_phase = Phase::head;
    QTimer m_headDeadline {this};
    QTimer m_lingerDeadline {this};
    QByteArray m_head;
    qsizetype m_searchFrom = 0;
    QString m_sessionToken;
    QString m_contentType;
    qint64 m_remaining = 0;
    QString m_bodyName;
    int m_bodyDescriptor = -1;
    std::unique_ptr<QFile> m_download;
    qint64 m_downloadRemaining = 0;
    qint64 m_drained = 0;
    bool m_finishAfterWork = false;
};
