/*
 * Splits the text at commas, then each item at hyphens, and passes every piece through
 * pageNumber(), which trims it, reads it with number() and checks it against the page count. The
 * first bad piece ends the whole parse through refuse(), so a caller gets the full list or an
 * exception. For 10 pages, "2, 4-6" gives {2, 2} and {4, 6}.
 */
#include "core/services/pdf/PDFPageRangeParser.h"

#include <QStringList>

#include <limits>
#include <optional>

#include "core/services/processing/ProcessingError.h"

namespace PDFPageRangeParser {

namespace {

[[noreturn]] void refuse()
{
    throw ProcessingError(ProcessingError::Kind::invalidPageRange);
}

// An optional "+" and one or more ASCII digits whose value fits a signed 64-bit integer.
std::optional<qint64> number(QStringView text)
{
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        // Tested before multiplying, as signed overflow is undefined. After 922337203685477580 the
        // digit 7 still fits, 8 does not.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

int pageNumber(const QString &piece, int pageCount)
{
    const auto value = number(piece.trimmed());
    if (!value || *value < 1 || *value > pageCount)
        refuse();
    return int(*value);
}

} // namespace

QList<PDFPageRange> parse(const QString &text, int pageCount)
{
    if (pageCount <= 0)
        refuse();
    QList<PDFPageRange> ranges;
    // Empty parts are kept so that "", "1,,3" and "4-" reach number() as empty pieces and are
    // refused.
    const QStringList items = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString &item : items) {
        const QStringList pieces = item.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        if (pieces.size() == 1) {
            const int page = pageNumber(pieces[0], pageCount);
            ranges.append({page, page});
        } else if (pieces.size() == 2) {
            const int first = pageNumber(pieces[0], pageCount);
            const int last = pageNumber(pieces[1], pageCount);
            if (last < first)
                refuse();
            ranges.append({first, last});
        } else {
            refuse();
        }
    }
    return ranges;
}

} // namespace PDFPageRangeParser
