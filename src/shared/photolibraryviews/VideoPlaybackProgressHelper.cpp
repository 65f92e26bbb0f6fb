/*
 * Turns seconds into bar text, a position on the track into a time, and a time into a fill
 * fraction, answering unusable input with a fixed value.
 */
#include "shared/photolibraryviews/VideoPlaybackProgressHelper.h"

#include <algorithm>
#include <cmath>

namespace VideoPlaybackProgressHelper {

QString formatTime(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("00:00");
    // Rounding before the split lets 59.6 become 60 and read "01:00", never "00:60".
    const long long n = std::llround(seconds);
    const long long hours = n / 3600;
    const long long minutes = (n % 3600) / 60;
    const long long rest = n % 60;
    const auto two = [](long long value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (n < 3600)
        return two(minutes) + QLatin1Char(':') + two(rest);
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
}

double scrubTime(double x, double trackWidth, double duration)
{
    // Negated so that NaN, which fails > 0, also ends here.
    if (!(trackWidth > 0) || !(duration > 0))
        return 0;
    return std::clamp(x / trackWidth, 0.0, 1.0) * duration;
}

double trackFraction(double time, double duration)
{
    if (std::isnan(duration) || std::isnan(time) || time < 0)
        return 0;
    // The 0.1 floor keeps the divisor above zero.
    return std::clamp(time / std::max(duration, 0.1), 0.0, 1.0);
}

} // namespace VideoPlaybackProgressHelper
