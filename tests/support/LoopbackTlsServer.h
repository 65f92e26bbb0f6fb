#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QUrl>

#include <utility>

// An HTTPS server on 127.0.0.1 with a certificate (also naming localhost) signed by a CA made for the test run (by the
// openssl program). Each path answers as its route says; requests are counted per path.
class LoopbackTlsServer final : public QObject
{
public:
    struct Route
    {
        Route(int answer = 200, qint64 bytes = 0, QByteArray locationHeader = {}, bool stalls = false,
            QByteArray moreHeaders = {}, bool silently = false)
            : status(answer)
            , bodyBytes(bytes)
            , location(std::move(locationHeader))
            , stall(stalls)
            , extraHeaders(std::move(moreHeaders))
            , silent(silently)
        { }

        int status = 200;
        qint64 bodyBytes = 0;
        QByteArray location;     // a Location header when not empty
        bool stall = false;      // send the headers, then nothing more
        QByteArray extraHeaders; // more header lines, each ending in CRLF
        bool silent = false;     // read the request and never answer
        QByteArray body;         // the body itself when not empty (bodyBytes is then ignored)
        bool chunked = false;    // send the body in chunks, with no length announced
        qint64 stallAfter = -1;  // send this many body bytes, then nothing more
    };

    struct Recorded
    {
        QByteArray method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
        int headerCount(const QByteArray &name) const;
    };

    LoopbackTlsServer();

    bool isListening() const { return m_server.isListening(); }
    // The CA a client must trust to reach this server.
    static QList<QSslCertificate> caCertificates();

    void setRoute(const QString &path, const Route &route) { m_routes.insert(path, route); }
    // The first requests to `path` answer in this order; later ones as its route says.
    void scriptRoute(const QString &path, const QList<Route> &answers) { m_scripts.insert(path, answers); }
    QUrl url(const QString &path) const;
    int requestCount(const QString &path) const { return m_requests.value(path); }
    int totalRequests() const;
    const QList<Recorded> &recorded() const { return m_recorded; }
    // Connections closed by the client before they were answered.
    int unansweredCloses() const { return m_unansweredCloses; }

private:
    void serve(QTcpSocket *socket);

    QSslServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
    QHash<QString, QList<Route>> m_scripts;
    QList<Recorded> m_recorded;
    int m_unansweredCloses = 0;
};
