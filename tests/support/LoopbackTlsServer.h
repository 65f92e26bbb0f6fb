#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QUrl>

// An HTTPS server on 127.0.0.1 with a certificate signed by a CA made for the test run (by the
// openssl program). Each path answers as its route says; requests are counted per path.
class LoopbackTlsServer final : public QObject
{
public:
    struct Route
    {
        int status = 200;
        qint64 bodyBytes = 0;
        QByteArray location; // a Location header when not empty
        bool stall = false; // send the headers, then nothing more
    };

    LoopbackTlsServer();

    bool isListening() const { return m_server.isListening(); }
    // The CA a client must trust to reach this server.
    static QList<QSslCertificate> caCertificates();

    void setRoute(const QString &path, const Route &route) { m_routes.insert(path, route); }
    QUrl url(const QString &path) const;
    int requestCount(const QString &path) const { return m_requests.value(path); }
    int totalRequests() const;

private:
    void serve(QTcpSocket *socket);

    QSslServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
};
