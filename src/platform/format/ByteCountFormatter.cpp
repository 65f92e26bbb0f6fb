#include "platform/format/ByteCountFormatter.h"

#include <array>
#include <cmath>

namespace ByteCountFormatter {

namespace {

struct Unit
{
    const char *name;
    int decimals;
};

constexpr std::array<Unit, 6> units {{
    {"KB", 0},
    {"MB", 1},
    {"GB", 2},
    {"TB", 2},
    {"PB", 2},
    {"EB", 2},
}};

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
    while (end > separator + point.size() && text.at(end - 1) == locale.zeroDigit().at(0))
        --end;
    if (end == separator + point.size())
        end = separator;
    return text.left(end);
}

ByteWords &byteWords()
{
    static ByteWords words;
    return words;
}

QString formatted(qint64 byteCount, double base, const QLocale &locale)
{
    if (byteCount == 0)
        return locale.toString(0) + QStringLiteral(" KB");
    const double magnitude = std::abs(double(byteCount));
    if (magnitude < base) {
        if (const ByteWords &words = byteWords())
            return words(byteCount, locale);
        const QString count = locale.toString(byteCount);
        return count + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    double value = double(byteCount) / base;
    for (size_t index = 0; index < units.size(); ++index) {
        const Unit &unit = units[index];
        const double scale = std::pow(10.0, unit.decimals);
        const double rounded = std::round(value * scale) / scale;
        // 999.6 KB reads as 1 MB, not 1000 KB.
        if (std::abs(rounded) < 1000 || index + 1 == units.size())
            return number(rounded, unit.decimals, locale) + QLatin1Char(' ') + QLatin1String(unit.name);
        value /= base;
    }
    return {};
}

} // namespace

QString string(qint64 byteCount, const QLocale &locale)
{
    return formatted(byteCount, 1000, locale);
}

QString memoryString(qint64 byteCount, const QLocale &locale)
{
    return formatted(byteCount, 1024, locale);
}

void setByteWords(ByteWords words)
{
    byteWords() = std::move(words);
}

} // namespace ByteCountFormatter
