#pragma once

#include <QString>

#include <array>
#include <optional>

#include "shared/photolibrary/AlbumSceneFilter.h"

// The kinds of photo-library scan; the raw value is part of the storage name.
enum class PhotoLibraryScanTask {
    similarPhotos,
    blurryPhotos,
    burstPhotos,
    nativeBurstPhotos,
    rapidBurstPhotos,
    largeMedia,
    screenshots,
    screenRecordings,
    shortVideos,
    qrCodes,
    documents,
    selfies,
    recentScreenshots,
};

namespace PhotoLibraryScanTasks {

inline constexpr std::array<PhotoLibraryScanTask, 13> allCases {PhotoLibraryScanTask::similarPhotos,
    PhotoLibraryScanTask::blurryPhotos, PhotoLibraryScanTask::burstPhotos, PhotoLibraryScanTask::nativeBurstPhotos,
    PhotoLibraryScanTask::rapidBurstPhotos, PhotoLibraryScanTask::largeMedia, PhotoLibraryScanTask::screenshots,
    PhotoLibraryScanTask::screenRecordings, PhotoLibraryScanTask::shortVideos, PhotoLibraryScanTask::qrCodes,
    PhotoLibraryScanTask::documents, PhotoLibraryScanTask::selfies, PhotoLibraryScanTask::recentScreenshots};

QString rawValue(PhotoLibraryScanTask task);
std::optional<PhotoLibraryScanTask> fromRawValue(const QString &rawValue);
// The scan of a library scene, under the scene's own name.
PhotoLibraryScanTask forScene(AlbumSceneFilter scene);

} // namespace PhotoLibraryScanTasks
