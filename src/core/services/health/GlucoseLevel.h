#pragma once

#include <QList>

// Glucose levels, ordered by their raw value.
enum class GlucoseLevel {
    low = 0,
    normal = 1,
    elevated = 2,
    high = 3,
    veryHigh = 4,
};

inline QList<GlucoseLevel> allGlucoseLevels()
{
    return {
        GlucoseLevel::low, GlucoseLevel::normal, GlucoseLevel::elevated, GlucoseLevel::high, GlucoseLevel::veryHigh};
}
