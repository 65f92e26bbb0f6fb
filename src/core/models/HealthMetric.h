#pragma once

#include "core/models/RawValueEnum.h"

// The kind of measurement of a health entry.
enum class HealthMetric {
    bloodPressure,
    bloodGlucose,
    weight,
};

inline constexpr RawValueEnum<HealthMetric, 3> HealthMetrics {{
    "bloodPressure",
    "bloodGlucose",
    "weight",
}};
