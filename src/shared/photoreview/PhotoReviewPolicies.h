#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>
#include <vector>

#include "shared/photolibrary/AlbumSceneAsset.h"
#include "shared/photolibrary/AlbumSceneFilter.h"
#include "shared/photolibrary/BurstDiscoveryMode.h"
#include "shared/photolibrary/BurstPhotoGroup.h"
#include "shared/photolibrary/PhotoLibraryCandidate.h"
#include "shared/photolibrary/PhotoLibraryScanTask.h"
#include "shared/photolibrary/PhotoQualityCandidate.h"
#include "shared/photolibrary/SimilarPhotoGroup.h"
#include "shared/photolibrary/SimilarPhotoGrouping.h"
#include "shared/photoreview/PhotoReviewLibrary.h"

// What one review screen's scan does differently from the others: its saved task, how it
// counts, pages, merges and orders. Every page is asked for at max(0, p − overlap) with
// pageSize + overlap items and advances by what it examined beyond the overlap.

// Blurry photos: 50 images a page, each one scored.
struct BlurReviewPolicy
{
    using Item = PhotoQualityCandidate;
    static constexpr int pageSize = 50;

    PhotoLibraryScanTask task() const { return PhotoLibraryScanTask::blurryPhotos; }
    int overlap(qint64) const { return 0; }
    void count(PhotoReviewLibrary &library, std::function<void(int)> done) const;
    void page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop, std::function<void()> onExamined,
        PhotoReviewLibrary::PageDone<Item> done) const;
    // The saved candidates filtered again by the blur limits, worst first.
    std::vector<Item> fromSaved(const std::vector<Item> &saved) const;
    // New candidates replace old ones of the same photo; least sharp first.
    std::vector<Item> merge(const std::vector<Item> &accumulated, const std::vector<Item> &found) const;
    std::vector<Item> displayed(std::vector<Item> merged) const { return merged; }
    static QStringList assetIDs(const Item &item) { return {item.assetID}; }
};

// Burst groups: 500 images a page, the next page 30 images back so a group across the border
// is seen whole.
struct BurstReviewPolicy
{
    using Item = BurstPhotoGroup;
    static constexpr int pageSize = 500;
    static constexpr int pageOverlap = 30;
    static constexpr double maximumInterval = 2.0;

    BurstDiscoveryMode mode = BurstDiscoveryMode::nativeOnly;

    PhotoLibraryScanTask task() const;
    int overlap(qint64 processed) const { return processed == 0 ? 0 : pageOverlap; }
    void count(PhotoReviewLibrary &library, std::function<void(int)> done) const;
    void page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop, std::function<void()> onExamined,
        PhotoReviewLibrary::PageDone<Item> done) const;
    std::vector<Item> fromSaved(const std::vector<Item> &saved) const { return saved; }
    // Groups of one identifier join: the earlier copy of a shared photo wins, the recommendation
    // is computed again (the newer group's when none comes out); sorted by identifier.
    std::vector<Item> merge(const std::vector<Item> &accumulated, const std::vector<Item> &found) const;
    std::vector<Item> displayed(std::vector<Item> merged) const { return merged; }
    static QStringList assetIDs(const Item &item);
    // The groups without the photos of `ids`; a group left with fewer than two goes, and the
    // recommendation is made again among those left.
    static std::vector<Item> withoutIDs(const std::vector<Item> &groups, const QSet<QString> &ids);
};

// One scene of the library: 500 items a page, the matches as they are.
struct SceneReviewPolicy
{
    using Item = AlbumSceneAsset;
    static constexpr int pageSize = 500;

    AlbumSceneFilter filter = AlbumSceneFilter::screenRecordings;

    PhotoLibraryScanTask task() const;
    int overlap(qint64) const { return 0; }
    void count(PhotoReviewLibrary &library, std::function<void(int)> done) const;
    void page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop, std::function<void()> onExamined,
        PhotoReviewLibrary::PageDone<Item> done) const;
    std::vector<Item> fromSaved(const std::vector<Item> &saved) const { return saved; }
    std::vector<Item> merge(const std::vector<Item> &accumulated, const std::vector<Item> &found) const;
    // Newest first, undated last, stable.
    std::vector<Item> displayed(std::vector<Item> merged) const;
    static QStringList assetIDs(const Item &item) { return {item.id}; }
};

// Similar photos: 500 images a page, each one fingerprinted; each page is added to the groups
// made so far, off the GUI thread, and the library is counted again before every page.
struct SimilarReviewPolicy
{
    using Item = PhotoLibraryCandidate;
    using Shown = SimilarPhotoGroup;
    using Grouping = SimilarPhotoGrouping;
    static constexpr int pageSize = 500;
    static constexpr qint64 maximumDistance = 5;
    static constexpr double maximumTimeInterval = 300.0;
    static constexpr bool groupsInBackground = true;

    PhotoLibraryScanTask task() const { return PhotoLibraryScanTask::similarPhotos; }
    int overlap(qint64) const { return 0; }
    void count(PhotoReviewLibrary &library, std::function<void(int)> done) const;
    void page(PhotoReviewLibrary &library, int start, int limit, std::stop_token stop, std::function<void()> onExamined,
        PhotoReviewLibrary::PageDone<Item> done) const;
    std::vector<Item> fromSaved(const std::vector<Item> &saved) const { return saved; }
    // A new candidate replaces the one of its id; newest first, undated last, equal dates by id.
    std::vector<Item> merge(const std::vector<Item> &accumulated, const std::vector<Item> &found) const;
    // An empty grouping of this screen's distance and interval.
    Grouping grouping() const { return Grouping(maximumDistance, maximumTimeInterval); }
    // The groups once `added` (a page, or everything merged so far) joins `grouping`.
    std::vector<Shown> displayed(Grouping &grouping, const std::vector<Item> &added) const;
    static QStringList assetIDs(const Shown &group);
    // The groups without the photos of `ids`, the order kept; a group left with fewer than two goes.
    static std::vector<Shown> withoutIDs(const std::vector<Shown> &groups, const QSet<QString> &ids);
};
