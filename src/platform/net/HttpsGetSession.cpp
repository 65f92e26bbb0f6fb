#include "platform/net/HttpsGetSession.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

struct HttpsGetSession::Request
{
    std::function<void(const Response &)> done;
    QTimer *limit = nullptr;
    QNetworkReply *reply = nullptr;
    int redirects = 0;
    qint64 bytes = 0;
    bool over = false;
};

HttpsGetSession::HttpsGetSession(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setTransferTimeout(m_options.transferTimeoutMs);
}

HttpsGetSession::~HttpsGetSession()
{
    m_closing = true;
    const QSet<QNetworkReply *> replies = m_replies;
    for (QNetworkReply *reply : replies)
        reply->abort();
}

bool HttpsGetSession::isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void HttpsGetSession::get(const QUrl &url, std::function<void(const Response &)> done)
{
    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    if (!isHttps(url)) {
        QTimer::singleShot(0, this, [request] {
            if (request->done)
                request->done(Response{});
        });
        return;
    }
    request->limit = new QTimer(this);
    request->limit->setSingleShot(true);
    connect(request->limit, &QTimer::timeout, this, [request] {
        request->over = true;
        if (request->reply)
            request->reply->abort();
    });
    request->limit->start(m_options.requestLimitMs);
    send(url, request);
}

void HttpsGetSession::send(const QUrl &url, const std::shared_ptr<Request> &request)
{
    QNetworkRequest message(url);
    message.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    message.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    message.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    message.setTransferTimeout(m_options.transferTimeoutMs);
    if (!m_options.extraCaCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_options.extraCaCertificates);
        message.setSslConfiguration(tls);
    }
    request->bytes = 0;
    QNetworkReply *reply = m_manager->get(message);
    ++m_sent;
    request->reply = reply;
    m_replies.insert(reply);
    connect(reply, &QIODevice::readyRead, this, [reply, request] {
        char buffer[16384];
        for (qint64 n; (n = reply->read(buffer, sizeof buffer)) > 0;)
            request->bytes += n;
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, request] { finish(reply, request); });
}

void HttpsGetSession::finish(QNetworkReply *reply, const std::shared_ptr<Request> &request)
{
    m_replies.remove(reply);
    reply->deleteLater();
    request->reply = nullptr;
    if (m_closing)
        return;
    char buffer[16384];
    while (reply->isOpen() && reply->bytesAvailable() > 0) {
        const qint64 n = reply->read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        request->bytes += n;
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Below 200 are connection, TLS, time-out and proxy failures; above, HTTP statuses.
    const bool answered = !request->over && statusAttribute.isValid() && (error == QNetworkReply::NoError || int(error) >= 200);
    Response response;
    if (answered) {
        response.status = statusAttribute.toInt();
        response.bodyBytes = request->bytes;
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (response.status >= 300 && response.status < 400 && !location.isEmpty()) {
            const QUrl target = reply->url().resolved(location);
            if (request->redirects < m_options.maxRedirects && isHttps(target)) {
                ++request->redirects;
                send(target, request);
                return;
            }
            response = Response{};
        } else {
            response.answered = true;
        }
    }
    request->limit->stop();
    request->limit->deleteLater();
    if (request->done)
        request->done(response);
}
