#pragma once

#include <QLocale>
#include <QString>

// File sizes as the desktop shows them: decimal units (1 KB = 1000 bytes), whole kilobytes,
// one decimal for megabytes and two for larger units, trailing zeros dropped ("532 bytes",
// "48 KB", "2.4 MB", "1.25 GB"). Zero is "0 KB". Numbers follow `locale`.
namespace ByteCountFormatter {

QString string(qint64 byteCount, const QLocale &locale = QLocale::c());
// Memory sizes: the same units and digits in multiples of 1,024 ("1 GB" for 2^30 bytes).
QString memoryString(qint64 byteCount, const QLocale &locale = QLocale::c());

} // namespace ByteCountFormatter
