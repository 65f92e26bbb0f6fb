#pragma once

#include <optional>

#include "features/conversion/filehash/HashAlgorithm.h"

// A comparison's answer: a match always names its algorithm.
struct HashComparisonResult
{
    bool isMatch = false;
    std::optional<HashAlgorithm> matchedAlgorithm;

    bool operator==(const HashComparisonResult &) const = default;
};
