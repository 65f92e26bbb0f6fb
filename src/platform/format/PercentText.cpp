/*
 * Formats the number, then places the sign by looking up the language in two short lists; a
 * language in neither gets it directly after the number.
 */
#include "platform/format/PercentText.h"

#include <QStringList>

#include <cmath>

namespace PercentText {

QString string(double percent, int decimals, const QLocale &locale)
{
    // NaN and infinities are written as zero.
    return withSign(locale.toString(std::isfinite(percent) ? percent : 0.0, 'f', decimals), locale);
}

QString withSign(const QString &number, const QLocale &locale)
{
    const QString sign = locale.percent();
    // Only the language counts, not the territory: German is spaced in Austria as in Germany.
    const QString language = QLocale::languageToCode(locale.language());
    static const QStringList signFirst {QStringLiteral("tr"), QStringLiteral("eu")};
    static const QStringList spaced {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"),
        QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("pl"), QStringLiteral("cs"), QStringLiteral("sk"),
        QStringLiteral("sv"), QStringLiteral("nb"), QStringLiteral("da"), QStringLiteral("fi")};
    if (signFirst.contains(language))
        return sign + number;
    if (spaced.contains(language))
        return number + QChar(0x00A0) + sign;
    return number + sign;
}

} // namespace PercentText
