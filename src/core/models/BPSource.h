#pragma once

#include "core/models/RawValueEnum.h"

// Where the values of an entry came from.
enum class BPSource {
    manual,
    ocr,
    imported,
};

inline constexpr RawValueEnum<BPSource, 3> BPSources {{
    "manual",
    "ocr",
    "imported",
}};
