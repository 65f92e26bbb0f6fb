#pragma once

#include "core/models/RawValueEnum.h"

// The time slot of a blood-pressure reading.
enum class BPSession {
    morning,
    evening,
    other,
};

inline constexpr RawValueEnum<BPSession, 3> BPSessions {{
    "morning",
    "evening",
    "other",
}};
