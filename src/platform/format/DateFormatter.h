#pragma once

#include <QDateTime>
#include <QString>

// Dates as lists show them: the abbreviated date and the shortened time in a
// language's own order ("Mar 9, 2024, 3:45 PM", "9. März 2024, 15:45",
// "2024年3月9日 下午3:45"), in the local time zone.
namespace DateFormatter {

// `languageTag` is a BCP 47 tag such as "de", "zh-Hant" or "pt-BR".
QString abbreviatedDateShortTime(const QDateTime &dateTime, const QString &languageTag);

// The abbreviated month and day with the shortened time, no year ("Mar 9, 3:45 PM", "9. März,
// 15:45"); `localeName` is a BCP 47 tag or an ICU locale name such as SystemLocale's "de_DE".
QString abbreviatedMonthDayTime(const QDateTime &dateTime, const QString &localeName);

// The numeric month and day in the language's order with the 24-hour time, no year
// ("3/2, 08:05", "2.3., 08:05").
QString numericMonthDay24HourTime(const QDateTime &dateTime, const QString &languageTag);

// The abbreviated date alone ("Mar 9, 2024", "9. März 2024", "2024年3月9日").
QString abbreviatedDate(const QDateTime &dateTime, const QString &languageTag);

// The numeric date and the time with seconds ("12/16/2026, 2:05:09 PM", "16.12.2026, 14:05:09",
// "2026/12/16 14:05:09"), for reports.
QString numericDateStandardTime(const QDateTime &dateTime, const QString &languageTag);

// The locale's medium date alone ("Dec 16, 2026", "2026年12月16日"); `localeName` is a POSIX or
// BCP 47 name such as "en_US.UTF-8" or "zh-CN".
QString mediumDate(const QDate &date, const QString &localeName);

// The locale dates are shown in by the system: LC_ALL, LC_TIME or LANG, read anew at each call.
QString systemTimeLocaleName();

} // namespace DateFormatter
