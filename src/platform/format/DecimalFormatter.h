#pragma once

#include <QString>

// Decimal numbers as a locale writes them, through ICU.
namespace DecimalFormatter {

// `value` with exactly `fractionDigits` digits after the separator, rounded half to even
// (12.25 → "12.2"), grouped and separated as `localeName` ("en_US.UTF-8", "de-DE") does.
QString fixedFraction(double value, int fractionDigits, const QString &localeName);

} // namespace DecimalFormatter
