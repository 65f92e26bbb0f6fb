/*
 * Finds month starts and writes dates through ICU, choosing the calendar system with a keyword in
 * the locale name. `startOfMonth` works on a calendar that `threadCalendar` keeps and reuses, so
 * it must clear old fields before each use; `format` opens and closes a formatter per call. ICU
 * errors end in an empty result.
 */
#include "platform/format/CalendarSystem.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>

namespace {

struct CalendarCloser
{
    void operator()(UCalendar *calendar) const { ucal_close(calendar); }
};

struct CalendarFormatCloser
{
    void operator()(UDateFormat *format) const { udat_close(format); }
};

// The pointer belongs to `text` and is good only while that string lives unchanged.
const UChar *utf16(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

QByteArray localeWithCalendar(const char *locale, const QByteArray &identifier)
{
    return QByteArray(locale) + "@calendar=" + identifier;
}

// Opening a calendar costs far more than using it, and ICU calendars are not shared between
// threads: each thread keeps its own per system and zone. Null when ICU cannot open it.
UCalendar *threadCalendar(const QByteArray &identifier, const QString &zone)
{
    thread_local QHash<QString, std::shared_ptr<UCalendar>> calendars;
    const QString key = QString::fromLatin1(identifier) + u'|' + zone;
    auto it = calendars.find(key);
    if (it == calendars.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::shared_ptr<UCalendar> calendar(
            ucal_open(utf16(zone), int32_t(zone.size()), localeWithCalendar("en", identifier).constData(), UCAL_DEFAULT,
                &status),
            CalendarCloser());
        // A failure is stored as null too, so a calendar that ICU cannot open is tried once per
        // thread. The cache owns what it returns; callers must not close it.
        it = calendars.insert(key, U_FAILURE(status) ? nullptr : calendar);
    }
    return it->get();
}

} // namespace

CalendarSystem CalendarSystem::current()
{
    return {};
}

std::optional<QDateTime> CalendarSystem::startOfMonth(const QDateTime &instant) const
{
    if (!instant.isValid())
        return std::nullopt;
    // Without a valid zone, months begin at midnight UTC.
    const QString zone = timeZone.isValid() ? QString::fromUtf8(timeZone.id()) : QStringLiteral("UTC");
    UCalendar *calendar = threadCalendar(identifier, zone);
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The calendar still holds the fields of the previous call.
    ucal_clear(calendar);
    // ICU calls do nothing once `status` holds an error, so one check after the reads covers all
    // three.
    ucal_setMillis(calendar, UDate(instant.toMSecsSinceEpoch()), &status);
    const int32_t year = ucal_get(calendar, UCAL_YEAR, &status);
    const int32_t month = ucal_get(calendar, UCAL_MONTH, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Only the year and the month: the era and everything finer take their defaults.
    ucal_clear(calendar);
    ucal_set(calendar, UCAL_YEAR, year);
    // ICU counts Gregorian months from 0, but the number goes back as it was read and needs no
    // shift.
    ucal_set(calendar, UCAL_MONTH, month);
    const UDate start = ucal_getMillis(calendar, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The instant is midnight in `timeZone` but is expressed in UTC: for March 2024 in Berlin it
    // is February 29, 23:00. Convert it before reading its day or month.
    return QDateTime::fromMSecsSinceEpoch(qint64(start), QTimeZone::utc());
}

QString CalendarSystem::format(const QDateTime &instant, const char *locale, const QString &pattern) const
{
    if (!instant.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // The null zone selects ICU's default, so `timeZone` plays no part here.
    const std::unique_ptr<UDateFormat, CalendarFormatCloser> formatter(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, localeWithCalendar(locale, identifier).constData(), nullptr, -1,
            utf16(pattern), int32_t(pattern.size()), &status));
    if (U_FAILURE(status))
        return {};
    std::array<UChar, 128> text {};
    const int32_t length = udat_format(
        formatter.get(), UDate(instant.toMSecsSinceEpoch()), text.data(), int32_t(text.size()), nullptr, &status);
    // Text longer than the buffer is an error and gives an empty string; exactly 128 units only
    // raise a warning and are returned whole.
    if (U_FAILURE(status))
        return {};
    return QString::fromUtf16(
        reinterpret_cast<const char16_t *>(text.data()), std::min<int32_t>(length, int32_t(text.size())));
}
