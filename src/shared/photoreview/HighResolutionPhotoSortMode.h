#pragma once

#include <QString>

#include <array>
#include <optional>

// The orders of the high-resolution list.
enum class HighResolutionPhotoSortMode { resolution, fileSize, date };

namespace HighResolutionPhotoSortModes {

inline constexpr std::array<HighResolutionPhotoSortMode, 3> allCases {
    HighResolutionPhotoSortMode::resolution, HighResolutionPhotoSortMode::fileSize, HighResolutionPhotoSortMode::date};

QString rawValue(HighResolutionPhotoSortMode mode);
std::optional<HighResolutionPhotoSortMode> fromRawValue(const QString &rawValue);
// The key of the picker's title of a mode.
QString titleKey(HighResolutionPhotoSortMode mode);

} // namespace HighResolutionPhotoSortModes
