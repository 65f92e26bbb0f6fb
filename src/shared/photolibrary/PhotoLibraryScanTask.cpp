/*
 * Maps each scan task to its text and back, and each album scene to its task. The lookups go by
 * position, so the enum, allCases, the text table and the order of the scenes must change
 * together.
 */
#include "shared/photolibrary/PhotoLibraryScanTask.h"

#include <algorithm>

namespace {

// These texts are part of the file names, so changing one leaves scans saved under the old text
// unfound.
constexpr std::array<const char16_t *, 13> rawValues {u"similarPhotos", u"blurryPhotos", u"burstPhotos",
    u"nativeBurstPhotos", u"rapidBurstPhotos", u"largeMedia", u"screenshots", u"screenRecordings", u"shortVideos",
    u"qrCodes", u"documents", u"selfies", u"recentScreenshots"};

// The scene tasks follow the scenes, in their order, from this position on.
constexpr std::size_t firstSceneTask = 7;

} // namespace

QString PhotoLibraryScanTasks::rawValue(PhotoLibraryScanTask task)
{
    return QString::fromUtf16(rawValues[std::size_t(task)]);
}

std::optional<PhotoLibraryScanTask> PhotoLibraryScanTasks::fromRawValue(const QString &rawValue)
{
    for (const PhotoLibraryScanTask task : allCases) {
        if (PhotoLibraryScanTasks::rawValue(task) == rawValue)
            return task;
    }
    return std::nullopt;
}

PhotoLibraryScanTask PhotoLibraryScanTasks::forScene(AlbumSceneFilter scene)
{
    const auto position
        = std::size_t(std::find(AlbumSceneFilters::allCases.cbegin(), AlbumSceneFilters::allCases.cend(), scene)
            - AlbumSceneFilters::allCases.cbegin());
    // The first scene gives allCases[7], screenRecordings, and the third allCases[9], qrCodes.
    return allCases[firstSceneTask + position];
}
