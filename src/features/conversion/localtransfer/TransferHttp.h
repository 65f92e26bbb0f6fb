#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>

// The HTTP/1.1 pieces of the LAN transfer server: finding and splitting a request head, and
// the fixed responses. Malformed input throws TransferError.
namespace TransferHttp {

inline constexpr qsizetype maximumHeadBytes = 65'536;
inline constexpr qint64 maximumBodyBytes = 1'073'741'824;

// The offset of the first CR LF CR LF at or after `from`, or -1. Feeding a growing buffer,
// pass the old size minus 3 so each byte is looked at a bounded number of times.
qsizetype findHeadEnd(const QByteArray &buffer, qsizetype from = 0);

struct RequestLine
{
    QString method;
    QString target;
    QString version;
    QStringList fieldLines;
};

// Decodes the head (bytes before CR LF CR LF) as UTF-8 and splits the request line.
RequestLine parseRequestLine(const QByteArray &head);

// Header fields by lower-case name; a line without ":" or a repeated name throws.
QHash<QString, QString> parseFields(const QStringList &fieldLines);

// A request target parsed once as a URL reference.
struct Target
{
    bool valid = false;
    bool hasQuery = false;
    QString path;
    QUrlQuery query;
};

Target parseTarget(const QString &target);

// The first query item `name`, fully decoded; nothing when it is missing or empty.
std::optional<QString> queryValue(const Target &target, const QString &name);

// The "session" value of a request target: nothing when the target has no usable one.
std::optional<QString> sessionValue(const Target &target);
std::optional<QString> sessionValue(const QString &target);

// Whether the client lets the connection stay open after the answer: HTTP/1.1 unless it asks
// for "close", HTTP/1.0 only when it asks for "keep-alive".
bool clientKeepsAlive(const RequestLine &line, const QHash<QString, QString> &fields);

// A "content-length" value of 0 to 1 GiB in plain decimal digits, or nothing.
std::optional<qint64> contentLength(const QString &value);

QString htmlEscape(const QString &text);

// The "Connection" field line of an answer, CR LF included.
QByteArray connectionField(bool keepAlive);

// "HTTP/1.1 <status>" with a plain UTF-8 text body; answers close the connection unless
// `keepAlive` is given.
QByteArray plainResponse(const QString &status, const QString &text, bool keepAlive = false);
QByteArray notFoundResponse();
// 403, or 429 when throttled, with the expired-link page.
QByteArray expiredLinkResponse(bool throttled);
QByteArray expiredLinkPage(bool throttled);
// A complete response with an HTML body that must not be cached or referred.
QByteArray htmlResponse(const QString &status, const QByteArray &document, bool keepAlive = false);

} // namespace TransferHttp
