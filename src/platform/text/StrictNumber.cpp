/*
 * Checks the form of a number by scanning, before the value is accepted. The skip helpers return
 * the index after what they passed, so an index equal to the text's size means nothing is left
 * over.
 */
#include "platform/text/StrictNumber.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Index after the digits from `i`.
qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

qsizetype skipSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == u'+' || text[i] == u'-') ? i + 1 : i;
}

} // namespace

namespace StrictNumber {

std::optional<qint64> integer(QStringView text)
{
    const qsizetype start = skipSign(text, 0);
    // Rejects an empty text and a lone sign, which also makes the read of text[0] below valid.
    if (start == text.size() || skipDigits(text, start) != text.size())
        return std::nullopt;
    const bool negative = text[0] == u'-';
    // Accumulated as a negative number, whose range reaches one further.
    qint64 value = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const int digit = text[i].unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. At value
        // -922337203685477580 the digit 8 passes and gives the minimum, while 9 makes the bound
        // -922337203685477579 and is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus is out of
    // range.
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

std::optional<double> decimal(QStringView text)
{
    qsizetype i = skipSign(text, 0);
    const qsizetype integerEnd = skipDigits(text, i);
    qsizetype digits = integerEnd - i;
    i = integerEnd;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionEnd = skipDigits(text, i + 1);
        // Digits on both sides of the point are counted together, so "5." and ".5" pass but "."
        // does not.
        digits += fractionEnd - (i + 1);
        i = fractionEnd;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype exponentStart = skipSign(text, i + 1);
        const qsizetype exponentEnd = skipDigits(text, exponentStart);
        // An exponent needs a digit: "1e" and "1e+" are refused.
        if (exponentEnd == exponentStart)
            return std::nullopt;
        i = exponentEnd;
    }
    if (i != text.size())
        return std::nullopt;
    // Only ASCII is left, which the C-locale conversion reads whole.
    bool ok = false;
    const double value = text.toLatin1().toDouble(&ok);
    // Refuses values too large for a double, such as "1e999".
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace StrictNumber
