#pragma once

#include <QString>
#include <QStringList>

// The system's locale as the environment names it at the time of the call (LC_ALL, then the
// category's own variable, then LANG), with ICU's data for it.
namespace SystemLocale {

// The ICU name of the locale of numbers or of dates ("de_DE", "en_US_POSIX" for C and POSIX).
QString numericLocaleName();
QString timeLocaleName();

// The decimal separator of the numeric locale ("." or "," and the like).
QString decimalSeparator();

// `value` as a decimal of the numeric locale, with its separators and grouping, and exactly
// `fractionDigits` digits after the separator ("6,500" under en_US with none).
QString decimalText(double value, int fractionDigits);

// Seven short weekday names of the time locale, Sunday first.
QStringList shortWeekdaySymbols();
// The same as stand-alone narrow names ("S", "M", ... in English), Sunday first.
QStringList narrowWeekdaySymbols();

} // namespace SystemLocale
