#include "features/conversion/localtransfer/TransferHttp.h"

#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include "core/localization/AppLocalization.h"
#include "features/conversion/localtransfer/TransferError.h"

namespace TransferHttp {

qsizetype findHeadEnd(const QByteArray &buffer, qsizetype from)
{
    return buffer.indexOf("\r\n\r\n", qMax<qsizetype>(0, from));
}

RequestLine parseRequestLine(const QByteArray &head)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(head);
    if (decoder.hasError())
        throw TransferError();
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList words = lines.takeFirst().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 3)
        throw TransferError();
    return {words[0], words[1], words[2], lines};
}

QHash<QString, QString> parseFields(const QStringList &fieldLines)
{
    QHash<QString, QString> fields;
    for (const QString &line : fieldLines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw TransferError();
        const QString name = line.left(colon).toLower();
        if (fields.contains(name))
            throw TransferError();
        QString value = line.mid(colon + 1);
        auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (!value.isEmpty() && isBlank(value.front()))
            value.remove(0, 1);
        while (!value.isEmpty() && isBlank(value.back()))
            value.chop(1);
        fields.insert(name, value);
    }
    return fields;
}

Target parseTarget(const QString &target)
{
    const QUrl url(target);
    Target parsed;
    parsed.valid = url.isValid();
    parsed.hasQuery = url.hasQuery();
    parsed.path = url.path();
    parsed.query = QUrlQuery(url);
    return parsed;
}

std::optional<QString> queryValue(const Target &target, const QString &name)
{
    if (!target.query.hasQueryItem(name))
        return std::nullopt;
    QString value = target.query.queryItemValue(name, QUrl::FullyDecoded);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> sessionValue(const Target &target)
{
    if (!target.valid || !target.hasQuery)
        return std::nullopt;
    return queryValue(target, QStringLiteral("session"));
}

std::optional<QString> sessionValue(const QString &target)
{
    return sessionValue(parseTarget(target));
}

bool clientKeepsAlive(const RequestLine &line, const QHash<QString, QString> &fields)
{
    bool close = false;
    bool keepAlive = false;
    const QStringList options = fields.value(QStringLiteral("connection")).split(QLatin1Char(','));
    for (const QString &option : options) {
        const QString token = option.trimmed().toLower();
        close = close || token == QLatin1String("close");
        keepAlive = keepAlive || token == QLatin1String("keep-alive");
    }
    if (close)
        return false;
    return line.version == QLatin1String("HTTP/1.1") || (line.version == QLatin1String("HTTP/1.0") && keepAlive);
}

std::optional<qint64> contentLength(const QString &value)
{
    if (value.isEmpty() || value.size() > 10)
        return std::nullopt;
    for (QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const qint64 length = value.toLongLong();
    if (length > maximumBodyBytes)
        return std::nullopt;
    return length;
}

QString htmlEscape(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return escaped;
}

QByteArray connectionField(bool keepAlive)
{
    return keepAlive ? QByteArrayLiteral("Connection: keep-alive\r\n") : QByteArrayLiteral("Connection: close\r\n");
}

QByteArray plainResponse(const QString &status, const QString &text, bool keepAlive)
{
    const QByteArray body = text.toUtf8();
    return "HTTP/1.1 " + status.toUtf8() + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n" + connectionField(keepAlive) + "\r\n" + body;
}

QByteArray notFoundResponse()
{
    return QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Length: 13\r\nConnection: close\r\n\r\n404 Not Found");
}

QByteArray htmlResponse(const QString &status, const QByteArray &document, bool keepAlive)
{
    return "HTTP/1.1 " + status.toUtf8()
        + "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nContent-Type: text/html; charset=utf-8\r\n"
          "Content-Length: "
        + QByteArray::number(document.size()) + "\r\n" + connectionField(keepAlive) + "\r\n" + document;
}

QByteArray expiredLinkPage(bool throttled)
{
    const QString title = htmlEscape(AppLocalization::string(QStringLiteral("transfer.link-expired.title")));
    const QString message = htmlEscape(AppLocalization::string(
        throttled ? QStringLiteral("transfer.link-expired.throttled") : QStringLiteral("transfer.link-expired.body")));
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<link rel=\"icon\" href=\"data:,\">\n<title>%2</title>\n<style>\n"
        "body { margin: 0; padding: 60px 16px 0; background: #f5f5f7; color: #1d1d1f; font-family: -apple-system, BlinkMacSystemFont, "
        "\"SF Pro Text\", \"Segoe UI\", Roboto, sans-serif; }\n"
        ".card { max-width: 480px; margin: 0 auto; background: #fff; border: 1px solid #e5e5ea; "
        "border-radius: 20px; box-shadow: 0 8px 24px rgba(0, 0, 0, 0.06); padding: 32px 24px; text-align: center; }\n"
        ".badge { width: 52px; height: 52px; border-radius: 50%; margin: 0 auto 16px; display: flex; "
        "align-items: center; justify-content: center; background: rgba(0, 113, 227, 0.1); color: #0071e3; "
        "font-size: 26px; }\n"
        "h1 { font-size: 20px; margin: 0 0 8px; }\n"
        "p { color: #86868b; font-size: 14px; line-height: 1.6; margin: 0; }\n"
        "</style>\n</head>\n<body>\n<div class=\"card\">\n<div class=\"badge\">\u2301</div>\n<h1>%2</h1>\n<p>%3</p>\n"
        "</div>\n</body>\n</html>\n")
        .arg(AppLocalization::currentLanguageCode(), title, message);
    return page.toUtf8();
}

QByteArray expiredLinkResponse(bool throttled)
{
    return htmlResponse(throttled ? QStringLiteral("429 Too Many Requests") : QStringLiteral("403 Forbidden"),
                        expiredLinkPage(throttled));
}

} // namespace TransferHttp
