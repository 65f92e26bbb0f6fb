/*
 * Keeps the access status and the counts of the overview and renews the counts in the background.
 * refreshCounts gives the worker copies of the environment, the time and a cancellation token; the
 * worker fills a Counts value, and the completion stores it through applyCounts or, after a
 * cancel, merely clears the loading flag. That flag admits one recount at a time.
 */
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewState.h"

#include "core/services/processing/ProcessingOutcome.h"
#include "shared/photolibrary/PhotoLibraryAssetLoader.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/BackgroundCall.h"

// The result of one recount, handed from the worker to the completion as a whole, so the members
// never hold a half-finished count.
struct PhotoLibraryOverviewState::Counts
{
    int photos = 0;
    int videos = 0;
    int recent = 0;
    std::map<AlbumSceneFilter, std::optional<int>> scenes;
};

PhotoLibraryOverviewEnvironment PhotoLibraryOverviewEnvironment::standard()
{
    const QString folder = PhotoLibrary::folder();
    return {folder, PhotoLibraryIndex::standardIndexPath(folder), &Clock::system()};
}

PhotoLibraryOverviewState::PhotoLibraryOverviewState(PhotoLibraryOverviewEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_authorization(PhotoLibraryAuthorization::status(m_environment.root))
{ }

PhotoLibraryOverviewState::~PhotoLibraryOverviewState()
{
    leave();
}

void PhotoLibraryOverviewState::leave()
{
    // Only requests the stop. The loading flag is cleared by the completion, so until that has run
    // refreshCounts still returns false.
    if (m_work)
        m_work->cancel();
}

void PhotoLibraryOverviewState::answerAccess(bool granted)
{
    PhotoLibraryAuthorization::storeAnswer(granted);
    // Asks for the status again instead of deriving it from `granted`, since it also depends on
    // the library's folder.
    m_authorization = PhotoLibraryAuthorization::status(m_environment.root);
    emit changed();
    refreshCounts();
}

bool PhotoLibraryOverviewState::refreshCounts()
{
    if (!allowsReading() || m_isLoadingLibrary)
        return false;
    m_isLoadingLibrary = true;
    const CancellationToken token;
    // The kept token and the worker's copy have to share their cancelled state, as leave() cancels
    // this one.
    m_work = token;
    emit changed();
    const PhotoLibraryOverviewEnvironment environment = m_environment;
    // Read once, so the recent count and the scene counts refer to the same instant. At 10:00 on
    // 31 March the cutoff is 10:00 on 1 March.
    const QDateTime now = environment.clock->currentDateTime();
    const QDateTime cutoff = now.addDays(-30);
    BackgroundCall::start<ProcessingError>(
        this, token,
        [environment, now, cutoff, token] {
            Counts counts;
            // Gives each scene an entry up front, so a scene stays "not counted" when the index
            // fails before its turn.
            for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases)
                counts.scenes[filter] = std::nullopt;
            try {
                PhotoLibraryIndex index(environment.root, environment.indexPath);
                index.refresh();
                token.throwIfCancelled();
                counts.photos = index.count(PhotoLibraryAsset::Kind::image);
                counts.videos = index.count(PhotoLibraryAsset::Kind::video);
                counts.recent = index.countCreatedSince(cutoff);
                PhotoLibraryAssetLoader loader(index);
                for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases) {
                    token.throwIfCancelled();
                    counts.scenes[filter] = loader.sceneMemberCount(filter, now);
                }
            } catch (const PersistenceError &) {
                // An index that cannot be opened counts nothing.
            }
            return counts;
        },
        [this, token](const ProcessingOutcome<Counts> &outcome) {
            // Checks the token as well, because a cancel may come after the worker has finished;
            // the earlier counts are then kept.
            if (outcome.isCancelled() || token.isCancelled()) {
                m_isLoadingLibrary = false;
                emit changed();
                return;
            }
            // A failed recount yields zeros and an empty scene map, so readers must cope with a
            // missing scene.
            applyCounts(outcome.valueOr({}));
        });
    return true;
}

void PhotoLibraryOverviewState::applyCounts(const Counts &counts)
{
    m_photoCount = counts.photos;
    m_videoCount = counts.videos;
    m_recentCount = counts.recent;
    m_sceneCounts = counts.scenes;
    // Cleared before changed() goes out, because the view reads the flag in its handler to decide
    // whether the recount is over.
    m_isLoadingLibrary = false;
    emit changed();
    emit countsRefreshed();
}

#include "moc_PhotoLibraryOverviewState.cpp"
