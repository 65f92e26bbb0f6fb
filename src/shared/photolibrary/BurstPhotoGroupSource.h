#pragma once

#include <QString>

#include <optional>

// How a burst group was found.
enum class BurstPhotoGroupSource { nativeBurst, rapidShots };

namespace BurstPhotoGroupSources {

QString rawValue(BurstPhotoGroupSource source);
std::optional<BurstPhotoGroupSource> fromRawValue(const QString &rawValue);

} // namespace BurstPhotoGroupSources
