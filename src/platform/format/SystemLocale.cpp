/*
 * Reads the locale from the environment and asks ICU for its numbers and weekday names.
 * `localeName` does the lookup for both categories, and the other functions build their ICU
 * objects from its result. Nothing is cached, so a changed variable shows at the next call. When
 * ICU fails, plain English-style values are returned instead.
 */
#include "platform/format/SystemLocale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <cmath>
#include <memory>

namespace SystemLocale {

namespace {

// An empty variable counts as unset. LC_ALL outranks `categoryVariable`, so when it is set,
// numbers and dates share one locale.
QString localeName(const char *categoryVariable)
{
    QString value;
    for (const char *variable : {"LC_ALL", categoryVariable, "LANG"}) {
        value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            break;
    }
    // "de_DE.UTF-8@euro" names the locale de_DE.
    value = value.section(u'.', 0, 0).section(u'@', 0, 0);
    if (value.isEmpty() || value == u"C" || value == u"POSIX")
        return QStringLiteral("en_US_POSIX");
    return value;
}

QString text(const icu::UnicodeString &string)
{
    // Copies the characters, so the result outlives the ICU string. The length is passed because
    // the buffer need not end with a null.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(string.getBuffer()), string.length());
}

} // namespace

QString numericLocaleName()
{
    return localeName("LC_NUMERIC");
}

// The limit for zero is half of the last digit shown. With two digits it is 0.005: -0.004 becomes
// 0, while -0.006 keeps its sign and reads "-0.01" under en_US.
QString decimalText(double value, int fractionDigits)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(numericLocaleName().toUtf8().constData());
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
    // The fallback has the right number of digits but a plain point and no grouping.
    if (U_FAILURE(status) || !format)
        return QString::number(value, 'f', fractionDigits);
    format->setGroupingUsed(true);
    // Equal minimum and maximum both pad and round: with 2, 1.5 becomes "1.50" and 1.238 becomes
    // "1.24".
    format->setMinimumFractionDigits(fractionDigits);
    format->setMaximumFractionDigits(fractionDigits);
    // A value that rounds to zero reads "0.00", never "-0.00".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -fractionDigits))
        value = 0;
    icu::UnicodeString out;
    format->format(value, out);
    return text(out);
}

QString timeLocaleName()
{
    return localeName("LC_TIME");
}

QString decimalSeparator()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icu::Locale(numericLocaleName().toLatin1().constData()), status);
    if (U_FAILURE(status))
        return QStringLiteral(".");
    const QString separator = text(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    // An empty symbol is replaced as well, so callers get a separator in every case.
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

QStringList shortWeekdaySymbols()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(timeLocaleName().toLatin1().constData()), status);
    QStringList names;
    int32_t count = 0;
    // The array belongs to `symbols`; the names are copied out while it lives. On failure the
    // pointer is null, the loop is skipped and the list stays empty.
    const icu::UnicodeString *weekdays = U_FAILURE(status) ? nullptr : symbols.getShortWeekdays(count);
    // ICU counts weekdays from 1 (Sunday); index 0 is empty.
    for (int32_t i = 1; weekdays && i < count; ++i)
        names.append(text(weekdays[i]));
    // All or nothing: any count but seven replaces the whole list, so languages are not mixed and
    // callers can index 0 to 6.
    if (names.size() != 7)
        names = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
            QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    return names;
}

QStringList narrowWeekdaySymbols()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(timeLocaleName().toLatin1().constData()), status);
    QStringList names;
    int32_t count = 0;
    // Stand-alone forms suit a name used by itself, as in a column heading, where some languages
    // differ from the form inside a date.
    const icu::UnicodeString *weekdays = U_FAILURE(status)
        ? nullptr
        : symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
    // Starts at 1 for the same reason as in `shortWeekdaySymbols`.
    for (int32_t i = 1; weekdays && i < count; ++i)
        names.append(text(weekdays[i]));
    if (names.size() != 7)
        names = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")};
    return names;
}

} // namespace SystemLocale
