/*
 * Orders photo rows by a chosen mode and gathers their byte counts through a caller's fetch
 * function. Sorting takes its list by value and returns it reordered, with one comparison function
 * choosing the keys for the mode. Measuring cuts the identifiers into batches and estimates a size
 * from the pixels where no file size is reported.
 */
#include "shared/photoreview/HighResolutionPhotoService.h"

#include <algorithm>
#include <limits>

namespace HighResolutionPhotoSortModes {

QString rawValue(HighResolutionPhotoSortMode mode)
{
    switch (mode) {
    case HighResolutionPhotoSortMode::resolution:
        return QStringLiteral("resolution");
    case HighResolutionPhotoSortMode::fileSize:
        return QStringLiteral("fileSize");
    case HighResolutionPhotoSortMode::date:
        return QStringLiteral("date");
    }
    return {};
}

std::optional<HighResolutionPhotoSortMode> fromRawValue(const QString &rawValue)
{
    // Searches by the same strings rawValue() writes, so the two stay in step; unknown text gives
    // nullopt.
    for (const HighResolutionPhotoSortMode mode : allCases)
        if (HighResolutionPhotoSortModes::rawValue(mode) == rawValue)
            return mode;
    return std::nullopt;
}

QString titleKey(HighResolutionPhotoSortMode mode)
{
    return QStringLiteral("high-resolution.sort.") + rawValue(mode);
}

} // namespace HighResolutionPhotoSortModes

namespace HighResolutionPhotoService {

namespace {

qint64 instant(const HighResolutionPhoto &photo)
{
    // The smallest value puts undated photos last, because later instants sort first.
    return photo.creationDate ? photo.creationDate->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// -1 when a goes first, 1 when b does, 0 on a tie.
int bySize(const HighResolutionPhoto &a, const HighResolutionPhoto &b)
{
    // The longer side outranks area: 6000 × 1000 goes before 5000 × 4000 despite fewer pixels.
    if (a.longerSide() != b.longerSide())
        return a.longerSide() > b.longerSide() ? -1 : 1;
    if (a.pixelCount() != b.pixelCount())
        return a.pixelCount() > b.pixelCount() ? -1 : 1;
    return 0;
}

bool before(const HighResolutionPhoto &a, const HighResolutionPhoto &b, HighResolutionPhotoSortMode mode)
{
    switch (mode) {
    case HighResolutionPhotoSortMode::resolution:
        if (const int size = bySize(a, b))
            return size < 0;
        return instant(a) > instant(b);
    case HighResolutionPhotoSortMode::fileSize:
        // Unmeasured rows, with a count of 0, go behind measured ones.
        if ((a.byteCount > 0) != (b.byteCount > 0))
            return a.byteCount > 0;
        if (a.byteCount != b.byteCount)
            return a.byteCount > b.byteCount;
        // Dates play no part here, so a full tie keeps the input order through the stable sort.
        return bySize(a, b) < 0;
    case HighResolutionPhotoSortMode::date:
        return instant(a) > instant(b);
    }
    return false;
}

} // namespace

std::vector<HighResolutionPhoto> sorted(std::vector<HighResolutionPhoto> photos, HighResolutionPhotoSortMode mode)
{
    std::stable_sort(photos.begin(), photos.end(),
        [mode](const HighResolutionPhoto &a, const HighResolutionPhoto &b) { return before(a, b, mode); });
    return photos;
}

QHash<QString, qint64> byteCounts(const QStringList &ids, const Fetch &fetch)
{
    QHash<QString, qint64> counts;
    // mid() shortens the last batch: 250 identifiers are fetched as 100, 100 and 50.
    for (qsizetype start = 0; start < ids.size(); start += fetchBatch) {
        for (const AssetSize &asset : fetch(ids.mid(start, fetchBatch))) {
            qint64 bytes = asset.fileSize >= 1 ? asset.fileSize : 0;
            // Widening the width first keeps the product out of int overflow. A 4000 × 3000 image
            // without a file size counts as 4,800,000 bytes.
            if (bytes == 0)
                bytes = qint64(double(qint64(asset.pixelSize.width()) * asset.pixelSize.height()) * 0.4);
            // An identifier returned twice keeps its later count.
            counts.insert(asset.id, bytes);
        }
    }
    return counts;
}

} // namespace HighResolutionPhotoService
