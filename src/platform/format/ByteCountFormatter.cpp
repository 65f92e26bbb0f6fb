/*
 * Writes byte counts and transfer rates as short text. `string` and `memoryString` share
 * `formatted` and differ only in its base, 1000 or 1024: zero and counts below one kilobyte are
 * handled first, larger ones climb the units until the rounded number is short enough.
 * `rateAmount` takes its own path with fixed thresholds and takes its symbols from `unitSymbol`.
 * The one piece of shared state is the function kept by `byteWords`, which `setByteWords` replaces
 * and `formatted` reads.
 */
#include "platform/format/ByteCountFormatter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ByteCountFormatter {

namespace {

// Runs parallel to the arrays of `unitNames`: kilobytes get no decimals, megabytes one, the rest
// two. `formatted` walks both with one index, so their lengths must stay equal.
constexpr std::array<int, 6> unitDecimals {0, 1, 2, 2, 2, 2};

// The unit symbols of `locale`'s language: French and Russian write their own ("Mo", "МБ"),
// the other languages of the interface the international ones.
const std::array<QString, 6> &unitNames(const QLocale &locale)
{
    static const std::array<QString, 6> international {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
        QStringLiteral("TB"), QStringLiteral("PB"), QStringLiteral("EB")};
    static const std::array<QString, 6> french {QStringLiteral("Ko"), QStringLiteral("Mo"), QStringLiteral("Go"),
        QStringLiteral("To"), QStringLiteral("Po"), QStringLiteral("Eo")};
    static const std::array<QString, 6> russian {QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"),
        QStringLiteral("ТБ"), QStringLiteral("ПБ"), QStringLiteral("ЭБ")};
    switch (locale.language()) {
    case QLocale::French:
        return french;
    case QLocale::Russian:
        return russian;
    default:
        return international;
    }
}

// `value` with at most `decimals` decimals, trailing zeros and a bare separator dropped.
QString number(double value, int decimals, const QLocale &locale)
{
    QString text = locale.toString(value, 'f', decimals);
    if (decimals == 0)
        return text;
    const QString point = locale.decimalPoint();
    const qsizetype separator = text.lastIndexOf(point);
    if (separator < 0)
        return text;
    qsizetype end = text.size();
    // Stops at the separator, so zeros of the whole part survive: "2.50" becomes "2.5", and
    // "30.00" becomes "30." here and "30" below. The locale's own zero digit is compared, since
    // not every language writes "0".
    while (end > separator + point.size() && text.at(end - 1) == locale.zeroDigit().at(0))
        --end;
    if (end == separator + point.size())
        end = separator;
    return text.left(end);
}

ByteWords &byteWords()
{
    // Built on first use, so it exists even when the words are set during static initialization.
    static ByteWords words;
    return words;
}

QString formatted(qint64 byteCount, double base, const QLocale &locale)
{
    if (byteCount == 0)
        return locale.toString(0) + QLatin1Char(' ') + unitNames(locale).front();
    // Converted before taking the absolute value: the lowest qint64 has no positive counterpart as
    // an integer.
    const double magnitude = std::abs(double(byteCount));
    if (magnitude < base) {
        if (const ByteWords &words = byteWords())
            return words(byteCount, locale);
        const QString count = locale.toString(byteCount);
        return count + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    double value = double(byteCount) / base;
    const std::array<QString, 6> &names = unitNames(locale);
    for (size_t index = 0; index < names.size(); ++index) {
        const int decimals = unitDecimals[index];
        const double scale = std::pow(10.0, decimals);
        // Rounding comes before the size test, and the limit is 1000 for both bases. With base
        // 1024, 1,030,000 bytes are 1005.9 KB, which is too long, so they become 0.98 MB and read
        // "1 MB".
        const double rounded = std::round(value * scale) / scale;
        // 999.6 KB reads as 1 MB, not 1000 KB.
        if (std::abs(rounded) < 1000 || index + 1 == names.size())
            return number(rounded, decimals, locale) + QLatin1Char(' ') + names[index];
        value /= base;
    }
    return {};
}

} // namespace

QString unitSymbol(int power, const QLocale &locale)
{
    if (power < 0) {
        switch (locale.language()) {
        case QLocale::French:
            return QStringLiteral("o");
        case QLocale::Russian:
            return QStringLiteral("Б");
        default:
            return QStringLiteral("B");
        }
    }
    const std::array<QString, 6> &names = unitNames(locale);
    // Powers past the table take the last unit, so 9 gives "EB".
    return names[size_t(std::clamp(power, 0, int(names.size()) - 1))];
}

QString rateAmount(double bytesPerSecond, int kiloDecimals, const QLocale &language)
{
    // A copy, so that leaving out the group separator does not touch the caller's locale.
    QLocale locale = language;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // NaN and infinities, as from a division by zero seconds, read as "0 B".
    const double rate = std::isfinite(bytesPerSecond) ? bytesPerSecond : 0.0;
    if (rate >= 1048576.0)
        return locale.toString(rate / 1048576.0, 'f', 1) + QLatin1Char(' ') + unitSymbol(1, locale);
    if (rate >= 1024.0)
        return locale.toString(rate / 1024.0, 'f', kiloDecimals) + QLatin1Char(' ') + unitSymbol(0, locale);
    return locale.toString(rate, 'f', 0) + QLatin1Char(' ') + unitSymbol(-1, locale);
}

QString string(qint64 byteCount, const QLocale &locale)
{
    return formatted(byteCount, 1000, locale);
}

QString memoryString(qint64 byteCount, const QLocale &locale)
{
    return formatted(byteCount, 1024, locale);
}

// An empty function brings back the English "byte" and "bytes".
void setByteWords(ByteWords words)
{
    byteWords() = std::move(words);
}

} // namespace ByteCountFormatter
