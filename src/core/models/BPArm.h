#pragma once

#include "core/models/RawValueEnum.h"

// The arm of a legacy blood-pressure row.
enum class BPArm {
    left,
    right,
};

inline constexpr RawValueEnum<BPArm, 2> BPArms {{
    "left",
    "right",
}};
