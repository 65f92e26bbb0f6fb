#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

struct HttpsGetOptions
{
    int transferTimeoutMs = 8000; // the longest wait for further data
    int requestLimitMs = 15000; // the longest one request may take, redirects included
    int maxRedirects = 5;
    QList<QSslCertificate> extraCaCertificates; // trusted besides the system's
};

// GET requests over HTTPS for one short run: one manager per session, nothing cached or kept
// after it, every request from the network. Only https addresses are fetched, redirects are
// followed only to https addresses, and bodies are counted, never held.
class HttpsGetSession final : public QObject
{
    Q_OBJECT

public:
    using Options = HttpsGetOptions;

    struct Response
    {
        bool answered = false; // an HTTP answer arrived in full
        int status = 0;
        qint64 bodyBytes = 0;
    };

    explicit HttpsGetSession(Options options = Options(), QObject *parent = nullptr);
    // Ends every request under way; their callbacks are not called.
    ~HttpsGetSession() override;

    // Fetches `url` and calls `done` once, later, from the event loop. Any other scheme, a
    // failed connection, a refused redirect or a request over its limit is not answered.
    void get(const QUrl &url, std::function<void(const Response &)> done);

    // Requests sent so far, redirects included.
    int requestsSent() const { return m_sent; }

    static bool isHttps(const QUrl &url);

private:
    struct Request;
    void send(const QUrl &url, const std::shared_ptr<Request> &request);
    void finish(QNetworkReply *reply, const std::shared_ptr<Request> &request);

    Options m_options;
    QNetworkAccessManager *m_manager;
    QSet<QNetworkReply *> m_replies;
    int m_sent = 0;
    bool m_closing = false;
};
