#pragma once

#include <QString>

#include <array>
#include <optional>

#include "features/enhancement/imageenhance/ImageEnhancementSettings.h"

// The eleven ready-made looks, in the order they are shown.
enum class ImageEnhancementPreset {
    original,
    clarity,
    translucent,
    warm,
    cool,
    film,
    japanese,
    vibrant,
    cinematic,
    vintage,
    monochrome,
};

namespace ImageEnhancementPresets {

const std::array<ImageEnhancementPreset, 11> &allCases();
QString rawValue(ImageEnhancementPreset preset);
// Exactly the eleven raw values; nothing for any other text.
std::optional<ImageEnhancementPreset> fromRawValue(const QString &rawValue);
// The look's slider values with no automatic corrections; `original` gives the neutral settings.
ImageEnhancementSettings settings(ImageEnhancementPreset preset);
// The look's name in the application's language, looked up at each call.
QString title(ImageEnhancementPreset preset);

} // namespace ImageEnhancementPresets
