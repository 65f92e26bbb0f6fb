#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "shared/photolibrary/AlbumSceneAsset.h"
#include "shared/photolibrary/AlbumSceneFilter.h"
#include "shared/photolibrary/BurstDiscoveryMode.h"
#include "shared/photolibrary/BurstPhotoGroup.h"
#include "shared/photolibrary/PhotoAnalysisBatch.h"
#include "shared/photolibrary/PhotoLibraryActions.h"
#include "shared/photolibrary/PhotoLibraryCandidate.h"
#include "shared/photolibrary/PhotoQualityCandidate.h"
#include "shared/photolibrary/SimilarPhotoGroup.h"
#include "shared/photoreview/HighResolutionPhoto.h"
#include "platform/photos/PhotoLibraryAuthorization.h"

// The images of a library that reach the high-resolution threshold.
struct HighResolutionLoad
{
    int scannedCount = 0;                    // every image examined
    std::vector<HighResolutionPhoto> photos; // in the resolution order, ties newest first
};

// The answer to one page request of a review scan.
template <typename Item> struct PhotoReviewPage
{
    enum class Outcome { done, cancelled, failed };

    Outcome outcome = Outcome::done;
    PhotoAnalysisBatch<Item> batch;
    // Set when failed.
    std::exception_ptr error;

    static PhotoReviewPage cancelled() { return {Outcome::cancelled, {}, nullptr}; }
    static PhotoReviewPage failure(std::exception_ptr error) { return {Outcome::failed, {}, std::move(error)}; }
};

// What a review screen asks of the photo library. Every call answers later, once, on the GUI
// thread, through `done`; an answer may arrive after its caller stopped caring (the caller
// tells stale answers apart itself).
class PhotoReviewLibrary
{
public:
    using Status = PhotoLibraryAuthorization::Status;
    template <typename Item> using PageDone = std::function<void(PhotoReviewPage<Item>)>;

    virtual ~PhotoReviewLibrary() = default;

    // The stored consent now.
    virtual Status authorization() = 0;
    // Asks the user while the answer is not known yet; answers the status after it.
    virtual void requestAccess(std::function<void(Status)> done) = 0;

    // Image assets, counted after the library was read again.
    virtual void imageCount(std::function<void(int)> done) = 0;
    // The items a scene scan walks; nothing for the scenes that test every image.
    virtual void sceneCount(AlbumSceneFilter filter, std::function<void(std::optional<int>)> done) = 0;

    // The blurry-photo candidates among `limit` images from `start`. The stop is honoured while
    // the images are read (the page is then cancelled); an analysis under way finishes.
    virtual void blurPage(int start, int limit, std::stop_token stop, PageDone<PhotoQualityCandidate> done) = 0;
    // The burst groups among `limit` images from `start`, stopped like a blur page.
    virtual void burstPage(
        int start, int limit, BurstDiscoveryMode mode, std::stop_token stop, PageDone<BurstPhotoGroup> done)
        = 0;
    // A scene's members among `limit` items from `start`; `onExamined` after every item. A stop
    // ends the page early with the examined prefix, never cancelled.
    virtual void scenePage(AlbumSceneFilter filter, int start, int limit, std::stop_token stop,
        std::function<void()> onExamined, PageDone<AlbumSceneAsset> done)
        = 0;

    // The fingerprinted images among `limit` images from `start`. A page the stop reached is
    // cancelled, so nothing of it is kept.
    virtual void similarPage(int start, int limit, std::stop_token stop, PageDone<PhotoLibraryCandidate> done) = 0;
    // One identifier to keep per group: the best rated photo, else the group's first.
    virtual void recommendedSimilar(std::vector<SimilarPhotoGroup> groups, std::function<void(QSet<QString>)> done) = 0;

    // The library read again, then its images of at least 12,000,000 pixels.
    virtual void highResolutionPhotos(std::function<void(HighResolutionLoad)> done) = 0;
    // The byte count of each identifier found: the image file's own size (never a paired
    // video's), or an estimate from its pixel size.
    virtual void byteCounts(QStringList ids, std::function<void(QHash<QString, qint64>)> done) = 0;

    // The library read again, then its screenshots album, newest first, unmeasured.
    virtual void screenshotPhotos(std::function<void(std::vector<HighResolutionPhoto>)> done) = 0;

    // Estimated bytes of the assets found for `ids`.
    virtual void byteCount(QSet<QString> ids, std::function<void(qint64)> done) = 0;
    // Moves the assets found for `ids` to the trash without asking (the screen asked): what went
    // and what changed since the library was read (left where it is), or the error (nothing
    // moved then).
    using DeleteDone = std::function<void(const PhotoLibraryDeleteResult &result, std::exception_ptr error)>;
    virtual void deleteAssets(QSet<QString> ids, DeleteDone done) = 0;
};
