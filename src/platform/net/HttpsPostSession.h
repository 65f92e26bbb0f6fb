#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

struct HttpsPostOptions
{
    int transferTimeoutMs = 10000;              // the longest wait for further data
    int requestLimitMs = 15000;                 // the longest one request may take
    QList<QSslCertificate> extraCaCertificates; // trusted besides the system's
};

// POST requests over HTTPS: one manager per session, certificate checks always on, no cookies
// kept or sent, nothing cached, and redirects never followed (a 3xx is the answer).
class HttpsPostSession final : public QObject
{
    Q_OBJECT

public:
    using Options = HttpsPostOptions;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Response
    {
        bool answered = false; // an HTTP answer arrived
        int status = 0;
    };

    explicit HttpsPostSession(Options options = Options(), QObject *parent = nullptr);
    ~HttpsPostSession() override;

    // Posts `body` to `url` and calls `done` once, later, from the event loop, unless the request
    // is cancelled first. Any scheme but https is not sent and not answered.
    void post(
        const QUrl &url, const QByteArray &body, const Headers &headers, std::function<void(const Response &)> done);
    // Cuts every request under way; their callbacks are not called.
    void cancelAll();

    static bool isHttps(const QUrl &url);

private:
    Options m_options;
    QNetworkAccessManager *m_manager;
    QList<QNetworkReply *> m_replies;
};
