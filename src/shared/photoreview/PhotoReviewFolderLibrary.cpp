/*
 * Serves each review request by wrapping it as a job for `post`, which runs it against the index
 * on the pool thread and sends the value back through `m_receiver`. Consent is the exception:
 * `authorization` and `requestAccess` never touch the index or the pool. Counts and listings
 * refresh the index before reading it, while page jobs go through `guardedPage`, which turns a
 * stop or an exception into a page outcome. Jobs capture copies of what they need instead of
 * `this`, so the state they share is the index slot alone. Destruction has to empty that slot on
 * the pool thread before the members go.
 */
#include "shared/photoreview/PhotoReviewFolderLibrary.h"

#include <QMetaObject>
#include <QPointer>

#include "shared/photolibrary/PhotoLibraryActions.h"
#include "shared/photolibrary/PhotoLibraryAssetLoader.h"
#include "shared/photolibrary/PhotoQualityAnalysisService.h"
#include "shared/photolibrary/PhotoScanCancelled.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "shared/photoreview/HighResolutionPhotoService.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/BackgroundCall.h"

// Opens nothing: `m_index` is a shared slot holding an empty pointer, and the first job fills it.
// The extra level lets every job hold the slot before an index exists.
PhotoReviewFolderLibrary::PhotoReviewFolderLibrary(QString root, QString indexPath, QString trashRoot, AskAccess ask)
    : m_root(std::move(root))
    , m_indexPath(std::move(indexPath))
    , m_trashRoot(std::move(trashRoot))
    , m_ask(std::move(ask))
    , m_index(std::make_shared<std::unique_ptr<PhotoLibraryIndex>>())
{
    m_pool.setObjectName(QStringLiteral("photo-review-library"));
    m_pool.setMaxThreadCount(1);
    // A negative timeout keeps the idle thread alive. With an ordinary timeout the thread would
    // end after a quiet spell, and the next job would meet the index on a thread that did not make
    // it.
    m_pool.setExpiryTimeout(-1);
}

PhotoReviewFolderLibrary::~PhotoReviewFolderLibrary()
{
    // Requests not yet begun are dropped; the index goes on its own thread, after the job under way.
    m_pool.clear();
    // `reset` empties the slot itself, so the index is destroyed here even if another lambda still
    // holds a copy of the shared pointer. It must be queued after `clear`, which would otherwise
    // drop it too.
    BackgroundCall::detach([index = m_index] { index->reset(); }, &m_pool);
    // Blocks until the running job and the reset are finished. No stop is requested here, so a
    // long page holds up the destruction unless its own token was stopped.
    m_pool.waitForDone();
}

void PhotoReviewFolderLibrary::answer(std::function<void()> call)
{
    // Queued even when the caller is already on the GUI thread, so `done` never runs inside the
    // call that asked for it.
    QMetaObject::invokeMethod(&m_receiver, std::move(call), Qt::QueuedConnection);
}

template <typename Result>
void PhotoReviewFolderLibrary::post(std::function<Result(PhotoLibraryIndex &)> job, std::function<void(Result)> done)
{
    BackgroundCall::Options options;
    options.pool = &m_pool;
    // The token passed here is a fresh one that nobody cancels; pages that can be stopped carry
    // their own `std::stop_token` inside the job.
    BackgroundCall::start<ProcessingError>(
        &m_receiver, CancellationToken(),
        [index = m_index, root = m_root, indexPath = m_indexPath, job = std::move(job)] {
            try {
                // If the constructor throws, the slot stays empty and the next job tries to open
                // the index again. The catch below also covers the job itself: a `std::exception`
                // there becomes `Result {}`, such as 0 for `imageCount` or no value for
                // `sceneCount`.
                if (!*index)
                    *index = std::make_unique<PhotoLibraryIndex>(root, indexPath);
                return job(**index);
            } catch (const std::exception &) {
                // An index that cannot be opened reads as an empty library.
                return Result {};
            }
        },
        [done = std::move(done)](const ProcessingOutcome<Result> &outcome) { done(outcome.valueOr(Result {})); },
        options);
}

PhotoReviewLibrary::Status PhotoReviewFolderLibrary::authorization()
{
    return PhotoLibraryAuthorization::status(m_root);
}

void PhotoReviewFolderLibrary::requestAccess(std::function<void(Status)> done)
{
    const Status now = authorization();
    // Only an undecided status with a way to ask leads to a question. Without `m_ask`, an
    // undecided status is answered as it stands.
    if (now != Status::notDetermined || !m_ask) {
        answer([done, now] { done(now); });
        return;
    }
    // The decision is stored before the status is read, so `done` receives the status that follows
    // from it. `root` is copied, as the user may answer long after this call returned.
    m_ask([done, root = m_root](bool granted) {
        PhotoLibraryAuthorization::storeAnswer(granted);
        done(PhotoLibraryAuthorization::status(root));
    });
}

