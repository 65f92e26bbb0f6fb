// The review scan cycle on a library the test answers page by page, with real saved scans.
#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryTestValues.h"
#include "FakeReviewLibrary.h"
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "shared/photoreview/PhotoReviewController.h"

using PhotoLibraryTestValues::ids;

namespace {

using Status = PhotoLibraryAuthorization::Status;

PhotoQualityCandidate photoReviewScanBlurry(const QString &id, double sharpness = 0.001)
{
    PhotoQualityCandidate candidate;
    candidate.assetID = id;
    candidate.score.sharpness = sharpness;
    return candidate;
}

PhotoQualityCandidate member(const QString &id, double sharpness)
{
    return photoReviewScanBlurry(id, sharpness);
}

// Builds a group whose members get sharper from first to last, starting at 0.2 and rising by 0.1,
// and lets the real quality service choose the recommended one. The same photo can therefore have
// different scores in two groups, depending on its place.
BurstPhotoGroup photoReviewScanGroup(
    const QStringList &members, BurstPhotoGroupSource source, std::optional<QString> identifier)
{
    std::vector<PhotoQualityCandidate> candidates;
    double sharpness = 0.1;
    for (const QString &id : members)
        candidates.push_back(member(id, sharpness += 0.1));
    // Has to come before the candidates are moved into the group; afterwards there would be
    // nothing left to rate.
    const QString recommended = PhotoQualityAnalysisService().recommendedAssetID(candidates).value_or(QString());
    return BurstPhotoGroup::make(std::move(candidates), recommended, source, identifier);
}

AlbumSceneAsset sceneAsset(const QString &id)
{
    AlbumSceneAsset asset;
    asset.id = id;
    asset.mediaKind = PhotoMediaKind::video;
    return asset;
}

std::vector<std::string> photoReviewScanCandidateIds(const std::vector<PhotoQualityCandidate> &values)
{
    return ids(values, [](const PhotoQualityCandidate &value) { return value.assetID; });
}

// Every controller made by one test shares the fake state and the scan folder. Making a second one
// imitates a restart, while store() reads and writes the saved scans past the controller.
class PhotoReviewScanTest : public ::testing::Test
{
protected:
    template <typename Policy> std::unique_ptr<PhotoReviewController<Policy>> make(Policy policy = {})
    {
        return std::make_unique<PhotoReviewController<Policy>>(
            policy, std::make_unique<FakeReviewLibrary>(state), dir.path());
    }
    PhotoLibraryScanProgressStore store() const { return PhotoLibraryScanProgressStore(dir.path()); }
    // Looks for any file in the scan folder, so it covers progress and results of every task.
    bool savedAnything() const { return !QDir(dir.path()).entryList(QDir::Files).isEmpty(); }

