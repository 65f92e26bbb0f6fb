/*
 * Writes dates in a language's own order with ICU, falling back to QLocale when ICU fails. The
 * functions built on a skeleton all pass through `formattedDate`, which keeps the formatters made
 * by `openFormat` in a cache per thread. `mediumDate` stands apart: it takes a bare date, uses a
 * predefined ICU style and opens its formatter at each call. `systemTimeLocaleName` returns a raw
 * environment value, in the form whose suffixes `mediumDate` strips.
 */
#include "platform/format/DateFormatter.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <memory>

namespace DateFormatter {

namespace {

struct FormatCloser
{
    void operator()(UDateFormat *format) const { udat_close(format); }
};
using Format = std::unique_ptr<UDateFormat, FormatCloser>;

struct GeneratorCloser
{
    void operator()(UDateTimePatternGenerator *generator) const { udatpg_close(generator); }
};

// The formatter of a language: the locale's best pattern for `skeleton`.
Format openFormat(const QString &languageTag, const UChar *skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    std::array<char, ULOC_FULLNAME_CAPACITY> locale {};
    // An ICU locale name ("de_DE") is taken as it is, a BCP 47 tag converted.
    if (languageTag.contains(QLatin1Char('_')))
        qstrncpy(locale.data(), languageTag.toLatin1().constData(), locale.size());
    else
        uloc_forLanguageTag(
            languageTag.toLatin1().constData(), locale.data(), int32_t(locale.size()), nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    // Needed only to turn the skeleton into a pattern; the formatter opened below does not depend
    // on it.
    const std::unique_ptr<UDateTimePatternGenerator, GeneratorCloser> generator(udatpg_open(locale.data(), &status));
    if (U_FAILURE(status))
        return nullptr;
    std::array<UChar, 128> pattern {};
    // The skeleton names the fields wanted, not their order: "yMMMd" can become "MMM d, y" or "d.
    // MMM y". The -1 says it ends with a null.
    const int32_t length
        = udatpg_getBestPattern(generator.get(), skeleton, -1, pattern.data(), int32_t(pattern.size()), &status);
    if (U_FAILURE(status))
        return nullptr;
    // The null zone means ICU's default zone at the time of opening, and a cached formatter keeps
    // it.
    Format format(udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.data(), nullptr, -1, pattern.data(), length, &status));
    return U_FAILURE(status) ? nullptr : std::move(format);
}

QString formattedDate(
    const QDateTime &dateTime, const QString &languageTag, const UChar *skeleton, QLocale::FormatType fallback)
{
    // ICU formatters are not shared between threads: each thread keeps its own.
    thread_local QHash<QString, std::shared_ptr<UDateFormat>> formats;
    // The skeleton is part of the key because one language has a formatter for each. `fallback` is
    // left out, as it does not shape the formatter.
    const QString key = QString::fromUtf16(reinterpret_cast<const char16_t *>(skeleton)) + u'|' + languageTag;
    auto it = formats.find(key);
    // A failed opening is cached as null, so later calls in this thread go straight to the
    // fallback.
    if (it == formats.end())
        it = formats.insert(key, std::shared_ptr<UDateFormat>(openFormat(languageTag, skeleton)));
    if (!dateTime.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::array<UChar, 256> text {};
    // Without a formatter `status` stays at success, which is why the test below checks the
    // pointer as well.
    const int32_t length = *it ? udat_format(it->get(), UDate(dateTime.toMSecsSinceEpoch()), text.data(),
                               int32_t(text.size()), nullptr, &status)
                               : 0;
    // Also taken when the text exceeds 256 units. QLocale writes the clock time the value carries,
    // so it is first converted to local time, which the ICU path uses too.
    if (!*it || U_FAILURE(status))
        return QLocale(languageTag).toString(dateTime.toLocalTime(), fallback);
    return QString::fromUtf16(
        reinterpret_cast<const char16_t *>(text.data()), std::min<int32_t>(length, int32_t(text.size())));
}

} // namespace

QString abbreviatedDateShortTime(const QDateTime &dateTime, const QString &languageTag)
{
    // A year, abbreviated month, day, hour in the locale's cycle and minutes.
    return formattedDate(dateTime, languageTag, u"yMMMdjmm", QLocale::ShortFormat);
}

QString abbreviatedMonthDayTime(const QDateTime &dateTime, const QString &localeName)
{
    // Abbreviated month, day, hour in the locale's cycle and minutes; no year, no seconds.
    return formattedDate(dateTime, localeName, u"MMMdjmm", QLocale::ShortFormat);
}

QString numericMonthDay24HourTime(const QDateTime &dateTime, const QString &languageTag)
{
    // "HH" asks for the 24-hour clock whatever the locale's habit, where "j" would follow it.
    return formattedDate(dateTime, languageTag, u"MdHHmm", QLocale::ShortFormat);
}

QString abbreviatedDate(const QDateTime &dateTime, const QString &languageTag)
{
    return formattedDate(dateTime, languageTag, u"yMMMd", QLocale::ShortFormat);
}

QString numericDateStandardTime(const QDateTime &dateTime, const QString &languageTag)
{
    // A numeric year, month and day, hour in the locale's cycle, minutes and seconds.
    return formattedDate(dateTime, languageTag, u"yMdjmmss", QLocale::LongFormat);
}

QString mediumDate(const QDate &date, const QString &localeName)
{
    if (!date.isValid())
        return {};
    // Cuts the encoding, then the modifier: "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
    QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // An empty name and the C and POSIX locales are written in US English style.
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        name = QStringLiteral("en_US");
    UErrorCode status = U_ZERO_ERROR;
    // Date only, in UTC. The zone must match that of `noon` below, or the printed day could differ
    // from `date`.
    const Format format(
        udat_open(UDAT_NONE, UDAT_MEDIUM, name.toLatin1().constData(), u"UTC", -1, nullptr, 0, &status));
    const QDateTime noon(date, QTime(12, 0), Qt::UTC);
    if (U_FAILURE(status) || !format)
        return QLocale(name).toString(date, QLocale::ShortFormat);
    std::array<UChar, 128> text {};
    const int32_t length = udat_format(
        format.get(), UDate(noon.toMSecsSinceEpoch()), text.data(), int32_t(text.size()), nullptr, &status);
    // The same fallback as for a failed opening, so a valid date is not lost to an ICU error.
    if (U_FAILURE(status))
        return QLocale(name).toString(date, QLocale::ShortFormat);
    return QString::fromUtf16(
        reinterpret_cast<const char16_t *>(text.data()), std::min<int32_t>(length, int32_t(text.size())));
}

QString systemTimeLocaleName()
{
    // The first variable that is set and not empty wins. With LC_ALL empty and LC_TIME
    // "de_DE.UTF-8" the result is "de_DE.UTF-8", encoding included.
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

} // namespace DateFormatter
