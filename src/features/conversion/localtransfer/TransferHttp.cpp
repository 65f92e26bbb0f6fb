/*
 * Turns the raw bytes of a request head into views and decoded values, and builds the bytes of the
 * answers. A caller finds the end of the head in its buffer, has it split, then reads fields,
 * target and query from the result. The head's views point into the caller's buffer, while a
 * parsed target owns its strings. Nothing is kept between calls. A malformed head throws
 * TransferError, whereas an unusable target or length comes back as an invalid or empty result.
 */
#include "features/conversion/localtransfer/TransferHttp.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "features/conversion/localtransfer/TransferError.h"

namespace TransferHttp {

qsizetype findHeadEnd(const QByteArray &buffer, qsizetype from)
{
    // QByteArray::indexOf counts a negative start from the end of the buffer, so it is raised to
    // 0. With an old size of 0 the caller passes -3; in a first chunk of 40 bytes the search would
    // otherwise begin at offset 37 and miss a terminator at 20.
    return buffer.indexOf("\r\n\r\n", qMax<qsizetype>(0, from));
}

namespace {

QByteArrayView withoutBlanks(QByteArrayView text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool lessIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// The bytes of a plain origin-form target, which is parsed here; any other goes through QUrl.
bool isPlainTargetByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/' || c == '?' || c == '=' || c == '&' || c == '%';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoded UTF-8; nothing when an escape is malformed or the bytes are not UTF-8.
std::optional<QString> percentDecoded(QByteArrayView text)
{
    // Latin-1 is enough here because parsePlainTarget, the caller, has already turned away every
    // byte outside a small ASCII set.
    if (!text.contains('%'))
        return QString::fromLatin1(text);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // An escape needs two more bytes: for "%4" at the end, i + 2 equals the size and the text
        // is refused. "%41" gives 4 and 1, so 4 * 16 + 1 = 65, the letter A.
        const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high < 0 ? -1 : hexValue(text[i + 2]);
        if (low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    // Checked on the whole result, since one character may span several escapes: "%C3%A9" is one
    // letter, "%C3" alone is refused.
    if (!QByteArrayView(bytes).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

// Handles the common targets without QUrl. Returning nothing does not reject the target;
// parseTarget then hands it to QUrl. A leading "//" is left to QUrl because it introduces a host
// there, and so are bytes such as '+' or '#'.
std::optional<Target> parsePlainTarget(QByteArrayView target)
{
    if (!target.startsWith('/') || target.startsWith("//")
        || !std::all_of(target.cbegin(), target.cend(), isPlainTargetByte))
        return std::nullopt;
    Target parsed;
    const qsizetype question = target.indexOf('?');
    auto path = percentDecoded(question < 0 ? target : target.first(question));
    if (!path)
        return std::nullopt;
    parsed.path = std::move(*path);
    parsed.hasQuery = question >= 0;
    if (parsed.hasQuery) {
        for (QByteArrayView item : split(target.sliced(question + 1), "&")) {
            if (item.isEmpty())
                continue;
            // Only the first '=' separates, so "a=b=c" is the name "a" with the value "b=c". An
            // item without '=' gets an empty value, which queryValue treats as missing.
            const qsizetype equals = item.indexOf('=');
            auto name = percentDecoded(equals < 0 ? item : item.first(equals));
            auto value = percentDecoded(equals < 0 ? QByteArrayView() : item.sliced(equals + 1));
            if (!name || !value)
                return std::nullopt;
            parsed.queryItems.append({std::move(*name), std::move(*value)});
        }
    }
    parsed.valid = true;
    return parsed;
}

} // namespace

// Yields at least one piece, even for empty text, which is why parseHead may call front() on the
// result. The pieces are views into `text`. The separator must not be empty: `at` would then never
// advance.
QVarLengthArray<QByteArrayView, 16> split(QByteArrayView text, QByteArrayView separator)
{
    QVarLengthArray<QByteArrayView, 16> pieces;
    for (qsizetype at = 0;;) {
        const qsizetype end = text.indexOf(separator, at);
        pieces.append(text.sliced(at, (end < 0 ? text.size() : end) - at));
        if (end < 0)
            return pieces;
        at = end + separator.size();
    }
}

bool startsWithIgnoringCase(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

std::optional<QByteArrayView> Head::field(QByteArrayView name) const
{
    for (const Field &f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.value;
    }
    return std::nullopt;
}

Head parseHead(QByteArrayView head)
{
    if (!head.isValidUtf8())
        throw TransferError();
    Head parsed;
    const auto lines = split(head, "\r\n");
    QByteArrayView *words[] = {&parsed.method, &parsed.target, &parsed.version};
    qsizetype count = 0;
    // Empty pieces are skipped, so several spaces between words are accepted. The count is tested
    // before the write, which keeps a fourth word from running past the three pointers.
    for (QByteArrayView word : split(lines.front(), " ")) {
        if (word.isEmpty())
            continue;
        if (count == 3)
            throw TransferError();
        *words[count++] = word;
    }
    if (count != 3)
        throw TransferError();

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        // The first colon ends the name, so "host: a:80" has the value "a:80". An empty line has
        // no colon and throws as well.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            throw TransferError();
        parsed.fields.append({line.first(colon), withoutBlanks(line.sliced(colon + 1))});
    }
    // Sorting a copy of the names puts duplicates side by side, so "Host" and "host" are found by
    // comparing neighbours, while `fields` keeps the order of the request.
    QVarLengthArray<QByteArrayView, 16> names;
    for (const Head::Field &f : parsed.fields)
        names.append(f.name);
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    if (std::adjacent_find(names.cbegin(), names.cend(),
            [](QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; })
        != names.cend())
        throw TransferError();
    return parsed;
}

Target parseTarget(QByteArrayView target)
{
    if (auto plain = parsePlainTarget(target))
        return std::move(*plain);
    // Reached for targets with other bytes and for those whose escapes could not be decoded above.
    // QUrl decides whether they are valid, and the result is reported in `valid` rather than
    // thrown.
    const QUrl url(QString::fromUtf8(target));
    Target parsed;
    parsed.valid = url.isValid();
    parsed.hasQuery = url.hasQuery();
    parsed.path = url.path();
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items)
        parsed.queryItems.append({name, value});
    return parsed;
}

// Names match case-sensitively and the first one decides: "session=&session=x" gives nothing,
// since the search does not go on to the second item.
std::optional<QString> queryValue(const Target &target, QStringView name)
{
    const auto item = std::find_if(target.queryItems.cbegin(), target.queryItems.cend(),
        [name](const std::pair<QString, QString> &i) { return i.first == name; });
    if (item == target.queryItems.cend() || item->second.isEmpty())
        return std::nullopt;
    return item->second;
}

std::optional<QString> sessionValue(const Target &target)
{
    if (!target.valid || !target.hasQuery)
        return std::nullopt;
    return queryValue(target, u"session");
}

std::optional<QString> sessionValue(QByteArrayView target)
{
    return sessionValue(parseTarget(target));
}

bool clientKeepsAlive(const Head &head)
{
    bool close = false;
    bool keepAlive = false;
    // A missing field becomes one empty piece that matches neither option. The whole list is read
    // before deciding, because "close" wins over "keep-alive" in whichever order they come.
    for (QByteArrayView option : split(head.field("connection").value_or(QByteArrayView()), ",")) {
        const QByteArrayView token = option.trimmed();
        close = close || token.compare("close", Qt::CaseInsensitive) == 0;
        keepAlive = keepAlive || token.compare("keep-alive", Qt::CaseInsensitive) == 0;
    }
    if (close)
        return false;
    return head.version == "HTTP/1.1" || (head.version == "HTTP/1.0" && keepAlive);
}

std::optional<qint64> contentLength(QByteArrayView value)
{
    // Ten digits are enough for the limit of 1,073,741,824 and keep the sum below 10^10, far from
    // overflowing qint64. Leading zeros count as digits, so "00000000005" with its eleven is
    // refused.
    if (value.isEmpty() || value.size() > 10)
        return std::nullopt;
    qint64 length = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + (c - '0');
    }
    if (length > maximumBodyBytes)
        return std::nullopt;
    return length;
}

QString htmlEscape(const QString &text)
{
    QString escaped = text;
    // The ampersand goes first; replaced later, it would also change the ampersands of the
    // entities made for the other characters.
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
    // Converted before the length is written, because Content-Length counts bytes: a text of one
    // 'é' is one QChar but two bytes.
    const QByteArray body = text.toUtf8();
    QByteArray response;
    response.reserve(160 + status.size() * 3 + body.size());
    response += "HTTP/1.1 ";
    response += status.toUtf8();
    response += "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: ";
    response += QByteArray::number(body.size());
    response += "\r\n";
    response += connectionField(keepAlive);
    response += "\r\n";
    response += body;
    return response;
}

QByteArray notFoundResponse()
{
    return QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Length: 13\r\nConnection: close\r\n\r\n404 Not Found");
}

// `document` must already be encoded, as its size goes out as Content-Length. The two policy
// fields keep the page out of caches and its address out of Referer fields; that address can carry
// the session code.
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
    // The three values are filled in by one arg() call, so a '%' followed by a digit in a
    // translated text is not taken for a placeholder. The '%' in "50%" stays, as no digit follows
    // it.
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
