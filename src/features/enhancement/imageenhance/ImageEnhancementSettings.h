#pragma once

#include <vector>

#include "features/enhancement/imageenhance/ImageAutomaticFilter.h"

// One photo adjustment: the automatic corrections, applied first, then seven slider values.
struct ImageEnhancementSettings
{
    std::vector<ImageAutomaticFilter> automaticFilters;
    float brightness = 0;
    float contrast = 1;
    float saturation = 1;
    float temperature = 6500;
    float highlights = 1;
    float shadows = 0;
    float sharpness = 0;

    static const ImageEnhancementSettings &neutral();

    // Plain comparisons, so a value that is not a number never compares equal.
    bool operator==(const ImageEnhancementSettings &other) const = default;
};
