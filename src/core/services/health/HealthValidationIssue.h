#pragma once

#include "core/models/RawValueEnum.h"

// The first problem found in a health payload.
enum class HealthValidationIssue {
    systolicRange,
    diastolicRange,
    order,
    pulseRange,
    glucoseRange,
    weightRange,
};

inline constexpr RawValueEnum<HealthValidationIssue, 6> HealthValidationIssues {{
    "systolicRange",
    "diastolicRange",
    "order",
    "pulseRange",
    "glucoseRange",
    "weightRange",
}};
