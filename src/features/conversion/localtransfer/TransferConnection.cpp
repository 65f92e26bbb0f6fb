#include "features/conversion/localtransfer/TransferConnection.h"

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/localtransfer/TransferError.h"
#include "features/conversion/localtransfer/TransferHttp.h"
#include "features/conversion/localtransfer/TransferPage.h"
#include "features/conversion/localtransfer/TransferSessionAccess.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "features/conversion/localtransfer/TransferUpload.h"
#include "features/conversion/localtransfer/TransferUploadWorker.h"
#include "platform/files/FileOperationError.h"
#include "platform/net/TcpStream.h"
#include "platform/threading/BackgroundCall.h"

namespace {

constexpr qint64 chunkSize = TransferShareBox::chunkSize;

} // namespace

TransferConnection::TransferConnection(TcpStream *stream, quint64 id, const QHostAddress &peer,
    std::shared_ptr<TransferSessionAccess> access, std::shared_ptr<const TransferShareBox> box, Deadlines deadlines,
    TransferUploadPool *uploadWorkers, QObject *parent)
    : QObject(parent)
    , m_stream(stream)
    , m_id(id)
    , m_peer(peer)
    , m_access(std::move(access))
    , m_box(std::move(box))
    , m_deadlines(deadlines)
    , m_uploadWorkers(uploadWorkers)
    , m_headDeadline(
          this, [this] { headDeadlinePassed(); }, deadlines.clock)
    , m_lingerDeadline(
          this, [this] { finish(); }, deadlines.clock)
    , m_bodyWindow(
          this, [this] { bodyWindowPassed(); }, deadlines.clock)
{
    stream->setParent(this);
    connect(stream, &TcpStream::readyRead, this, &TransferConnection::readAvailable);
    connect(stream, &TcpStream::bytesWritten, this, &TransferConnection::written);
    connect(stream, &TcpStream::inputEnded, this, &TransferConnection::inputEnded);
    connect(stream, &TcpStream::failed, this, [this] {
        if (m_phase == Phase::working)
            m_finishAfterWork = true;
        else
            finish();
    });
    m_headDeadline.start(int(m_deadlines.headMs));
    QMetaObject::invokeMethod(this, &TransferConnection::readAvailable, Qt::QueuedConnection);
}

TransferConnection::~TransferConnection() = default;

void TransferConnection::cancel()
{
    if (m_stream)
        m_stream->abort();
    if (m_phase == Phase::working)
        m_finishAfterWork = true;
    else
        finish();
}

void TransferConnection::headDeadlinePassed()
{
    if (m_phase != Phase::head)
        return;
    // A connection that never sent a byte (a browser's spare one, or one kept open after an
    // answer) is closed unanswered, so a request sent on it just then is retried by the browser
    // rather than failed.
    if (m_head.isEmpty())
        cancel();
    else
        fail(std::make_exception_ptr(TransferError()));
}

void TransferConnection::bodyWindowPassed()
{
    if (m_phase != Phase::body)
        return;
    // A worker behind with the upload holds the body back itself: that window does not count.
    if (!m_access->endBodyWindow(m_id, m_upload && m_upload->isFull())) {
        fail(std::make_exception_ptr(TransferError()));
        return;
    }
    m_bodyWindow.start(int(TransferSessionAccess::bodyRateWindowMs));
}

