#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "shared/photoreview/HighResolutionPhoto.h"
#include "shared/photoreview/HighResolutionPhotoSortMode.h"

// Sorting and measuring of high-resolution rows. Sizes come from the library's records, never
// from image data.
namespace HighResolutionPhotoService {

// The least pixel count of a candidate.
inline constexpr qint64 pixelThreshold = 12'000'000;
inline constexpr int fetchBatch = 100;

// A stable sort in the mode's order (dates absent count as the distant past):
// resolution: longer side, pixel count, later date; fileSize: measured first, larger bytes,
// longer side, pixel count; date: later date.
std::vector<HighResolutionPhoto> sorted(std::vector<HighResolutionPhoto> photos, HighResolutionPhotoSortMode mode);

// What the library knows of one asset for measuring.
struct AssetSize
{
    QString id;
    qint64 fileSize = 0; // the image file's own size, never a paired video's
    QSize pixelSize;
};
// The assets of one batch of identifiers; unknown ones are left out.
using Fetch = std::function<std::vector<AssetSize>(const QStringList &batch)>;

// The byte count of each identifier the library knows, fetched in batches of 100 in input
// order: the file's size, or width × height × 0.4 (truncated) where it reports none.
QHash<QString, qint64> byteCounts(const QStringList &ids, const Fetch &fetch);

} // namespace HighResolutionPhotoService
