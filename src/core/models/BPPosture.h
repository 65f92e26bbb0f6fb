#pragma once

#include "core/models/RawValueEnum.h"

// The posture of a legacy blood-pressure row.
enum class BPPosture {
    sitting,
    standing,
    lying,
};

inline constexpr RawValueEnum<BPPosture, 3> BPPostures {{
    "sitting",
    "standing",
    "lying",
}};