void PhotoReviewFolderLibrary::imageCount(std::function<void(int)> done)
{
    // The result type is spelled out because a lambda cannot be deduced into the `std::function`
    // parameters of `post`.
    post<int>(
        [](PhotoLibraryIndex &index) {
            index.refresh();
            return index.count(PhotoLibraryAsset::Kind::image);
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::sceneCount(AlbumSceneFilter filter, std::function<void(std::optional<int>)> done)
{
    post<std::optional<int>>(
        [filter](PhotoLibraryIndex &index) {
            index.refresh();
            return PhotoLibraryAssetLoader(index).sceneAssetCount(filter);
        },
        std::move(done));
}

namespace {

// The page's loading may be stopped; what follows it always finishes.
template <typename Item, typename Load> PhotoReviewPage<Item> guardedPage(Load load)
{
    // Everything `load` throws is caught here, since the handler in `post` would turn an exception
    // into an empty page marked done. The cancelled case has to come before the catch-all, or a
    // stop would be reported as a failure.
    try {
        PhotoReviewPage<Item> page;
        page.batch = load();
        return page;
    } catch (const PhotoScanCancelled &) {
        return PhotoReviewPage<Item>::cancelled();
    } catch (...) {
        return PhotoReviewPage<Item>::failure(std::current_exception());
    }
}

} // namespace

void PhotoReviewFolderLibrary::blurPage(
    int start, int limit, std::stop_token stop, PageDone<PhotoQualityCandidate> done)
{
    post<PhotoReviewPage<PhotoQualityCandidate>>(
        [start, limit, stop](PhotoLibraryIndex &index) {
            return guardedPage<PhotoQualityCandidate>([&] {
                auto inputs = PhotoLibraryAssetLoader(index).qualityInputs(start, limit, stop);
                const PhotoQualityAnalysisService service;
                PhotoAnalysisBatch<PhotoQualityCandidate> batch;
                batch.values = service.reviewCandidates(service.rankQualityCandidates(inputs.values));
                // Counts the images tried, not the candidates kept, because the scan advances by
                // it: with 50 images tried and 3 kept, `values` has 3 entries and the count is
                // still 50.
                batch.attemptedCount = inputs.attemptedCount;
                batch.unreadableIDs = std::move(inputs.unreadableIDs);
                return batch;
            });
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::burstPage(
    int start, int limit, BurstDiscoveryMode mode, std::stop_token stop, PageDone<BurstPhotoGroup> done)
{
    post<PhotoReviewPage<BurstPhotoGroup>>(
        [start, limit, mode, stop](PhotoLibraryIndex &index) {
            return guardedPage<BurstPhotoGroup>([&] {
                // A file time is no moment of taking: copied photos share one.
                auto inputs = PhotoLibraryAssetLoader(index).qualityInputs(
                    start, limit, stop, PhotoLibraryAssetLoader::InputDate::captured);
                PhotoAnalysisBatch<BurstPhotoGroup> batch;
                // The 2.0 equals `BurstReviewPolicy::maximumInterval` but is a separate literal;
                // changing one leaves the other as it was.
                batch.values = PhotoQualityAnalysisService().burstGroups(inputs.values, mode, 2.0);
                batch.attemptedCount = inputs.attemptedCount;
                batch.unreadableIDs = std::move(inputs.unreadableIDs);
                return batch;
            });
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::scenePage(AlbumSceneFilter filter, int start, int limit, std::stop_token stop,
    std::function<void()> onExamined, PageDone<AlbumSceneAsset> done)
{
    QPointer<QObject> receiver(&m_receiver);
    post<PhotoReviewPage<AlbumSceneAsset>>(
        [filter, start, limit, stop, onExamined, receiver](PhotoLibraryIndex &index) {
            // Called on the pool thread during the load, so each step is posted to the receiver
            // instead of calling `onExamined` directly. The loader's two numbers are ignored; one
            // call means one step.
            const auto examined = [onExamined, receiver](int, int) {
                if (onExamined)
                    BackgroundCall::postWhileAlive(receiver, [onExamined](QObject &) { onExamined(); });
            };
            return guardedPage<AlbumSceneAsset>(
                [&] { return PhotoLibraryAssetLoader(index).sceneAssets(filter, start, limit, examined, stop); });
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::similarPage(
    int start, int limit, std::stop_token stop, PageDone<PhotoLibraryCandidate> done)
{
    post<PhotoReviewPage<PhotoLibraryCandidate>>(
        [start, limit, stop](PhotoLibraryIndex &index) {
            // The page is built first and judged afterwards, so a stop seen by then overrides a
            // complete or failed page as well.
            auto page = guardedPage<PhotoLibraryCandidate>(
                [&] { return PhotoLibraryAssetLoader(index).similarPhotos(start, limit, stop); });
            // The loader answers what it had when stopped; a paused page is analysed again.
            if (stop.stop_requested())
                return PhotoReviewPage<PhotoLibraryCandidate>::cancelled();
            return page;
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::recommendedSimilar(
    std::vector<SimilarPhotoGroup> groups, std::function<void(QSet<QString>)> done)
{
    post<QSet<QString>>(
        [groups = std::move(groups)](
            PhotoLibraryIndex &index) { return PhotoLibraryAssetLoader(index).recommendedSimilarPhotoIDs(groups); },
        std::move(done));
}

void PhotoReviewFolderLibrary::highResolutionPhotos(std::function<void(HighResolutionLoad)> done)
{
    post<HighResolutionLoad>(
        [](PhotoLibraryIndex &index) {
            index.refresh();
            const std::vector<PhotoLibraryAsset> images = index.assets(PhotoLibraryAsset::Kind::image);
            HighResolutionLoad load;
            // Includes images whose pixel size is unknown, which the test below leaves out.
            load.scannedCount = int(images.size());
            for (const PhotoLibraryAsset &asset : images) {
                // Widened to 64 bits before multiplying: 60000 × 40000 is 2,400,000,000, beyond a
                // 32-bit int. With the threshold of 12,000,000, an image of 4000 × 3000 just
                // passes and one of 4000 × 2999 does not.
                const qint64 width = asset.pixelSize.width();
                const qint64 height = asset.pixelSize.height();
                if (width > 0 && height > 0 && width * height >= HighResolutionPhotoService::pixelThreshold)
                    load.photos.push_back({asset.identifier, width, height, asset.creationDate, 0});
            }
            load.photos
                = HighResolutionPhotoService::sorted(std::move(load.photos), HighResolutionPhotoSortMode::resolution);
            return load;
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::byteCounts(QStringList ids, std::function<void(QHash<QString, qint64>)> done)
{
    post<QHash<QString, qint64>>(
        [ids](PhotoLibraryIndex &index) {
            return HighResolutionPhotoService::byteCounts(ids, [&index](const QStringList &batch) {
                std::vector<HighResolutionPhotoService::AssetSize> found;
                // Identifiers that are gone from the index, or that belong to something other than
                // an image, add no row. The reference to `index` holds because the lookup takes
                // place inside this job.
                for (const QString &id : batch)
                    if (const auto asset = index.asset(id); asset && asset->kind == PhotoLibraryAsset::Kind::image)
                        found.push_back({asset->identifier, asset->size, asset->pixelSize});
                return found;
            });
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::screenshotPhotos(std::function<void(std::vector<HighResolutionPhoto>)> done)
{
    post<std::vector<HighResolutionPhoto>>(
        [](PhotoLibraryIndex &index) {
            index.refresh();
            std::vector<HighResolutionPhoto> rows;
            for (const PhotoLibraryAsset &asset : index.albumAssets(PhotoLibraryAsset::screenshotsSubtype))
                rows.push_back(
                    {asset.identifier, asset.pixelSize.width(), asset.pixelSize.height(), asset.creationDate, 0});
            return rows;
        },
        std::move(done));
}

void PhotoReviewFolderLibrary::byteCount(QSet<QString> ids, std::function<void(qint64)> done)
{
    post<qint64>(
        [ids](PhotoLibraryIndex &index) { return PhotoLibraryAssetLoader(index).byteCount(ids); }, std::move(done));
}

namespace {

// Carries both arguments of `DeleteDone` through `post`, which hands over a single value.
struct Deleted
{
    PhotoLibraryDeleteResult result;
    std::exception_ptr error;
};

} // namespace

void PhotoReviewFolderLibrary::deleteAssets(QSet<QString> ids, DeleteDone done)
{
    post<Deleted>(
        [ids, trashRoot = m_trashRoot](PhotoLibraryIndex &index) -> Deleted {
            // The exception is kept as a value here; left to `post`, it would be swallowed and the
            // screen would get no error.
            try {
                // The screen's confirmation was the question; nobody is asked twice.
                PhotoLibraryDeleteResult result = PhotoLibraryActions::deleteAssets(
                    ids, index, [](int, qint64) { return true; }, trashRoot);
                // Later requests that do not refresh, such as `byteCount`, then no longer find the
                // moved files in the index.
                index.refresh();
                return {std::move(result), nullptr};
            } catch (...) {
                return {{}, std::current_exception()};
            }
        },
        [done](const Deleted &deleted) { done(deleted.result, deleted.error); });
}
