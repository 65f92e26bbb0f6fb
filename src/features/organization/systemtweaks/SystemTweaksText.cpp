/*
 * Formats a number of seconds as clock text with two-digit fields: 75 gives "01:15" and 3725 gives
 * "01:02:05".
 */
#include "features/organization/systemtweaks/SystemTweaksText.h"

QString formattedSeconds(int seconds)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return two((seconds % 3600) / 60) + QLatin1Char(':') + two(seconds % 60);
    return two(seconds / 3600) + QLatin1Char(':') + two((seconds % 3600) / 60) + QLatin1Char(':') + two(seconds % 60);
}
