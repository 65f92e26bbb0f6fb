#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>

#include "features/conversion/localtransfer/TransferHttp.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "features/conversion/localtransfer/TransferUploadWorker.h"
#include "platform/threading/ClockTimer.h"

class TcpStream;
class TransferSessionAccess;

// One accepted connection of the LAN transfer server: reads requests chunk by chunk and answers
// them in order. After a successful answer the connection stays open for the next request
// (HTTP/1.1 persistence) unless the client asked otherwise or the slots are at their limits;
// an error answer, and one the client wants closed, closes lingering (writing shut down,
// unread bytes drained for a bounded time), so the peer gets the answer rather than a reset. A
// peer that ends its input after a complete request is still answered. Lives on the network
// thread; an upload's body is parsed and written on the upload workers, except a small one
// (like a download's chunks, one read's worth), which is stored here at its end.
//
// Until its head is complete and carries the right code the connection is an unproven head: it
// holds no admitted slot, and the head has a short deadline. Proven, it takes a slot and keeps it
// across the requests it is kept open for; a kept one that is idle, or reading its next head
// (under the same short deadline), gives it up to a newcomer that needs it. A kept connection that
// does not begin its next request by its deadline is closed without an answer. A body that
// brings less than the minimum rate over a window of its reading is answered 400 and its upload
// dropped.
class TransferConnection final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 lingerMs = 2000;
    static constexpr qint64 lingerBytes = 4 * 1024 * 1024;

    struct Deadlines
    {
        qint64 headMs;
        qint64 keptIdleMs;
        Clock &clock;
    };

    TransferConnection(TcpStream *stream, quint64 id, const QHostAddress &peer,
        std::shared_ptr<TransferSessionAccess> access, std::shared_ptr<const TransferShareBox> box, Deadlines deadlines,
        TransferUploadPool *uploadWorkers, QObject *parent = nullptr);
    ~TransferConnection() override;

    quint64 id() const { return m_id; }
    // Closes at once (stop, idle expiry, a head pushed out); an upload being stored is
    // finished first.
    void cancel();

Q_SIGNALS:
    void fileReceived(const QString &path, const QString &sessionToken);
    void finished(quint64 id);

private:
    // `working`: a job on the pool (storing an upload, listing the box) holds the connection.
    enum class Phase { head, body, working, responding, downloading, lingering, done };

    void headDeadlinePassed();
    void bodyWindowPassed();
    void readAvailable();
    void inputEnded();
    void feed(const QByteArray &chunk);
    // Takes an admitted slot for a complete head carrying the right code (a kept connection
    // keeps its own); drops the connection unanswered when none is free.
    bool takeSlot(const QString &code, bool page);
    void handleHead(const QByteArray &headBytes, const QByteArray &rest);
    void receiveBody(const QByteArray &bytes);
    void storeUpload();
    void uploadStored(TransferUploadWorker::Result outcome);
    void sendPage();
    // Whether the connection can still answer after a job; finishes it otherwise.
    bool canAnswerAfterWork();
    // Whether a successful answer may leave the connection open.
    bool mayKeepAlive() const;
    void fail(const std::exception_ptr &error);
    // Sends an answer; `keepAlive`: the connection then waits for the next request.
    void respond(const QByteArray &response, bool keepAlive = false);
    void answered();
    void awaitNextRequest();
    void startDownload(const TransferHttp::Target &target);
    // Reads the download's next chunk onto `bytes`; false when the file cannot give it.
    bool appendNextChunk(QByteArray &bytes);
    void sendNextChunk();
    void cutDownload();
    void written();
    void linger();
    void finish();

    QPointer<TcpStream> m_stream;
    quint64 m_id;
    QHostAddress m_peer;
    std::shared_ptr<TransferSessionAccess> m_access;
    std::shared_ptr<const TransferShareBox> m_box;
    Deadlines m_deadlines;
    TransferUploadPool *m_uploadWorkers;
    Phase m_phase = Phase::head;
    bool m_proven = false;
    ClockTimer m_headDeadline;
    ClockTimer m_lingerDeadline;
    ClockTimer m_bodyWindow;
    QByteArray m_head;
    // Bytes that came after the request being answered: the start of the next one.
    QByteArray m_pending;
    bool m_clientKeepsAlive = false;
    bool m_keepAlive = false;
    // Kept open after an answer, waiting for the first byte of the next request.
    bool m_kept = false;
    qsizetype m_searchFrom = 0;
    QString m_sessionToken;
    qint64 m_remaining = 0;
    std::unique_ptr<TransferUploadWorker> m_upload;
    // Why the upload was refused while its body is still being read.
    std::exception_ptr m_bodyError;
    std::unique_ptr<TransferShareBox::Download> m_download;
    qint64 m_downloadRemaining = 0;
    qint64 m_drained = 0;
    bool m_finishAfterWork = false;
};
