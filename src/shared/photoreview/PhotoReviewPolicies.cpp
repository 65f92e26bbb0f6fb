/*
 * Implements how the blur, burst, scene and similar scans each count, page, merge and prune their
 * results. Counting and paging only forward to `PhotoReviewLibrary`, whose answers come later
 * through `done`. Each merge folds a page into the accumulated results through a map ordered by
 * identifier, which removes repeats and gives later stable sorts a fixed order for ties. The
 * policies hold no scan progress: results are passed in and returned, and the similar scan's
 * running grouping belongs to the caller.
 */
#include "shared/photoreview/PhotoReviewPolicies.h"

#include <QHash>

#include <algorithm>
#include <map>

#include "shared/photolibrary/PhotoQualityAnalysisService.h"

namespace {

// The accumulated items keyed once each (a repeated key of altered saved data keeps its last
// copy), then the new ones inserted or replacing.
template <typename Item, typename Key>
std::vector<Item> replaceByKey(const std::vector<Item> &accumulated, const std::vector<Item> &found, Key key)
{
    // The ordered map fixes the output order whatever order the items came in: accumulated b, a
    // with found b', c gives a, b', c. A hash map would lose the tie order that the sorts in the
    // callers rely on.
    std::map<QString, Item> byKey;
    for (const Item &item : accumulated)
        byKey.insert_or_assign(key(item), item);
    for (const Item &item : found)
        byKey.insert_or_assign(key(item), item);
    std::vector<Item> merged;
    merged.reserve(byKey.size());
    for (auto &entry : byKey)
        merged.push_back(std::move(entry.second));
    return merged;
}

// Newest first, undated last; stable.
template <typename Item> void sortNewestFirst(std::vector<Item> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        // Handles a missing date before anything is dereferenced. Two undated items compare as
        // equal, which keeps the ordering valid for the sort; dates 3, none, 5 come out as 5, 3,
        // none.
        if (!a.creationDate || !b.creationDate)
            return a.creationDate.has_value() && !b.creationDate.has_value();
        return *a.creationDate > *b.creationDate;
    });
}

} // namespace

void BlurReviewPolicy::count(PhotoReviewLibrary &library, std::function<void(int)> done) const
{
    library.imageCount(std::move(done));
}

void BlurReviewPolicy::page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop,
    std::function<void()>, PhotoReviewLibrary::PageDone<Item> done) const
{
    // The progress callback is left unnamed and dropped, so this scan reports by page, not by
    // image.
    library.blurPage(start, limit, stop, std::move(done));
}

std::vector<PhotoQualityCandidate> BlurReviewPolicy::fromSaved(const std::vector<Item> &saved) const
{
    // The same filter that `blurPage` applies to fresh candidates, so restored and new entries
    // obey the same limits.
    return PhotoQualityAnalysisService().reviewCandidates(saved);
}

std::vector<PhotoQualityCandidate> BlurReviewPolicy::merge(
    const std::vector<Item> &accumulated, const std::vector<Item> &found) const
{
    // A photo scored again appears once, under its new score: saved at sharpness 40 and found at
    // 10, it is sorted by 10.
    auto merged = replaceByKey(accumulated, found, [](const Item &item) { return item.assetID; });
    // Equal sharpness keeps the identifier order, so a list reads the same every time.
    std::stable_sort(merged.begin(), merged.end(),
        [](const Item &a, const Item &b) { return a.score.sharpness < b.score.sharpness; });
    return merged;
}

PhotoLibraryScanTask BurstReviewPolicy::task() const
{
    // Each mode has its own task, so the saved results of one are not taken for the other's. Any
    // mode but `nativeOnly` counts as rapid.
    return mode == BurstDiscoveryMode::nativeOnly ? PhotoLibraryScanTask::nativeBurstPhotos
                                                  : PhotoLibraryScanTask::rapidBurstPhotos;
}

void BurstReviewPolicy::count(PhotoReviewLibrary &library, std::function<void(int)> done) const
{
    library.imageCount(std::move(done));
}

void BurstReviewPolicy::page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop,
    std::function<void()>, PhotoReviewLibrary::PageDone<Item> done) const
{
    library.burstPage(start, limit, mode, stop, std::move(done));
}

std::vector<BurstPhotoGroup> BurstReviewPolicy::merge(
    const std::vector<Item> &accumulated, const std::vector<Item> &found) const
{
    // `replaceByKey` would not do here: a group cut by a page border arrives in two parts, and
    // replacing would lose the photos seen only in the earlier one.
    std::map<QString, Item> byKey;
    for (const Item &group : accumulated)
        byKey.insert_or_assign(group.identifier, group);
    const PhotoQualityAnalysisService service;
    for (const Item &group : found) {
        const auto existing = byKey.find(group.identifier);
        if (existing == byKey.end()) {
            byKey.emplace(group.identifier, group);
            continue;
        }
        std::vector<PhotoQualityCandidate> candidates = existing->second.candidates;
        // Pages overlap, so both parts can hold the same photo: 1, 2, 3 joined with 3, 4 gives 1,
        // 2, 3, 4. Inserting while looping also drops a photo repeated within the new part.
        QSet<QString> seen;
        for (const PhotoQualityCandidate &candidate : candidates)
            seen.insert(candidate.assetID);
        for (const PhotoQualityCandidate &candidate : group.candidates) {
            if (!seen.contains(candidate.assetID)) {
                seen.insert(candidate.assetID);
                candidates.push_back(candidate);
            }
        }
        Item joined;
        // Must come before the move on the next line, which empties `candidates`. The choice is
        // made over the joined list, as the best photo may be in either part.
        joined.recommendedAssetID = service.recommendedAssetID(candidates).value_or(group.recommendedAssetID);
        joined.candidates = std::move(candidates);
        joined.source = group.source;
        joined.identifier = group.identifier;
        existing->second = std::move(joined);
    }
    std::vector<Item> merged;
    merged.reserve(byKey.size());
    for (auto &entry : byKey)
        merged.push_back(std::move(entry.second));
    return merged;
}

