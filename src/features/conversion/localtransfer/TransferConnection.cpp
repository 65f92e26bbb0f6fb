#include "features/conversion/localtransfer/TransferConnection.h"

#include <QFile>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <sys/socket.h>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "features/conversion/localtransfer/TransferError.h"
#include "features/conversion/localtransfer/TransferHttp.h"
#include "features/conversion/localtransfer/TransferPage.h"
#include "features/conversion/localtransfer/TransferSessionAccess.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "platform/threading/BackgroundCall.h"

namespace {

constexpr qint64 chunkSize = TransferShareBox::chunkSize;

struct StoreResult
{
    bool ok = false;
    bool badRequest = false;
    QString finalName;
};

} // namespace

TransferConnection::TransferConnection(QTcpSocket *socket, quint64 id, std::shared_ptr<TransferSessionAccess> access,
                                       std::shared_ptr<const TransferShareBox> box, qint64 headDeadlineMs,
                                       QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_id(id)
    , m_access(std::move(access))
    , m_box(std::move(box))
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &TransferConnection::readAvailable);
    connect(socket, &QTcpSocket::bytesWritten, this, &TransferConnection::written);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_phase == Phase::working)
            m_finishAfterWork = true;
        else
            finish();
    });
    m_headDeadline.setSingleShot(true);
    connect(&m_headDeadline, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::head)
            fail(std::make_exception_ptr(TransferError()));
    });
    m_headDeadline.start(int(headDeadlineMs));
    m_lingerDeadline.setSingleShot(true);
    connect(&m_lingerDeadline, &QTimer::timeout, this, &TransferConnection::finish);
    QMetaObject::invokeMethod(this, &TransferConnection::readAvailable, Qt::QueuedConnection);
}

TransferConnection::~TransferConnection()
{
    discardBody();
}

void TransferConnection::discardBody()
{
    if (m_bodyDescriptor >= 0) {
        ::close(m_bodyDescriptor);
        m_bodyDescriptor = -1;
    }
    if (!m_bodyName.isEmpty()) {
        try {
            m_box->removeEntry(m_bodyName);
        } catch (const std::exception &) {
        }
        m_bodyName.clear();
    }
}

void TransferConnection::cancel()
{
    if (m_socket)
        m_socket->abort();
    if (m_phase == Phase::working)
        m_finishAfterWork = true;
    else
        finish();
}

void TransferConnection::readAvailable()
{
    if (!m_socket)
        return;
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray chunk = m_socket->read(chunkSize);
        if (chunk.isEmpty())
            return;
        if (m_phase == Phase::lingering) {
            m_drained += chunk.size();
            if (m_drained >= lingerBytes) {
                finish();
                return;
            }
            continue;
        }
        if (m_phase != Phase::head && m_phase != Phase::body)
            return;
        m_access->touch(m_id);
        try {
            feed(chunk);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
    }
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

void TransferConnection::handleHead(const QByteArray &head, const QByteArray &rest)
{
    const TransferHttp::RequestLine line = TransferHttp::parseRequestLine(head);

    // Requests without a code (a page icon, a stray probe) are refused but not counted, so
    // they never throttle the user's own page.
    const auto code = TransferHttp::sessionValue(line.target);
    if (!code) {
        respond(TransferHttp::expiredLinkResponse(false));
        return;
    }
    const bool throttled = m_access->isThrottled();
    if (!m_access->matchesCurrentToken(*code)) {
        if (!throttled)
            m_access->recordDeniedAttempt();
        respond(TransferHttp::expiredLinkResponse(throttled));
        return;
    }
    if (throttled) {
        respond(TransferHttp::expiredLinkResponse(true));
        return;
    }
    m_sessionToken = *code;

    const QHash<QString, QString> fields = TransferHttp::parseFields(line.fieldLines);
    if (fields.contains(QStringLiteral("transfer-encoding")))
        throw TransferError();

    const QString path = QUrl(line.target).path();
    if (line.method == QLatin1String("GET")) {
        if (path == QLatin1String("/") || path == QLatin1String("/index.html"))
            sendPage();
        else if (line.target.startsWith(QLatin1String("/download?")))
            startDownload(line.target);
        else
            respond(TransferHttp::notFoundResponse());
        return;
    }
    if (line.method != QLatin1String("POST") || path != QLatin1String("/upload"))
        throw TransferError();

    const auto length = TransferHttp::contentLength(fields.value(QStringLiteral("content-length")));
    if (!length)
        throw TransferError();
    m_remaining = *length;
    m_contentType = fields.value(QStringLiteral("content-type"));
    const TransferShareBox::HiddenFile body = m_box->createHiddenFile(QStringLiteral(".body-"));
    m_bodyName = body.name;
    m_bodyDescriptor = body.descriptor;
    m_phase = Phase::body;
    receiveBody(rest);
}

void TransferConnection::receiveBody(const QByteArray &bytes)
{
    if (bytes.size() > m_remaining)
        throw TransferError();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_bodyDescriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("body write failed");
        done += n;
    }
    m_remaining -= bytes.size();
    if (m_remaining > 0)
        return;
    const int descriptor = m_bodyDescriptor;
    m_bodyDescriptor = -1;
    if (::close(descriptor) != 0)
        throw std::runtime_error("body close failed");
    storeUpload();
}

