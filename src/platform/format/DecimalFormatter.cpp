/*
 * Writes a number with a fixed count of decimals by describing the format to ICU as a skeleton,
 * with QLocale as the fallback at each failure.
 */
#include "platform/format/DecimalFormatter.h"

#include <unicode/unumberformatter.h>

#include <QLocale>

#include <algorithm>
#include <memory>

namespace DecimalFormatter {

namespace {

struct FormatterCloser
{
    void operator()(UNumberFormatter *formatter) const { unumf_close(formatter); }
};

struct ResultCloser
{
    void operator()(UFormattedNumber *result) const { unumf_closeResult(result); }
};

} // namespace

QString fixedFraction(double value, int fractionDigits, const QString &localeName)
{
    QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        name = QStringLiteral("en_US");
    // Turns a tag such as "de-DE" into the ICU form "de_DE".
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Out-of-range requests are bent rather than refused: -1 gives 0 digits, 20 gives 15.
    const int digits = std::clamp(fractionDigits, 0, 15);
    // Each zero after the point demands one digit, so 2 gives ".00 rounding-mode-half-even". No
    // digits need the separate word for whole numbers.
    const QString skeleton
        = (digits == 0 ? QStringLiteral("precision-integer") : QStringLiteral(".") + QString(digits, QLatin1Char('0')))
        + QStringLiteral(" rounding-mode-half-even");
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormatter, FormatterCloser> formatter(
        unumf_openForSkeletonAndLocale(reinterpret_cast<const UChar *>(skeleton.utf16()), int32_t(skeleton.size()),
            name.toLatin1().constData(), &status));
    const std::unique_ptr<UFormattedNumber, ResultCloser> result(unumf_openResult(&status));
    // Covers both openings, as they share `status`.
    if (U_FAILURE(status))
        return QLocale(name).toString(value, 'f', digits);
    unumf_formatDouble(formatter.get(), value, result.get(), &status);
    UChar text[64];
    const int32_t length = unumf_resultToString(result.get(), text, 64, &status);
    // The length is passed on below, so a text that fills all 64 units needs no terminator.
    if (U_FAILURE(status) || length > 64)
        return QLocale(name).toString(value, 'f', digits);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

} // namespace DecimalFormatter
