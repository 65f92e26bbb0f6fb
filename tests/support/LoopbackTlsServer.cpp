#include "support/LoopbackTlsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Credentials
{
    QList<QSslCertificate> ca;
    QSslCertificate certificate;
    QSslKey key;
};

bool openssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A CA and a server certificate for 127.0.0.1 and localhost, made once per test program.
const Credentials &credentials()
{
    static const Credentials made = [] {
        Credentials c;
        QTemporaryDir dir;
        const QString d = dir.path();
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QFile ext(d + QStringLiteral("/ext.cnf"));
        if (!ext.open(QIODevice::WriteOnly))
            return c;
        ext.write(
            "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        ext.close();
        const bool ok
            = openssl(d,
                  QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + ec
                      + QStringList {QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                          QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=Loopback Test CA"), QStringLiteral("-addext"),
                          QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
            && openssl(d,
                QStringList {QStringLiteral("req")} + ec
                    + QStringList {QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                        QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
            && openssl(d,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    QStringLiteral("ext.cnf")});
        if (!ok)
            return c;
        c.ca = QSslCertificate::fromData(readAll(d + QStringLiteral("/ca.pem")));
        c.certificate = QSslCertificate(readAll(d + QStringLiteral("/server.pem")));
        c.key = QSslKey(readAll(d + QStringLiteral("/server.key")), QSsl::Ec);
        return c;
    }();
    return made;
}

} // namespace

LoopbackTlsServer::LoopbackTlsServer()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(credentials().certificate);
    tls.setPrivateKey(credentials().key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QList<QSslCertificate> LoopbackTlsServer::caCertificates()
{
    return credentials().ca;
}

QUrl LoopbackTlsServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

int LoopbackTlsServer::totalRequests() const
{
    int total = 0;
    for (const int count : m_requests)
        total += count;
    return total;
}

QByteArray LoopbackTlsServer::Recorded::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

int LoopbackTlsServer::Recorded::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &entry : headers)
        count += entry.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

void LoopbackTlsServer::serve(QTcpSocket *socket)
{
    auto buffer = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::disconnected, this, [this, buffer, answered] {
        if (!*answered && !buffer->isEmpty())
            ++m_unansweredCloses;
    });
    connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer, answered] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0 || *answered)
            return;
        Recorded request;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = QString::fromLatin1(requestLine.value(1));
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            if (request.headers.constLast().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = request.headers.constLast().second.toLongLong();
        }
        if (buffer->size() < headEnd + 4 + length)
            return;
        request.body = buffer->mid(headEnd + 4, length);
        m_requests[request.path] += 1;
        m_recorded.append(request);
        QList<Route> &script = m_scripts[request.path];
        const Route route = script.isEmpty() ? m_routes.value(request.path, Route {404, 0, {}, false, {}, false})
                                             : script.takeFirst();
        if (route.silent)
            return;
        *answered = true;
        QByteArray body = route.body.isEmpty() ? QByteArray(route.bodyBytes, 'x') : route.body;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Test\r\n"
            + (route.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                             : "Content-Length: " + QByteArray::number(body.size()) + "\r\n")
            + "Connection: close\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        head += route.extraHeaders + "\r\n";
        socket->write(head);
        if (route.stall)
            return;
        const bool stalls = route.stallAfter >= 0;
        if (stalls)
            body.truncate(route.stallAfter);
        if (route.chunked) {
            for (qsizetype at = 0; at < body.size(); at += 4096) {
                const QByteArray piece = body.mid(at, 4096);
                socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            }
            if (!stalls)
                socket->write("0\r\n\r\n");
        } else {
            socket->write(body);
        }
        if (!stalls)
            socket->disconnectFromHost();
    });
}
