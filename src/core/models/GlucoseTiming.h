#pragma once

#include "core/models/RawValueEnum.h"

// When a glucose value was measured, relative to a meal.
enum class GlucoseTiming {
    fasting,
    beforeMeal,
    afterMeal,
    random,
};

inline constexpr RawValueEnum<GlucoseTiming, 4> GlucoseTimings {{
    "fasting",
    "beforeMeal",
    "afterMeal",
    "random",
}};
