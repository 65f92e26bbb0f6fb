#include "features/organization/systemtweaks/CaffeineDuration.h"

#include "core/localization/AppLocalization.h"

namespace CaffeineDurations {

QList<CaffeineDuration> allCases()
{
    return {CaffeineDuration::fifteenMinutes, CaffeineDuration::thirtyMinutes, CaffeineDuration::oneHour,
        CaffeineDuration::twoHours, CaffeineDuration::indefinite};
}

int rawValue(CaffeineDuration duration)
{
    return int(duration);
}

std::optional<CaffeineDuration> fromRawValue(int seconds)
{
    for (CaffeineDuration duration : allCases()) {
        if (rawValue(duration) == seconds)
            return duration;
    }
    return std::nullopt;
}

QString titleKey(CaffeineDuration duration)
{
    switch (duration) {
    case CaffeineDuration::fifteenMinutes:
        return QStringLiteral("system-tweaks.caffeine-15m");
    case CaffeineDuration::thirtyMinutes:
        return QStringLiteral("system-tweaks.caffeine-30m");
    case CaffeineDuration::oneHour:
        return QStringLiteral("system-tweaks.caffeine-1h");
    case CaffeineDuration::twoHours:
        return QStringLiteral("system-tweaks.caffeine-2h");
    case CaffeineDuration::indefinite:
        return QStringLiteral("system-tweaks.caffeine-indefinite");
    }
    return {};
}

QString localizedTitle(CaffeineDuration duration)
{
    return AppLocalization::string(titleKey(duration));
}

} // namespace CaffeineDurations