void TransferConnection::readAvailable()
{
    while (m_stream && m_stream->isOpen()) {
        // Bytes are taken only while they are wanted; the rest wait in the socket.
        if (m_phase != Phase::head && m_phase != Phase::body && m_phase != Phase::lingering)
            return;
        // A worker that is behind with an upload holds the rest of the body in the socket.
        if (m_phase == Phase::body && m_upload && m_upload->isFull())
            return;
        QByteArray chunk;
        if (m_phase != Phase::lingering && !m_pending.isEmpty()) {
            chunk = std::exchange(m_pending, QByteArray());
        } else {
            // A body is read no further than its end: what follows is the next request.
            chunk = m_stream->read(m_phase == Phase::body ? qMin(chunkSize, m_remaining) : chunkSize);
        }
        if (chunk.isEmpty())
            return;
        if (m_kept) {
            m_kept = false;
            if (!m_access->resumeConnection(m_id)) {
                // Its slot went to a newcomer meanwhile.
                cancel();
                return;
            }
            m_headDeadline.start(int(m_deadlines.headMs));
        }
        if (m_phase == Phase::lingering) {
            m_drained += chunk.size();
            if (m_drained >= lingerBytes) {
                finish();
                return;
            }
            continue;
        }
        m_access->touch(m_id);
        try {
            feed(chunk);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
    }
}

void TransferConnection::inputEnded()
{
    // A peer that ends its input before its request is complete is told so; one that ends it
    // after a complete request still gets the answer on its way.
    if (m_kept)
        finish();
    else if (m_phase == Phase::head || m_phase == Phase::body)
        fail(std::make_exception_ptr(TransferError()));
    else if (m_phase == Phase::lingering)
        finish();
}

void TransferConnection::feed(const QByteArray &chunk)
{
    if (m_phase == Phase::body) {
        receiveBody(chunk);
        return;
    }
    m_head.append(chunk);
    const qsizetype end = TransferHttp::findHeadEnd(m_head, m_searchFrom);
    if (end < 0) {
        if (m_head.size() > TransferHttp::maximumHeadBytes)
            throw TransferError();
        m_searchFrom = qMax<qsizetype>(0, m_head.size() - 3);
        return;
    }
    if (end > TransferHttp::maximumHeadBytes)
        throw TransferError();
    m_headDeadline.stop();
    const QByteArray head = m_head.left(end);
    const QByteArray rest = m_head.mid(end + 4);
    m_head.clear();
    handleHead(head, rest);
}

bool TransferConnection::takeSlot(const QString &code, bool page)
{
    if (!(m_proven ? m_access->endHead(m_id) : m_access->registerConnection(m_id, code, m_peer, page))) {
        cancel();
        return false;
    }
    m_proven = true;
    return true;
}

void TransferConnection::handleHead(const QByteArray &headBytes, const QByteArray &rest)
{
    const TransferHttp::Head head = TransferHttp::parseHead(headBytes);
    const TransferHttp::Target target = TransferHttp::parseTarget(head.target);

    // Requests without a code (a page icon, a stray probe) are refused but not counted, so
    // they never throttle the user's own page.
    const auto code = TransferHttp::sessionValue(target);
    if (!code) {
        respond(TransferHttp::expiredLinkResponse(false));
        return;
    }
    const bool throttled = m_access->isThrottled(m_peer);
    if (!m_access->matchesCurrentToken(*code)) {
        if (!throttled)
            m_access->recordDeniedAttempt(m_peer);
        respond(TransferHttp::expiredLinkResponse(throttled));
        return;
    }
    if (throttled) {
        respond(TransferHttp::expiredLinkResponse(true));
        return;
    }
    const QString &path = target.path;
    const bool pageRequest
        = head.method == "GET" && (path == QLatin1String("/") || path == QLatin1String("/index.html"));
    if (!takeSlot(*code, pageRequest))
        return;
    m_sessionToken = *code;

    if (head.field("transfer-encoding"))
        throw TransferError();
    m_clientKeepsAlive = TransferHttp::clientKeepsAlive(head);

    if (head.method == "GET") {
        m_pending = rest;
        if (pageRequest)
            sendPage();
        else if (head.target.startsWith("/download?"))
            startDownload(target);
        else
            respond(TransferHttp::notFoundResponse());
        return;
    }
    if (head.method != "POST" || path != QLatin1String("/upload"))
        throw TransferError();

    const auto length = TransferHttp::contentLength(head.field("content-length").value_or(QByteArrayView()));
    if (!length)
        throw TransferError();
    m_remaining = *length;
    m_phase = Phase::body;
    m_access->startBody(m_id);
    m_bodyWindow.start(int(TransferSessionAccess::bodyRateWindowMs));
    try {
        m_upload = std::make_unique<TransferUploadWorker>(m_uploadWorkers, this,
            std::make_unique<TransferUpload>(m_box, head.field("content-type").value_or(QByteArrayView()), *length),
            [this] { readAvailable(); });
    } catch (...) {
        m_bodyError = std::current_exception();
    }
    receiveBody(rest);
}

void TransferConnection::receiveBody(const QByteArray &bytes)
{
    const auto taken = qsizetype(qMin<qint64>(bytes.size(), m_remaining));
    if (taken < bytes.size())
        m_pending = bytes.mid(taken);
    m_remaining -= taken;
    m_access->bodyReceived(m_id, taken);
    // A refused upload is still read to its declared end, so the browser reads the answer
    // instead of a connection cut while it sends.
    if (m_upload)
        m_upload->feed(taken < bytes.size() ? bytes.left(taken) : bytes);
    if (m_remaining > 0)
        return;
    m_bodyWindow.stop();
    m_access->endBody(m_id);
    if (m_bodyError)
        fail(m_bodyError);
    else
        storeUpload();
}

void TransferConnection::storeUpload()
{
    m_phase = Phase::working;
    // A small body is stored at once: a round through the pool would cost more than the writing.
    if (m_upload->isSmall()) {
        uploadStored(m_upload->finishHere());
        return;
    }
    m_upload->finish([this](const TransferUploadWorker::Result &result) { uploadStored(result); });
}

void TransferConnection::uploadStored(TransferUploadWorker::Result outcome)
{
    m_upload.reset();
    if (outcome.finalName && !m_access->matchesCurrentToken(m_sessionToken)) {
        try {
            m_box->removeEntry(*outcome.finalName);
        } catch (const std::exception &) { }
        outcome = {std::nullopt, std::make_exception_ptr(TransferError())};
    }
    if (outcome.finalName)
        Q_EMIT fileReceived(m_box->path() + QLatin1Char('/') + *outcome.finalName, m_sessionToken);
    if (!canAnswerAfterWork())
        return;
    if (!outcome.finalName) {
        fail(outcome.error ? outcome.error : std::make_exception_ptr(std::runtime_error("store failed")));
        return;
    }
    const bool keep = mayKeepAlive();
    respond(TransferHttp::plainResponse(
                QStringLiteral("200 OK"), AppLocalization::string(QStringLiteral("transfer.upload-success")), keep),
        keep);
}

void TransferConnection::sendPage()
{
    // Listing a large box takes a while: it runs on the pool, not on the network thread.
    m_phase = Phase::working;
    auto box = m_box;
    auto access = m_access;
    const bool keep = mayKeepAlive();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [box, access, keep] {
            return TransferHttp::htmlResponse(
                QStringLiteral("200 OK"), TransferPage::document(box->listFiles(), access->currentToken()), keep);
        },
        [this, keep](const ProcessingOutcome<QByteArray> &response) {
            if (!canAnswerAfterWork())
                return;
            if (!response.hasValue() || response.value().isEmpty())
                fail(std::make_exception_ptr(std::runtime_error("page failed")));
            else
                respond(response.value(), keep);
        });
}

