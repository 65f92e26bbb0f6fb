#pragma once

#include <QLocale>
#include <QString>

// Percentages as each language writes them: the locale's digits and separator, the sign after
// the number ("46%"), after a no-break space ("46 %": German, French, Spanish, Russian, ...) or
// before it ("%46": Turkish).
namespace PercentText {

// `percent` (46.5 for 46.5 %) with `decimals` decimals.
QString string(double percent, int decimals, const QLocale &locale);
// A number already written in `locale`'s digits, with the sign placed.
QString withSign(const QString &number, const QLocale &locale);

} // namespace PercentText
