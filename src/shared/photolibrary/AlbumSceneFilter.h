#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "shared/photolibrary/AlbumSceneAsset.h"

// The six library scenes, in the order screens list them.
enum class AlbumSceneFilter { screenRecordings, shortVideos, qrCodes, documents, selfies, recentScreenshots };

namespace AlbumSceneFilters {

inline constexpr std::array<AlbumSceneFilter, 6> allCases {AlbumSceneFilter::screenRecordings,
    AlbumSceneFilter::shortVideos, AlbumSceneFilter::qrCodes, AlbumSceneFilter::documents, AlbumSceneFilter::selfies,
    AlbumSceneFilter::recentScreenshots};

// How long a screenshot counts as recent: 30 days of 86,400 seconds.
inline constexpr qint64 recentScreenshotSeconds = 2592000;
// The longest video that counts as short.
inline constexpr double shortVideoSeconds = 5;

QString rawValue(AlbumSceneFilter filter);
std::optional<AlbumSceneFilter> fromRawValue(const QString &rawValue);

// Whether the asset belongs to the scene; `now` is what recent screenshots are measured against.
bool includes(AlbumSceneFilter filter, const AlbumSceneAsset &asset, const QDateTime &now);
// The assets that belong to the scene, in input order.
std::vector<AlbumSceneAsset> filter(
    AlbumSceneFilter filter, const std::vector<AlbumSceneAsset> &assets, const QDateTime &now);

} // namespace AlbumSceneFilters
