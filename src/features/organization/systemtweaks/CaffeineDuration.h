#pragma once

#include <QList>
#include <QString>

#include <optional>

// How long keep-awake mode lasts, in seconds; 0 until stopped.
enum class CaffeineDuration {
    fifteenMinutes = 900,
    thirtyMinutes = 1800,
    oneHour = 3600,
    twoHours = 7200,
    indefinite = 0
};

namespace CaffeineDurations {

QList<CaffeineDuration> allCases();
int rawValue(CaffeineDuration duration);
std::optional<CaffeineDuration> fromRawValue(int seconds);
QString titleKey(CaffeineDuration duration);
QString localizedTitle(CaffeineDuration duration);

} // namespace CaffeineDurations
