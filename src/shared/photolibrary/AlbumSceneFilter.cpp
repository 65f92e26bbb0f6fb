/*
 * Decides which assets belong to a library scene and converts scenes to and from their text names.
 * The list filter applies the single-asset test to each element, so both follow the same rules.
 * The current time is passed in, which makes the result depend on the arguments alone.
 */
#include "shared/photolibrary/AlbumSceneFilter.h"

#include <algorithm>
#include <iterator>

QString AlbumSceneFilters::rawValue(AlbumSceneFilter filter)
{
    switch (filter) {
    case AlbumSceneFilter::screenRecordings:
        return QStringLiteral("screenRecordings");
    case AlbumSceneFilter::shortVideos:
        return QStringLiteral("shortVideos");
    case AlbumSceneFilter::qrCodes:
        return QStringLiteral("qrCodes");
    case AlbumSceneFilter::documents:
        return QStringLiteral("documents");
    case AlbumSceneFilter::selfies:
        return QStringLiteral("selfies");
    case AlbumSceneFilter::recentScreenshots:
        return QStringLiteral("recentScreenshots");
    }
    return {};
}

std::optional<AlbumSceneFilter> AlbumSceneFilters::fromRawValue(const QString &rawValue)
{
    // Searches the names rawValue gives, so there is no second table to keep in step; a scene
    // missing from allCases would not be found. The match is case-sensitive.
    for (const AlbumSceneFilter filter : allCases) {
        if (AlbumSceneFilters::rawValue(filter) == rawValue)
            return filter;
    }
    return std::nullopt;
}

bool AlbumSceneFilters::includes(AlbumSceneFilter filter, const AlbumSceneAsset &asset, const QDateTime &now)
{
    switch (filter) {
    case AlbumSceneFilter::screenRecordings:
        return asset.isScreenRecording;
    case AlbumSceneFilter::shortVideos:
        // A video of exactly 5 seconds counts, one of 5.1 does not, and neither does one with
        // duration 0.
        return asset.mediaKind == PhotoMediaKind::video && asset.duration > 0 && asset.duration <= shortVideoSeconds;
    case AlbumSceneFilter::qrCodes:
        return asset.hasQRCode;
    case AlbumSceneFilter::documents:
        return asset.hasDocumentText;
    case AlbumSceneFilter::selfies:
        return asset.isSelfPortrait;
    case AlbumSceneFilter::recentScreenshots:
        // An undated screenshot is left out. The limit is 2,592,000,000 milliseconds, too large
        // for 32 bits, so the seconds constant has to stay a 64-bit type; a screenshot exactly
        // that old still counts.
        return asset.creationDate && asset.isScreenshot
            && asset.creationDate->toMSecsSinceEpoch() >= now.toMSecsSinceEpoch() - recentScreenshotSeconds * 1000;
    }
    return false;
}

std::vector<AlbumSceneAsset> AlbumSceneFilters::filter(
    AlbumSceneFilter filter, const std::vector<AlbumSceneAsset> &assets, const QDateTime &now)
{
    std::vector<AlbumSceneAsset> kept;
    std::copy_if(assets.cbegin(), assets.cend(), std::back_inserter(kept),
        [&](const AlbumSceneAsset &asset) { return includes(filter, asset, now); });
    return kept;
}