void TransferConnection::storeUpload()
{
    m_phase = Phase::working;
    auto box = m_box;
    auto access = m_access;
    const quint64 id = m_id;
    const QString bodyName = m_bodyName;
    const QString contentType = m_contentType;
    BackgroundCall::run(
        this,
        [box, access, id, bodyName, contentType]() -> StoreResult {
            try {
                return {true, false, box->receiveUpload(bodyName, contentType, [&] { access->touch(id); })};
            } catch (const TransferError &) {
                return {false, true, {}};
            } catch (const std::exception &) {
                return {false, false, {}};
            }
        },
        [this](const StoreResult &result) {
            discardBody();
            StoreResult outcome = result;
            if (outcome.ok && !m_access->matchesCurrentToken(m_sessionToken)) {
                try {
                    m_box->removeEntry(outcome.finalName);
                } catch (const std::exception &) {
                }
                outcome = {false, true, {}};
            }
            if (outcome.ok)
                Q_EMIT fileReceived(m_box->path() + QLatin1Char('/') + outcome.finalName, m_sessionToken);
            if (!canAnswerAfterWork())
                return;
            if (outcome.ok)
                respond(TransferHttp::plainResponse(QStringLiteral("200 OK"),
                                                    AppLocalization::string(QStringLiteral("transfer.upload-success"))));
            else
                fail(outcome.badRequest ? std::make_exception_ptr(TransferError())
                                        : std::make_exception_ptr(std::runtime_error("store failed")));
        });
}

void TransferConnection::sendPage()
{
    // Listing a large box takes a while: it runs on the pool, not on the network thread.
    m_phase = Phase::working;
    auto box = m_box;
    auto access = m_access;
    BackgroundCall::run(
        this,
        [box, access] {
            return TransferHttp::htmlResponse(QStringLiteral("200 OK"),
                                              TransferPage::document(box->listFiles(), access->currentToken()));
        },
        [this](const QByteArray &response) {
            if (!canAnswerAfterWork())
                return;
            if (response.isEmpty())
                fail(std::make_exception_ptr(std::runtime_error("page failed")));
            else
                respond(response);
        });
}

bool TransferConnection::canAnswerAfterWork()
{
    if (m_finishAfterWork || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        finish();
        return false;
    }
    m_phase = Phase::responding;
    return true;
}

void TransferConnection::fail(const std::exception_ptr &error)
{
    QString status = QStringLiteral("500 Internal Server Error");
    try {
        std::rethrow_exception(error);
    } catch (const TransferError &) {
        status = QStringLiteral("400 Bad Request");
    } catch (...) {
    }
    discardBody();
    respond(TransferHttp::plainResponse(status, AppLocalization::string(QStringLiteral("transfer.upload-failed"))));
}

void TransferConnection::respond(const QByteArray &response)
{
    m_headDeadline.stop();
    if (!m_socket) {
        finish();
        return;
    }
    m_phase = Phase::responding;
    m_socket->write(response);
}

void TransferConnection::startDownload(const QString &target)
{
    const QUrl url(target);
    const QUrlQuery query(url);
    const QString key = QStringLiteral("name");
    const QString name = query.queryItemValue(key, QUrl::FullyDecoded);
    auto download = url.path() == QLatin1String("/download") && query.hasQueryItem(key) && !name.isEmpty()
        ? m_box->openForDownload(name)
        : std::nullopt;
    if (!download) {
        respond(TransferHttp::notFoundResponse());
        return;
    }
    m_download = std::move(download->file);
    m_downloadRemaining = download->size;
    m_phase = Phase::downloading;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                            "Content-Disposition: attachment; filename*=UTF-8''"
        + TransferPage::percentEncodedName(name).toLatin1() + "\r\nContent-Length: "
        + QByteArray::number(m_downloadRemaining) + "\r\nConnection: close\r\n\r\n";
    m_socket->write(head);
}

void TransferConnection::sendNextChunk()
{
    if (m_downloadRemaining == 0) {
        m_download.reset();
        linger();
        return;
    }
    const QByteArray chunk = m_download->read(qMin(m_downloadRemaining, chunkSize));
    if (chunk.isEmpty()) {
        // The file shrank or cannot be read: cut the connection short of the announced length.
        m_download.reset();
        m_socket->abort();
        finish();
        return;
    }
    m_access->touch(m_id);
    m_downloadRemaining -= chunk.size();
    m_socket->write(chunk);
}

void TransferConnection::written()
{
    if (!m_socket || m_socket->bytesToWrite() > 0)
        return;
    if (m_phase == Phase::downloading)
        sendNextChunk();
    else if (m_phase == Phase::responding)
        linger();
}

void TransferConnection::linger()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        finish();
        return;
    }
    m_phase = Phase::lingering;
    // A lingering close is bounded in time and bytes, so it no longer takes a slot.
    m_access->unregisterConnection(m_id);
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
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
    m_download.reset();
    discardBody();
    if (m_socket)
        m_socket->abort();
    Q_EMIT finished(m_id);
}
