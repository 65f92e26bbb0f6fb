/*
 * Sends POST requests over HTTPS and reports only whether an HTTP answer came and its status; the
 * answer's body is not read. Each reply stays in m_replies until it finishes or cancelAll() drops
 * it. A time limit aborts the reply, which ends in the same finished handler as a normal answer.
 * Redirects are not followed, so a 302 is reported as the answer.
 */
#include "platform/net/HttpsPostSession.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

HttpsPostSession::HttpsPostSession(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCookieJar(nullptr);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setTransferTimeout(m_options.transferTimeoutMs);
}

HttpsPostSession::~HttpsPostSession()
{
    cancelAll();
}

bool HttpsPostSession::isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void HttpsPostSession::cancelAll()
{
    // The list is emptied first, and each reply is disconnected before abort(), which would
    // otherwise trigger the finished handler and its callback.
    const QList<QNetworkReply *> replies = std::exchange(m_replies, {});
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpsPostSession::post(
    const QUrl &url, const QByteArray &body, const Headers &headers, std::function<void(const Response &)> done)
{
    // Nothing is sent for such an address, and `done` is not called.
    if (!isHttps(url))
        return;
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
    // A name given twice keeps its last value, as setRawHeader() replaces the earlier one.
    for (const auto &[name, value] : headers)
        message.setRawHeader(name, value);

    QNetworkReply *reply = m_manager->post(message, body);
    m_replies.append(reply);
    // As a child of the reply, the timer is destroyed with it and cannot fire on a deleted reply.
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    limit->start(m_options.requestLimitMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        // Removed before `done` runs, so a callback that calls cancelAll() does not touch this
        // finished reply.
        m_replies.removeOne(reply);
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        // Below 200 are connection, TLS, time-out and proxy failures; above, HTTP statuses.
        Response response;
        // A 500 has an error above 200 and counts as answered with status 500. A reply aborted by
        // the limit has an error below 200, so it is unanswered even if its status had already
        // arrived.
        if (status.isValid() && (error == QNetworkReply::NoError || int(error) >= 200)) {
            response.answered = true;
            response.status = status.toInt();
        }
        if (done)
            done(response);
    });
}

#include "moc_HttpsPostSession.cpp"