bool TransferConnection::canAnswerAfterWork()
{
    if (m_finishAfterWork || !m_stream || !m_stream->isOpen()) {
        finish();
        return false;
    }
    m_phase = Phase::responding;
    return true;
}

bool TransferConnection::mayKeepAlive() const
{
    return m_clientKeepsAlive && !m_access->atLimits(m_id);
}

void TransferConnection::fail(const std::exception_ptr &error)
{
    QString status = QStringLiteral("500 Internal Server Error");
    QString text = QStringLiteral("transfer.upload-failed");
    try {
        std::rethrow_exception(error);
    } catch (const TransferError &) {
        status = QStringLiteral("400 Bad Request");
    } catch (const FileOperationError &failure) {
        if (failure.errorNumber() == ENOSPC || failure.errorNumber() == EDQUOT) {
            status = QStringLiteral("507 Insufficient Storage");
            text = QStringLiteral("transfer.not-enough-space");
        }
    } catch (...) { }
    m_upload.reset();
    respond(TransferHttp::plainResponse(status, AppLocalization::string(text)));
}

void TransferConnection::respond(const QByteArray &response, bool keepAlive)
{
    m_headDeadline.stop();
    if (!m_stream || !m_stream->isOpen()) {
        finish();
        return;
    }
    m_keepAlive = keepAlive;
    m_phase = Phase::responding;
    m_stream->write(response);
}

