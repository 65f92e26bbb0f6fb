/*
 * Exposes the build macros as strings and parses build numbers strictly.
 */
#include "core/config/BuildInfo.h"

#include "OrvantaBuildInfo.h"

namespace BuildInfo {

QString bundleVersion()
{
    return QStringLiteral(ORVANTA_BUNDLE_VERSION);
}

QString bundleBuild()
{
    return QStringLiteral(ORVANTA_BUNDLE_BUILD);
}

QString versionString(const QString &raw)
{
    return raw.isEmpty() ? QStringLiteral("1.0.0") : raw;
}

qint64 buildNumber(const QString &raw)
{
    // The characters are checked first because toLongLong alone would skip leading whitespace:
    // "+42" gives 42, while " 42", "-" and an overflowing number give 0.
    qsizetype digits = raw.startsWith(QLatin1Char('+')) || raw.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (digits == raw.size())
        return 0;
    for (qsizetype i = digits; i < raw.size(); ++i)
        if (raw[i] < QLatin1Char('0') || raw[i] > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const qint64 value = raw.toLongLong(&ok, 10);
    return ok ? value : 0;
}

} // namespace BuildInfo
