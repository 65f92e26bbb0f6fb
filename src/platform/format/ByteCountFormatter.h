#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// File sizes as the desktop shows them: decimal units (1 KB = 1000 bytes), whole kilobytes,
// one decimal for megabytes and two for larger units, trailing zeros dropped ("532 bytes",
// "48 KB", "2.4 MB", "1.25 GB"). Zero is "0 KB". Numbers follow `locale`, and so do the unit
// symbols where its language writes its own ("2,4 Mo" in French, "2,4 МБ" in Russian).
namespace ByteCountFormatter {

QString string(qint64 byteCount, const QLocale &locale = QLocale::c());
// Memory sizes: the same units and digits in multiples of 1,024 ("1 GB" for 2^30 bytes).
QString memoryString(qint64 byteCount, const QLocale &locale = QLocale::c());
// The symbol of the unit `power` steps above a kilobyte (0: "KB", 1: "MB", ...; -1: the byte,
// "B") in `locale`'s language.
QString unitSymbol(int power, const QLocale &locale);
// The amount of a rate in bytes per second, without "per second": bytes, kilobytes with
// `kiloDecimals` decimals or megabytes with one, in units of 1,024 ("1.5 MB", "12 KB", "800 B"),
// not grouped.
QString rateAmount(double bytesPerSecond, int kiloDecimals, const QLocale &locale);

// A count below a kilobyte, number and word, in `locale`'s language ("532 バイト"). Set once,
// before any formatting (the string tables' layer does it); without one it reads "532 bytes".
using ByteWords = std::function<QString(qint64 byteCount, const QLocale &locale)>;
void setByteWords(ByteWords words);

} // namespace ByteCountFormatter