void TransferConnection::answered()
{
    if (m_keepAlive)
        awaitNextRequest();
    else
        linger();
}

void TransferConnection::awaitNextRequest()
{
    m_phase = Phase::head;
    m_head.clear();
    m_searchFrom = 0;
    m_sessionToken.clear();
    m_remaining = 0;
    m_bodyError = nullptr;
    m_keepAlive = false;
    m_clientKeepsAlive = false;
    m_kept = true;
    m_access->markIdle(m_id);
    m_headDeadline.start(int(m_deadlines.keptIdleMs));
    // The client usually sends its next request once it has read the answer: the socket then
    // says when it has.
    if (m_pending.isEmpty() && m_stream)
        m_stream->readWhenReady();
    else
        readAvailable();
}

void TransferConnection::startDownload(const TransferHttp::Target &target)
{
    const std::optional<QString> wanted = TransferHttp::queryValue(target, u"name");
    auto download
        = target.path == QLatin1String("/download") && wanted ? m_box->openForDownload(*wanted) : std::nullopt;
    if (!download) {
        respond(TransferHttp::notFoundResponse());
        return;
    }
    m_download = std::make_unique<TransferShareBox::Download>(std::move(*download));
    m_downloadRemaining = m_download->size;
    m_phase = Phase::downloading;
    m_keepAlive = mayKeepAlive();
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                      "Content-Disposition: attachment; filename*=UTF-8''"
        + TransferPage::percentEncodedName(*wanted).toLatin1() + "\r\nContent-Length: "
        + QByteArray::number(m_downloadRemaining) + "\r\n" + TransferHttp::connectionField(m_keepAlive) + "\r\n";
    // The first chunk goes out in one send with the head: a small file is one segment.
    const bool unreadable = m_downloadRemaining > 0 && !appendNextChunk(head);
    m_stream->write(head);
    if (unreadable)
        cutDownload();
}

bool TransferConnection::appendNextChunk(QByteArray &bytes)
{
    const qint64 n = m_download->appendTo(bytes, qMin(m_downloadRemaining, chunkSize));
    if (n <= 0)
        return false;
    m_access->touch(m_id);
    m_downloadRemaining -= n;
    return true;
}

void TransferConnection::sendNextChunk()
{
    if (m_downloadRemaining == 0) {
        m_download.reset();
        answered();
        return;
    }
    QByteArray chunk;
    if (!appendNextChunk(chunk)) {
        cutDownload();
        return;
    }
    m_stream->write(chunk);
}

void TransferConnection::cutDownload()
{
    // The file shrank or cannot be read: the connection ends short of the announced length.
    m_download.reset();
    m_stream->abort();
    finish();
}

void TransferConnection::written()
{
    if (!m_stream || m_stream->bytesToWrite() > 0)
        return;
    if (m_phase == Phase::downloading)
        sendNextChunk();
    else if (m_phase == Phase::responding)
        answered();
}

void TransferConnection::linger()
{
    // A peer that has ended its input has nothing left to drain: the close cannot reset.
    if (!m_stream || !m_stream->isOpen() || m_stream->atEnd()) {
        finish();
        return;
    }
    m_phase = Phase::lingering;
    // A lingering close is bounded in time and bytes, so it no longer takes a slot.
    m_access->unregisterConnection(m_id);
    m_stream->shutdownWrite();
    m_lingerDeadline.start(int(lingerMs));
    readAvailable();
}

void TransferConnection::finish()
{
    if (m_phase == Phase::done)
        return;
    m_phase = Phase::done;
    m_headDeadline.stop();
    m_lingerDeadline.stop();
    m_bodyWindow.stop();
    m_download.reset();
    m_upload.reset();
    if (m_stream)
        m_stream->abort();
    Q_EMIT finished(m_id);
}

#include "moc_TransferConnection.cpp"
