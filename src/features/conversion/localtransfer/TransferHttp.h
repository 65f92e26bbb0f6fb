#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>
#include <utility>

// The HTTP/1.1 pieces of the LAN transfer server: finding and splitting a request head, and
// the fixed responses. Malformed input throws TransferError.
namespace TransferHttp {

inline constexpr qsizetype maximumHeadBytes = 65'536;
inline constexpr qint64 maximumBodyBytes = 1'073'741'824;

// The offset of the first CR LF CR LF at or after `from`, or -1. Feeding a growing buffer,
// pass the old size minus 3 so each byte is looked at a bounded number of times.
qsizetype findHeadEnd(const QByteArray &buffer, qsizetype from = 0);

// The pieces of `text` between the occurrences of `separator`, empty ones included.
QVarLengthArray<QByteArrayView, 16> split(QByteArrayView text, QByteArrayView separator);
// Whether `text` begins with `prefix`, letters matched in any case.
bool startsWithIgnoringCase(QByteArrayView text, QByteArrayView prefix);

// A request head (the bytes before CR LF CR LF) split into views of its bytes, valid while
// they live.
struct Head
{
    struct Field
    {
        QByteArrayView name;
        // Without the blanks around it.
        QByteArrayView value;
    };

    QByteArrayView method;
    QByteArrayView target;
    QByteArrayView version;
    QVarLengthArray<Field, 16> fields;

    // The value of the field `name` (lower case), matched in any case; nothing when missing.
    std::optional<QByteArrayView> field(QByteArrayView name) const;
};

// Splits a head, which must be UTF-8: a request line of three words, then "name: value" lines.
// A line without ":" or a name given twice (in any case) throws.
Head parseHead(QByteArrayView head);

// A request target parsed once as a URL reference: its path and query items fully decoded.
struct Target
{
    bool valid = false;
    bool hasQuery = false;
    QString path;
    QList<std::pair<QString, QString>> queryItems;
};

Target parseTarget(QByteArrayView target);

// The first query item `name`; nothing when it is missing or empty.
std::optional<QString> queryValue(const Target &target, QStringView name);

// The "session" value of a request target: nothing when the target has no usable one.
std::optional<QString> sessionValue(const Target &target);
std::optional<QString> sessionValue(QByteArrayView target);

// Whether the client lets the connection stay open after the answer: HTTP/1.1 unless it asks
// for "close", HTTP/1.0 only when it asks for "keep-alive".
bool clientKeepsAlive(const Head &head);

// A "content-length" value of 0 to 1 GiB in plain decimal digits, or nothing.
std::optional<qint64> contentLength(QByteArrayView value);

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
