#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QHash>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

struct HttpsGetOptions
{
    int transferTimeoutMs = 8000; // the longest wait for further data
    int requestLimitMs = 15000;   // the longest one request may take, redirects included
    int maxRedirects = 5;
    QList<QSslCertificate> extraCaCertificates; // trusted besides the system's
    // Whether a redirect may go to this (https) address; any https address when unset.
    std::function<bool(const QUrl &)> redirectAllowed;
    // Wait while the system reports no network, within the request's limit, instead of failing.
    bool waitsForConnectivity = false;
};

// GET requests over HTTPS for one short run: one manager per session, nothing cached or kept
// after it, no cookies, every request from the network. Only https addresses are fetched,
// redirects are followed only to https addresses the options allow, and bodies are counted,
// kept up to a limit, or handed to a sink as they arrive.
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
        QByteArray body;              // kept when the request asked for it
        bool redirectRefused = false; // a redirect led somewhere not allowed
        bool sinkFailed = false;      // the sink refused the body's bytes
        QString errorText;            // the transfer's failure, when not answered
    };

    // What to do with the body of a successful (2xx) answer; the bodies of other answers are
    // only counted.
    struct Receiver
    {
        qint64 keepBodyLimit = 0; // keep up to this many bytes in Response::body; more fails the request
        // Takes each piece of the body; false ends the request (Response::sinkFailed).
        std::function<bool(const char *bytes, qint64 count)> sink;
        // Body bytes received so far and the announced length (-1 when unknown), of the final answer.
        std::function<void(qint64 received, qint64 total)> progress;
    };

    explicit HttpsGetSession(Options options = Options(), QObject *parent = nullptr);
    // Ends every request under way; their callbacks are not called.
    ~HttpsGetSession() override;

    // Fetches `url` and calls `done` once, later, from the event loop. Any other scheme, a
    // failed connection, a refused redirect or a request over its limit is not answered.
    void get(const QUrl &url, std::function<void(const Response &)> done);
    void get(const QUrl &url, Receiver receiver, std::function<void(const Response &)> done);
    // Ends every request under way; their callbacks are not called.
    void cancelAll();

    // Requests sent so far, redirects included.
    int requestsSent() const { return m_sent; }

    static bool isHttps(const QUrl &url);

private:
    struct Request;
    void send(const QUrl &url, const std::shared_ptr<Request> &request);
    void sendWhenOnline(const QUrl &url, const std::shared_ptr<Request> &request);
    void receive(QNetworkReply *reply, const std::shared_ptr<Request> &request);
    void finish(QNetworkReply *reply, const std::shared_ptr<Request> &request);
    void end(const std::shared_ptr<Request> &request, const Response &response);

    Options m_options;
    QNetworkAccessManager *m_manager;
    QHash<Request *, std::shared_ptr<Request>> m_requests;
    int m_sent = 0;
};