    QTemporaryDir dir;
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST_F(PhotoReviewScanTest, AccessRefusedAtTheStartLeavesEverythingAsItWas)
{
    for (const Status status : {Status::denied, Status::restricted, Status::notDetermined}) {
        state->status = status;
        // With ten images to read, the empty queue below can only come from the refused access and
        // not from an empty library.
        state->images = 10;
        auto controller = make<BlurReviewPolicy>();
        controller->scan();
        ASSERT_TRUE(controller->error().has_value());
        EXPECT_EQ(
            controller->error()->payload(), AppLocalization::string(QStringLiteral("photo.analysis.access-required")));
        EXPECT_FALSE(controller->isScanning());
        EXPECT_FALSE(controller->hasScanTask());
        // Refusal comes before the first page is asked for, and nothing is written that a later
        // start could take for a scan.
        EXPECT_TRUE(state->blur.empty());
        EXPECT_FALSE(savedAnything());
    }
}

TEST_F(PhotoReviewScanTest, AnEmptyLibraryIsCompleteAtOnceAndSaved)
{
    // The state's image count is still 0, so there is no page to ask for and the scan finishes
    // inside scan().
    auto controller = make<BlurReviewPolicy>();
    controller->scan();
    EXPECT_TRUE(state->blur.empty());
    EXPECT_FALSE(controller->isScanning());
    EXPECT_TRUE(controller->scanProgress().isFullyAnalyzed());
    // Read from disk: a finished scan of nothing is stored as started, which sets it apart from a
    // library that was never scanned.
    const auto saved = store().progress(PhotoLibraryScanTask::blurryPhotos, 0, false);
    EXPECT_EQ(saved.totalCount, 0);
    EXPECT_EQ(saved.started, true);
}

TEST_F(PhotoReviewScanTest, ACompleteScanEndsAtOnceWithItsList)
{
    state->images = 120;
    // Saved as 120 of 120 for a library that still has 120 images, so neither count gives a reason
    // to scan again.
    store().save(startedProgress(120, 120), PhotoLibraryScanTask::blurryPhotos);
    store().saveResult(
        std::vector {photoReviewScanBlurry(QStringLiteral("a.jpg"))}, PhotoLibraryScanTask::blurryPhotos);
    auto controller = make<BlurReviewPolicy>();
    controller->restoreSavedScan();
    controller->scan();
    EXPECT_TRUE(state->blur.empty());
    EXPECT_FALSE(controller->isScanning());
    EXPECT_EQ(photoReviewScanCandidateIds(controller->items()), std::vector<std::string> {"a.jpg"});
}

// Runs pages until the scan stops, answering each with the images left in its window.
template <typename Queue, typename Make>
std::pair<std::vector<std::pair<int, int>>, std::vector<qint64>> photoReviewScanWalk(
    Queue &queue, int images, const PhotoReviewScanController &controller, Make make)
{
    std::vector<std::pair<int, int>> asked;
    std::vector<qint64> processed;
    // answer() runs the event loop before it returns, so the next request is already queued when
    // the condition is checked. The loop ends when the scan asks for nothing more.
    while (!queue.empty()) {
        const int start = queue.front().start;
        const int limit = queue.front().limit;
        asked.emplace_back(start, limit);
        // The last window can reach past the end: for 120 images a page at 100 with limit 50
        // examines only 20.
        answer(queue, make(start), std::min(limit, images - start));
        processed.push_back(controller.scanProgress().processedCount);
    }
    return {asked, processed};
}

TEST_F(PhotoReviewScanTest, PagesWalkTheLibraryWithTheirSizesAndOverlap)
{
    state->images = 120;
    auto blur = make<BlurReviewPolicy>();
    blur->scan();
    // Each page returns a candidate named after its start, p0, p50 and p100, so the three items
    // show that no page was lost or taken twice.
    const auto [blurAsked, blurProcessed] = photoReviewScanWalk(state->blur, 120, *blur,
        [](int start) { return std::vector {photoReviewScanBlurry(QStringLiteral("p%1").arg(start))}; });
    EXPECT_EQ(blurAsked, (std::vector<std::pair<int, int>> {{0, 50}, {50, 50}, {100, 50}}));
    EXPECT_EQ(blurProcessed, (std::vector<qint64> {50, 100, 120}));
    EXPECT_FALSE(blur->isScanning());
    EXPECT_TRUE(blur->scanProgress().isFullyAnalyzed());
    EXPECT_EQ(blur->items().size(), 3u);
    EXPECT_EQ(store().result<PhotoQualityCandidate>(PhotoLibraryScanTask::blurryPhotos)->size(), 3u);

    state->images = 1000;
    auto burst = make<BurstReviewPolicy>();
    burst->scan();
    const auto [burstAsked, burstProcessed]
        = photoReviewScanWalk(state->burst, 1000, *burst, [](int) { return std::vector<BurstPhotoGroup>(); });
    // The second burst page goes back 30 images, to 470, and its limit grows by the same 30 to end
    // at 1000. The overlap lets a burst that crosses the border be seen whole.
    EXPECT_EQ(burstAsked, (std::vector<std::pair<int, int>> {{0, 500}, {470, 530}}));
    // The overlap is not counted twice: 470 plus 530 gives 1000 and not 1030.
    EXPECT_EQ(burstProcessed, (std::vector<qint64> {500, 1000}));
    EXPECT_TRUE(burst->scanProgress().isFullyAnalyzed());
}

TEST_F(PhotoReviewScanTest, APageThatExaminesNothingNewFailsWithoutAnError)
{
    state->images = 120;
    auto blur = make<BlurReviewPolicy>();
    blur->scan();
    // No image was examined although 120 are waiting. Asking again from the same start could go on
    // without end, so the scan has to stop as failed.
    answer(state->blur, std::vector<PhotoQualityCandidate>(), 0);
    EXPECT_TRUE(state->blur.empty());
    EXPECT_EQ(blur->scanProgress().failed, true);
    EXPECT_FALSE(blur->error().has_value());
    EXPECT_FALSE(blur->isScanning());

    state->images = 1000;
    auto burst = make<BurstReviewPolicy>();
    burst->scan();
    answer(state->burst, std::vector<BurstPhotoGroup>(), 500);
    // This page starts at 470, so 30 examined images reach only 500, where the first page had
    // ended. All of them lie in the overlap, and that counts as no progress.
    answer(state->burst, std::vector<BurstPhotoGroup>(), 30);
    EXPECT_TRUE(state->burst.empty());
    EXPECT_EQ(burst->scanProgress().failed, true);
    EXPECT_EQ(burst->scanProgress().processedCount, 500);
    EXPECT_FALSE(burst->error().has_value());
}

TEST_F(PhotoReviewScanTest, AFailedPageIsSavedAsFailedAndTheNextStartContinues)
{
    state->images = 120;
    auto controller = make<BlurReviewPolicy>();
    controller->scan();
    answer(state->blur, std::vector {photoReviewScanBlurry(QStringLiteral("a.jpg"))}, 50);
    // Popped by hand, because answer() can deliver only finished pages.
    auto request = std::move(state->blur.front());
    state->blur.pop_front();
    request.done(
        PhotoReviewPage<PhotoQualityCandidate>::failure(std::make_exception_ptr(std::runtime_error("decode"))));
    settle();
    ASSERT_TRUE(controller->error().has_value());
    EXPECT_EQ(controller->error()->kind(), ProcessingError::Kind::processingFailed);
    // The text of the exception reaches the error as its detail.
    EXPECT_EQ(controller->error()->detail(), QStringLiteral("decode"));
    EXPECT_FALSE(controller->isScanning());
    // The failure is on disk as well, so it would still be known after a restart.
    EXPECT_EQ(store().progress(PhotoLibraryScanTask::blurryPhotos, 120, false).failed, true);
    EXPECT_EQ(PhotoLibraryScanControlHeader::state(false, controller->scanProgress(), 120),
        PhotoLibraryScanControlHeader::State::failed);

    // A new start clears the failure and asks for the failed page again from 50; the first page is
    // not read a second time.
    controller->scan();
    EXPECT_EQ(controller->scanProgress().failed, false);
    ASSERT_EQ(state->blur.size(), 1u);
    EXPECT_EQ(state->blur.front().start, 50);
}

TEST_F(PhotoReviewScanTest, AGrownLibraryKeepsTheSavedScanOnRestoreAndRestartsOnScan)
{
    // The saved scan had finished with 100 images, and the library has since grown to 120.
    store().save(startedProgress(100, 100), PhotoLibraryScanTask::blurryPhotos);
    store().saveResult(
        std::vector {photoReviewScanBlurry(QStringLiteral("old.jpg"))}, PhotoLibraryScanTask::blurryPhotos);
    state->images = 120;
    auto controller = make<BlurReviewPolicy>();
    controller->restoreSavedScan();
    EXPECT_EQ(photoReviewScanCandidateIds(controller->items()), std::vector<std::string> {"old.jpg"});
    // The saved total and the present count stay separate values. Their difference is what lets
    // the header report new items while the old list remains visible.
    EXPECT_EQ(controller->scanProgress().totalCount, 100);
    EXPECT_EQ(controller->currentTotalCount(), 120);
    EXPECT_EQ(PhotoLibraryScanControlHeader::state(false, controller->scanProgress(), 120),
        PhotoLibraryScanControlHeader::State::newItemsFound);

    // Scanning starts over from 0 instead of going on at 100.
    controller->scan();
    ASSERT_EQ(state->blur.size(), 1u);
    EXPECT_EQ(state->blur.front().start, 0);
    EXPECT_EQ(controller->scanProgress().totalCount, 120);
    answer(state->blur, std::vector {photoReviewScanBlurry(QStringLiteral("new.jpg"))}, 50);
    // The first page of the new scan replaces the old list; old.jpg is not merged into it.
    EXPECT_EQ(photoReviewScanCandidateIds(controller->items()), std::vector<std::string> {"new.jpg"});
}

TEST_F(PhotoReviewScanTest, AShrunkLibraryDropsTheSavedScanBothWays)
{
    // Restoring and scanning must both notice that the saved scan no longer fits, so the same case
    // runs through each of them.
    for (const bool scanning : {false, true}) {
        // The 60 processed images would still fit into the 90 that are left. It is the saved total
        // of 100, above the present count, that makes the scan unusable.
        store().save(startedProgress(100, 60), PhotoLibraryScanTask::blurryPhotos);
        store().saveResult(
            std::vector {photoReviewScanBlurry(QStringLiteral("gone.jpg"))}, PhotoLibraryScanTask::blurryPhotos);
        state->images = 90;
        auto controller = make<BlurReviewPolicy>();
        if (scanning)
            controller->scan();
        else
            controller->restoreSavedScan();
        EXPECT_TRUE(controller->items().empty()) << scanning;
        EXPECT_EQ(controller->scanProgress().processedCount, 0) << scanning;
        EXPECT_EQ(controller->scanProgress().totalCount, 90) << scanning;
        // The saved result is removed from disk too, so it cannot come back at the next restore.
        EXPECT_FALSE(store().result<PhotoQualityCandidate>(PhotoLibraryScanTask::blurryPhotos)) << scanning;
        if (scanning) {
            ASSERT_EQ(state->blur.size(), 1u);
            EXPECT_EQ(state->blur.front().start, 0);
            state->blur.clear();
        }
    }
}

TEST_F(PhotoReviewScanTest, APauseInsideAPageRequestDropsThePageAndAsksItAgain)
{
    state->images = 120;
    auto controller = make<BlurReviewPolicy>();
    controller->scan();
    answer(state->blur, std::vector {photoReviewScanBlurry(QStringLiteral("a.jpg"))}, 50);
    ASSERT_EQ(state->blur.size(), 1u);
    // A pause only asks the page to stop. The scan task lives on until the page has answered,
    // which is why hasScanTask() is still true here.
    controller->pause();
    EXPECT_TRUE(state->blur.front().stop.stop_requested());
    EXPECT_TRUE(controller->hasScanTask());
    auto request = std::move(state->blur.front());
    state->blur.pop_front();
    // A cancelled page is neither a failure nor progress: no error is shown and the count stays at
    // the 50 images of the first page.
    request.done(PhotoReviewPage<PhotoQualityCandidate>::cancelled());
    settle();
    EXPECT_FALSE(controller->isScanning());
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->scanProgress().processedCount, 50);
    EXPECT_EQ(photoReviewScanCandidateIds(controller->items()), std::vector<std::string> {"a.jpg"});
    EXPECT_EQ(PhotoLibraryScanControlHeader::state(false, controller->scanProgress(), 120),
        PhotoLibraryScanControlHeader::State::paused);