QStringList BurstReviewPolicy::assetIDs(const Item &item)
{
    QStringList ids;
    for (const PhotoQualityCandidate &candidate : item.candidates)
        ids.append(candidate.assetID);
    return ids;
}

std::vector<BurstPhotoGroup> BurstReviewPolicy::withoutIDs(const std::vector<Item> &groups, const QSet<QString> &ids)
{
    const PhotoQualityAnalysisService service;
    std::vector<Item> kept;
    for (const Item &group : groups) {
        std::vector<PhotoQualityCandidate> remaining;
        for (const PhotoQualityCandidate &candidate : group.candidates)
            if (!ids.contains(candidate.assetID))
                remaining.push_back(candidate);
        // Computed for every group, even one that lost no photo, so the recommendation never names
        // a removed one. A group of three that loses one stays with two; a group of two that loses
        // one is dropped.
        const auto recommendation = service.recommendedAssetID(remaining);
        if (remaining.size() < 2 || !recommendation)
            continue;
        // Copying the whole group keeps its identifier and source; only the candidates and the
        // recommendation are replaced.
        Item next = group;
        next.candidates = std::move(remaining);
        next.recommendedAssetID = *recommendation;
        kept.push_back(std::move(next));
    }
    return kept;
}

PhotoLibraryScanTask SceneReviewPolicy::task() const
{
    return PhotoLibraryScanTasks::forScene(filter);
}

void SceneReviewPolicy::count(PhotoReviewLibrary &library, std::function<void(int)> done) const
{
    // These two scenes test every image, so `sceneCount` has no number for them and the image
    // count serves as the total.
    if (filter == AlbumSceneFilter::qrCodes || filter == AlbumSceneFilter::documents) {
        library.imageCount(std::move(done));
        return;
    }
    // A count that is missing, which includes one that failed in the library, becomes a total of
    // 0.
    library.sceneCount(filter, [done = std::move(done)](std::optional<int> count) { done(count.value_or(0)); });
}

void SceneReviewPolicy::page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop,
    std::function<void()> onExamined, PhotoReviewLibrary::PageDone<Item> done) const
{
    // The only policy here that passes `onExamined` on, so a scene scan can report progress within
    // a page.
    library.scenePage(filter, start, limit, stop, std::move(onExamined), std::move(done));
}

std::vector<AlbumSceneAsset> SceneReviewPolicy::merge(
    const std::vector<Item> &accumulated, const std::vector<Item> &found) const
{
    return replaceByKey(accumulated, found, [](const Item &item) { return item.id; });
}

std::vector<AlbumSceneAsset> SceneReviewPolicy::displayed(std::vector<Item> merged) const
{
    // Sorts its own copy, so the caller's merged list stays in identifier order and equal dates
    // keep that order on screen.
    sortNewestFirst(merged);
    return merged;
}

void SimilarReviewPolicy::count(PhotoReviewLibrary &library, std::function<void(int)> done) const
{
    library.imageCount(std::move(done));
}

void SimilarReviewPolicy::page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop,
    std::function<void()>, PhotoReviewLibrary::PageDone<Item> done) const
{
    library.similarPage(start, limit, stop, std::move(done));
}

std::vector<PhotoLibraryCandidate> SimilarReviewPolicy::merge(
    const std::vector<Item> &accumulated, const std::vector<Item> &found) const
{
    // Keyed by id first, so candidates of one date stay in id order: the groups and their ids
    // come out the same on every run.
    auto merged = replaceByKey(accumulated, found, [](const Item &item) { return item.id; });
    sortNewestFirst(merged);
    return merged;
}

std::vector<SimilarPhotoGroup> SimilarReviewPolicy::displayed(Grouping &grouping, const std::vector<Item> &added) const
{
    // Changes the caller's grouping, so the result covers earlier pages as well as `added`. Adding
    // has to come first, or the groups returned would lack the newest items.
    grouping.add(added);
    return grouping.groups();
}

QStringList SimilarReviewPolicy::assetIDs(const Shown &group)
{
    QStringList ids;
    for (const PhotoLibraryCandidate &candidate : group.candidates)
        ids.append(candidate.id);
    return ids;
}

std::vector<SimilarPhotoGroup> SimilarReviewPolicy::withoutIDs(
    const std::vector<Shown> &groups, const QSet<QString> &ids)
{
    std::vector<Shown> kept;
    for (const Shown &group : groups) {
        // Built from the remaining candidates alone, in their old order; unlike the burst version,
        // nothing else is copied from the group and no recommendation is made here.
        Shown next;
        for (const PhotoLibraryCandidate &candidate : group.candidates)
            if (!ids.contains(candidate.id))
                next.candidates.push_back(candidate);
        if (next.candidates.size() >= 2)
            kept.push_back(std::move(next));
    }
    return kept;
}
