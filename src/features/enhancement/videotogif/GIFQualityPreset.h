#pragma once

#include <QString>

#include <array>
#include <optional>

// The frame rate and size choices of the video-to-GIF screen.
enum class GIFQualityPreset { compact, balanced, high, custom };

namespace GIFQualityPresets {

// compact, balanced, high, custom.
const std::array<GIFQualityPreset, 4> &allCases();

// The Simplified Chinese title, whatever the language shown; the preset's identity.
QString rawValue(GIFQualityPreset preset);
// The title in the application's language.
QString title(GIFQualityPreset preset);
std::optional<GIFQualityPreset> fromRawValue(const QString &value);

// 10, 15, 20 and 15 frames a second; 480, 640, 800 and 640 pixels.
int defaultFPS(GIFQualityPreset preset);
int defaultMaxPixel(GIFQualityPreset preset);

} // namespace GIFQualityPresets