    controller->startOrResume();
    ASSERT_EQ(state->blur.size(), 1u);
    // The dropped page is asked for again from its own start, so no image is skipped.
    EXPECT_EQ(state->blur.front().start, 50);
}

TEST_F(PhotoReviewScanTest, APauseDuringTheAnalysisSavesThePageThenStops)
{
    state->images = 120;
    auto controller = make<BlurReviewPolicy>();
    controller->scan();
    controller->startOrResume(); // while scanning: pauses
    // The page was already under way and comes back finished in spite of the pause. Its values and
    // its count are kept, but no further page is requested.
    answer(state->blur, std::vector {photoReviewScanBlurry(QStringLiteral("a.jpg"))}, 50);
    EXPECT_TRUE(state->blur.empty());
    EXPECT_FALSE(controller->isScanning());
    EXPECT_FALSE(controller->hasScanTask());
    EXPECT_EQ(photoReviewScanCandidateIds(controller->items()), std::vector<std::string> {"a.jpg"});
    // Saved before the scan stopped, so a restart would go on from 50.
    EXPECT_EQ(store().progress(PhotoLibraryScanTask::blurryPhotos, 120, false).processedCount, 50);
}

TEST_F(PhotoReviewScanTest, ARescanReplacesTheRunningScanAndTheOldOneWritesNothing)
{
    state->images = 120;
    auto controller = make<BlurReviewPolicy>();
    controller->scan();
    answer(state->blur, std::vector {photoReviewScanBlurry(QStringLiteral("a.jpg"))}, 50);
    controller->toggle(QStringLiteral("a.jpg"));
    // Held back to play the slow page of the replaced scan. With it out of the queue, the request
    // found after rescan() must belong to the new scan.
    auto old = std::move(state->blur.front());
    state->blur.pop_front();

    controller->rescan();
    // rescan() stops the running page, clears list and selection, removes the saved files and asks
    // for the first page, all before it returns.
    EXPECT_TRUE(old.stop.stop_requested());
    EXPECT_TRUE(controller->items().empty());
    EXPECT_TRUE(controller->selectedIDs().isEmpty());
    EXPECT_FALSE(savedAnything());
    EXPECT_TRUE(controller->isScanning());
    ASSERT_EQ(state->blur.size(), 1u);
    EXPECT_EQ(state->blur.front().start, 0);

    // The replaced scan's page arrives late, finished: it lands nowhere.
    PhotoReviewPage<PhotoQualityCandidate> late;
    late.batch.values = {photoReviewScanBlurry(QStringLiteral("late.jpg"))};
    late.batch.attemptedCount = 50;
    // This page carries no sign of the stop and looks like a good one, so the controller itself
    // has to know that it belongs to a scan that was replaced.
    old.done(std::move(late));
    settle();
    EXPECT_TRUE(controller->items().empty());
    // Had the late page been counted, this would be 50, and the new scan would skip images it
    // never read.
    EXPECT_EQ(controller->scanProgress().processedCount, 0);
    EXPECT_TRUE(controller->isScanning());
    // The end of the old scan must not clear the task of the new one.
    EXPECT_TRUE(controller->hasScanTask());
    EXPECT_FALSE(savedAnything());
    // Still only the new scan's first page is waiting: the late answer did not ask for another.
    EXPECT_EQ(state->blur.size(), 1u);
}

TEST_F(PhotoReviewScanTest, AScanRunningAtQuitComesBackPaused)
{
    state->images = 120;
    {
        auto controller = make<BlurReviewPolicy>();
        controller->scan();
        answer(state->blur, std::vector {photoReviewScanBlurry(QStringLiteral("a.jpg"))}, 50);
        // The block ends with the second page still unanswered, so the controller is destroyed in
        // the middle of a scan.
        ASSERT_TRUE(controller->isScanning());
    }
    // Drops the request the destroyed controller left behind; the shared state outlives it.
    state->blur.clear();
    auto controller = make<BlurReviewPolicy>();
    controller->restoreSavedScan();
    // Restoring shows what was saved after the first page and does not start the scan again by
    // itself.
    EXPECT_FALSE(controller->isScanning());
    EXPECT_EQ(photoReviewScanCandidateIds(controller->items()), std::vector<std::string> {"a.jpg"});
    EXPECT_EQ(PhotoLibraryScanControlHeader::state(false, controller->scanProgress(), 120),
        PhotoLibraryScanControlHeader::State::paused);
}

TEST_F(PhotoReviewScanTest, AScenePausedMidPageKeepsItsExaminedPrefixAndFindsEachMatchOnce)
{
    // A scene scan takes its total from the scene count and not from the image count.
    state->sceneItems = 10;
    auto controller = make(SceneReviewPolicy {AlbumSceneFilter::screenRecordings});
    controller->scan();
    ASSERT_EQ(state->scene.size(), 1u);
    // Each call moves the visible progress on by one item while the page is still open.
    for (int i = 0; i < 4; ++i)
        state->scene.front().onExamined();
    EXPECT_EQ(controller->scanProgress().processedCount, 4);
    controller->pause();
    // The page stops after 4 of the 10 items and reports what it found among them. Unlike a
    // cancelled page it is kept, and the 4 already counted item by item are not added again.
    answer(state->scene, std::vector {sceneAsset(QStringLiteral("m1")), sceneAsset(QStringLiteral("m3"))}, 4);
    EXPECT_FALSE(controller->isScanning());
    // A short page after a pause is not taken for a failed one.
    EXPECT_FALSE(controller->scanProgress().failed.value_or(false));
    EXPECT_EQ(store().progress(PhotoLibraryScanTask::screenRecordings, 10, false).processedCount, 4);

    controller->scan();
    ASSERT_EQ(state->scene.size(), 1u);
    // The scan goes on behind the examined items, so m1 and m3 are not met again, and 4 plus 6
    // completes the total of 10.
    EXPECT_EQ(state->scene.front().start, 4);
    answer(state->scene, std::vector {sceneAsset(QStringLiteral("m6"))}, 6);
    EXPECT_EQ(ids(controller->items(), [](const AlbumSceneAsset &asset) { return asset.id; }),
        (std::vector<std::string> {"m1", "m3", "m6"}));
    EXPECT_TRUE(controller->scanProgress().isFullyAnalyzed());
}

TEST_F(PhotoReviewScanTest, ScenesListNewestFirstAndUndatedLast)
{
    AlbumSceneAsset undated = sceneAsset(QStringLiteral("u"));
    AlbumSceneAsset older = sceneAsset(QStringLiteral("o"));
    older.creationDate = PhotoLibraryTestValues::at(0);
    AlbumSceneAsset newer = sceneAsset(QStringLiteral("n"));
    newer.creationDate = PhotoLibraryTestValues::at(60);
    const SceneReviewPolicy policy;
    // The input has the undated item first and the newest last, so the expected order can come
    // only from the sorting and not from the merge.
    EXPECT_EQ(ids(policy.displayed(policy.merge({undated, older}, {newer})),
                  [](const AlbumSceneAsset &asset) { return asset.id; }),
        (std::vector<std::string> {"n", "o", "u"}));
}

TEST_F(PhotoReviewScanTest, BurstGroupsJoinByIdentifier)
{
    const auto native = BurstPhotoGroupSource::nativeBurst;
    const auto rapid = BurstPhotoGroupSource::rapidShots;
    const BurstReviewPolicy policy;
    struct Case
    {
        const char *name;
        std::vector<BurstPhotoGroup> first;
        std::vector<BurstPhotoGroup> second;
        std::vector<std::vector<std::string>> members;
    };
    // The two native groups share an identifier and become one, with b, which both contain, listed
    // once. The rapid groups are given no identifier and differ in their members, so both stay in
    // the list.
    const Case cases[] = {
        {"native across a page border",
            {photoReviewScanGroup({QStringLiteral("a"), QStringLiteral("b")}, native, QStringLiteral("native-X"))},
            {photoReviewScanGroup({QStringLiteral("b"), QStringLiteral("c")}, native, QStringLiteral("native-X"))},
            {{"a", "b", "c"}}},
        {"rapid run across a page border",
            {photoReviewScanGroup({QStringLiteral("a"), QStringLiteral("b")}, rapid, std::nullopt)},
            {photoReviewScanGroup(
                {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, rapid, std::nullopt)},
            {{"a", "b"}, {"a", "b", "c"}}},
    };
    for (const Case &c : cases) {
        // The first page is merged into an empty list, as at the start of a scan, so both merges
        // are exercised.
        const auto merged = policy.merge(policy.merge({}, c.first), c.second);
        std::vector<std::vector<std::string>> members;
        for (const BurstPhotoGroup &joined : merged)
            members.push_back(photoReviewScanCandidateIds(joined.candidates));
        EXPECT_EQ(members, c.members) << c.name;
    }
    // Both pages recommend b, but the joined group must carry the choice the quality service makes
    // over all of its members.
    const auto joined = policy.merge(
        {photoReviewScanGroup({QStringLiteral("a"), QStringLiteral("b")}, native, QStringLiteral("native-X"))},
        {photoReviewScanGroup({QStringLiteral("c"), QStringLiteral("b")}, native, QStringLiteral("native-X"))});
    EXPECT_EQ(
        joined.front().recommendedAssetID, PhotoQualityAnalysisService().recommendedAssetID(joined.front().candidates));

    // Without candidates there is nothing to rate, so the joined group takes the recommendation of
    // the group that came later.
    BurstPhotoGroup older = BurstPhotoGroup::make({}, QStringLiteral("older"), native, QStringLiteral("native-Y"));
    BurstPhotoGroup newer = BurstPhotoGroup::make({}, QStringLiteral("newer"), native, QStringLiteral("native-Y"));
    EXPECT_EQ(policy.merge({older}, {newer}).front().recommendedAssetID, QStringLiteral("newer"));
}

TEST_F(PhotoReviewScanTest, ABurstScanUsesItsModesOwnSavedScan)
{
    // Each mode saves under its own task. With a shared one, switching modes would show or
    // overwrite the groups of the other.
    EXPECT_EQ(BurstReviewPolicy {BurstDiscoveryMode::nativeOnly}.task(), PhotoLibraryScanTask::nativeBurstPhotos);
    EXPECT_EQ(
        BurstReviewPolicy {BurstDiscoveryMode::includingRapidShots}.task(), PhotoLibraryScanTask::rapidBurstPhotos);
    state->images = 10;
    auto controller = make(BurstReviewPolicy {BurstDiscoveryMode::includingRapidShots});
    controller->scan();
    ASSERT_EQ(state->burst.size(), 1u);
    // The mode has to reach the library with the page request, since it is the library that forms
    // the groups.
    EXPECT_EQ(state->burst.front().mode, BurstDiscoveryMode::includingRapidShots);
}

} // namespace
