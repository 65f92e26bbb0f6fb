#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// A calendar as date arithmetic sees it: a calendar system by its ICU name ("gregorian",
// "buddhist", "japanese", ...) and a time zone. The Gregorian system is the historical one:
// Julian dates before October 1582, so the earliest instants fall in year 1.
struct CalendarSystem
{
    QByteArray identifier = "gregorian";
    QTimeZone timeZone = QTimeZone::systemTimeZone();

    // The user's calendar: Gregorian, in the system's time zone.
    static CalendarSystem current();

    // The first instant of the month that holds `instant`, built from the year and the month
    // alone; nothing when the calendar cannot build it.
    std::optional<QDateTime> startOfMonth(const QDateTime &instant) const;

    // `instant` written with the date `pattern` in `locale` ("zh_Hans_CN") and this calendar
    // system, in the system's time zone. Empty when the pattern cannot be used.
    QString format(const QDateTime &instant, const char *locale, const QString &pattern) const;

    bool operator==(const CalendarSystem &) const = default;
};
