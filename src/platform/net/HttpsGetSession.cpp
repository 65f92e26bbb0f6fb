/*
 * Runs GET requests asynchronously, each as a shared Request held in m_requests until it ends.
 * get() starts the time limit and sends, at once or when the network returns; receive() drains
 * arriving bytes; finish() judges the outcome and either sends again for a redirect or calls
 * end(). end() takes the request out and calls its callback, while cancelAll() drops requests
 * silently. Everything runs on the session's event loop, so no locks are used.
 */
#include "platform/net/HttpsGetSession.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <utility>

// State of one get() across all its redirects. `bytes` and `body` start afresh with each send,
// while `limit` and `redirects` carry on.
struct HttpsGetSession::Request
{
    Receiver receiver;
    std::function<void(const Response &)> done;
    QTimer *limit = nullptr;
    QNetworkReply *reply = nullptr;
    int redirects = 0;
    qint64 bytes = 0;
    QByteArray body;
    bool over = false;
    bool sinkFailed = false;
    bool bodyTooLarge = false;
};

namespace {

// The status is missing when no HTTP answer came, for instance after a failed connection; that
// counts as no success.
bool isSuccess(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
}

// Loopback hosts are reachable without any network, so they never wait.
bool isOffline(const QUrl &url)
{
    const QHostAddress address(url.host());
    if (address.isLoopback() || url.host() == QLatin1String("localhost"))
        return false;
    // Without a backend nothing is known, and the request goes out at once.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return false;
    return QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace

HttpsGetSession::HttpsGetSession(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCookieJar(nullptr);
    // Qt must not follow redirects by itself: finish() checks each target against the options
    // first.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setTransferTimeout(m_options.transferTimeoutMs);
}

HttpsGetSession::~HttpsGetSession()
{
    cancelAll();
}

void HttpsGetSession::cancelAll()
{
    // The map is emptied first, while the local copy keeps the requests alive through the loop.
    const QHash<Request *, std::shared_ptr<Request>> requests = std::exchange(m_requests, {});
    for (const std::shared_ptr<Request> &request : requests) {
        request->done = nullptr;
        // This also destroys the object waiting for connectivity, a child of the timer, so an
        // unsent request is not sent later.
        delete request->limit;
        request->limit = nullptr;
        if (QNetworkReply *reply = std::exchange(request->reply, nullptr)) {
            // Disconnecting must come before abort(), which emits finished() and would otherwise
            // run finish() on a cancelled request.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

bool HttpsGetSession::isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void HttpsGetSession::get(const QUrl &url, std::function<void(const Response &)> done)
{
    get(url, Receiver(), std::move(done));
}

void HttpsGetSession::get(const QUrl &url, Receiver receiver, std::function<void(const Response &)> done)
{
    auto request = std::make_shared<Request>();
    request->receiver = std::move(receiver);
    request->done = std::move(done);
    if (!isHttps(url)) {
        // Deferred so that `done` does not run inside get(). With the session as context, it is
        // dropped if the session is destroyed first.
        QTimer::singleShot(0, this, [request] {
            if (request->done)
                request->done(Response {});
        });
        return;
    }
    m_requests.insert(request.get(), request);
    request->limit = new QTimer(this);
    request->limit->setSingleShot(true);
    // With a reply under way, abort() leads through finish() to end(). A request still waiting for
    // the network has no reply, so it is ended directly.
    connect(request->limit, &QTimer::timeout, this, [this, request] {
        request->over = true;
        if (request->reply)
            request->reply->abort();
        else
            end(request, Response {});
    });
    // Started once per get(), so waiting for the network and all redirects share the same time.
    request->limit->start(m_options.requestLimitMs);
    if (m_options.waitsForConnectivity)
        sendWhenOnline(url, request);
    else
        send(url, request);
}

void HttpsGetSession::sendWhenOnline(const QUrl &url, const std::shared_ptr<Request> &request)
{
    if (!isOffline(url)) {
        send(url, request);
        return;
    }
    // Sent once the system reports a network again; the request's limit still runs.
    auto *wait = new QObject(request->limit);
    // `wait` is the connection's context and a child of the limit timer, so the connection goes
    // away when the request ends.
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, wait,
        [this, url, request, wait](QNetworkInformation::Reachability reachability) {
            if (reachability == QNetworkInformation::Reachability::Disconnected)
                return;
            // Without this, each further change of reachability would send the request again.
            wait->deleteLater();
            send(url, request);
        });
}

void HttpsGetSession::send(const QUrl &url, const std::shared_ptr<Request> &request)
{
    QNetworkRequest message(url);
    message.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    message.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    message.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    message.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    message.setTransferTimeout(m_options.transferTimeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_options.extraCaCertificates.isEmpty())
        tls.addCaCertificates(m_options.extraCaCertificates);
    message.setSslConfiguration(tls);
    // The body of a redirect answer must not count towards the final one.
    request->bytes = 0;
    request->body.clear();
    QNetworkReply *reply = m_manager->get(message);
    ++m_sent;
    request->reply = reply;
    connect(reply, &QIODevice::readyRead, this, [this, reply, request] { receive(reply, request); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, request] { finish(reply, request); });
}

// Runs on readyRead and once more from finish(), to collect bytes that arrived with the end.
void HttpsGetSession::receive(QNetworkReply *reply, const std::shared_ptr<Request> &request)
{
    // After a refusal the rest is ignored, so the sink gets nothing after returning false.
    if (request->sinkFailed || request->bodyTooLarge)
        return;
    const bool success = isSuccess(reply);
    const qint64 before = request->bytes;
    static constexpr qint64 chunk = 65536;
    char buffer[chunk];
    // The open check stops the loop when the reply was aborted meanwhile, for example by a sink
    // that calls cancelAll().
    for (qint64 n; reply->isOpen() && (n = reply->read(buffer, chunk)) > 0;) {
        request->bytes += n;
        if (!success)
            continue;
        if (request->receiver.keepBodyLimit > 0) {
            // Checked before appending: with a limit of 100000 and 65536 bytes held, 40000 more
            // would make 105536 and fail the request. Exactly the limit is accepted.
            if (request->body.size() + n > request->receiver.keepBodyLimit) {
                // Set before abort(), which may run finish() before it returns; finish() reads the
                // flag to tell this from an answer.
                request->bodyTooLarge = true;
                reply->abort();
                return;
            }
            request->body.append(buffer, n);
        }
        if (request->receiver.sink && !request->receiver.sink(buffer, n)) {
            request->sinkFailed = true;
            reply->abort();
            return;
        }
    }
    // Counted here rather than from downloadProgress, which Qt holds back within its first 100 ms.
    if (success && request->receiver.progress && request->bytes != before) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        request->receiver.progress(request->bytes, length.isValid() ? length.toLongLong() : -1);
    }
}

void HttpsGetSession::finish(QNetworkReply *reply, const std::shared_ptr<Request> &request)
{
    // The reply is deleted only back in the event loop, so it can still be read below.
    reply->deleteLater();
    request->reply = nullptr;
    receive(reply, request);

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 carries error 203 and a status, so it is answered. A connection lost halfway through a
    // 200 body has a status too, but an error below 200, so it is not.
    const QNetworkReply::NetworkError error = reply->error();
    // Below 200 are connection, TLS, time-out and proxy failures; above, HTTP statuses.
    const bool answered = !request->over && !request->sinkFailed && !request->bodyTooLarge && statusAttribute.isValid()
        && (error == QNetworkReply::NoError || int(error) >= 200);
    Response response;
    if (answered) {
        response.status = statusAttribute.toInt();
        response.bodyBytes = request->bytes;
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (response.status >= 300 && response.status < 400 && !location.isEmpty()) {
            // The location may be relative: "c" seen from /a/b becomes /a/c on the same host.
            const QUrl target = reply->url().resolved(location);
            const bool allowed = isHttps(target) && (!m_options.redirectAllowed || m_options.redirectAllowed(target));
            // With a maximum of 5, the redirects 0 to 4 already made allow another; a sixth is
            // refused.
            if (request->redirects < m_options.maxRedirects && allowed) {
                ++request->redirects;
                send(target, request);
                // The request has not ended: it stays in m_requests with its limit running and
                // `done` pending.
                return;
            }
            // Clears the redirect's status and byte count, so a refusal does not look like an
            // answer.
            response = Response {};
            response.redirectRefused = true;
        } else {
            response.answered = true;
            response.body = std::move(request->body);
        }
    } else {
        response.sinkFailed = request->sinkFailed;
        response.errorText = reply->errorString();
    }
    end(request, response);
}

void HttpsGetSession::end(const std::shared_ptr<Request> &request, const Response &response)
{
    m_requests.remove(request.get());
    if (request->limit) {
        request->limit->stop();
        // Not deleted at once, because end() may be running inside this timer's own timeout.
        request->limit->deleteLater();
        request->limit = nullptr;
    }
    // The callback is moved out and called last, when the request is already gone from the
    // session, so it runs at most once and may start another get().
    if (auto done = std::exchange(request->done, nullptr))
        done(response);
}

#include "moc_HttpsGetSession.cpp"
