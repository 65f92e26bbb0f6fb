// The similar-photo scan on a library the test answers page by page, with real saved scans:
// pages, pauses, restores, merges, a library that changes under the scan, refused access, and a
// burst of twenty thousand look-alikes within bounded memory and processor time.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "FakeReviewLibrary.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "support/LimitedRerun.h"

namespace {

using Status = PhotoLibraryAuthorization::Status;
using Controller = PhotoReviewController<SimilarReviewPolicy>;
constexpr auto similarPhotoScanTask = PhotoLibraryScanTask::similarPhotos;

// A fixed moment in UTC, so the dates depend neither on the clock nor on the time zone of the
// machine.
const QDateTime similarPhotoScanBase = QDateTime::fromSecsSinceEpoch(1714550400, Qt::UTC);

// Image `i` of a library in which images 2k and 2k + 1 look alike and are 10 s apart, and
// pairs lie 400 s apart; newest first, as the pages run.
PhotoLibraryCandidate image(int i)
{
    PhotoLibraryCandidate candidate;
    // Padded to four digits, so up to img-9999 the order of the IDs as text is the order of the
    // indexes.
    candidate.id = QStringLiteral("img-%1").arg(i, 4, 10, QLatin1Char('0'));
    // Images 2 and 3 lie 400 s and 410 s before the base. The gap from image 1, at 10 s, to image
    // 2 is 390 s.
    candidate.creationDate = similarPhotoScanBase.addSecs(-qint64(i / 2) * 400 - (i % 2) * 10);
    // Both images of a pair get the same value: pair 1 gives 37, and pair 7 gives 259 % 256 = 3.
    // As 37 is odd, the values repeat only after 256 pairs, and those photos are more than a day
    // apart.
    const auto bits = std::uint8_t(i / 2 * 37 % 256);
    candidate.fingerprint = std::vector<std::uint8_t> {bits, std::uint8_t(~bits), 0x0F, 0xF0, bits, 0x33, 0x55, 0xAA};
    return candidate;
}

std::vector<PhotoLibraryCandidate> images(int start, int count)
{
    std::vector<PhotoLibraryCandidate> out;
    for (int i = start; i < start + count; ++i)
        out.push_back(image(i));
    return out;
}

// A burst of `count` look-alikes 10 ms apart, newest first: each differs from the one before in
// three bits, so they make one group only through one another.
std::vector<PhotoLibraryCandidate> lookAlikes(int count)
{
    std::vector<PhotoLibraryCandidate> out;
    std::uint64_t bits = 0x0123456789abcdefULL;
    std::uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        for (int flip = 0; flip < 3; ++flip) {
            // The sequence starts from a fixed seed and wraps at 32 bits, so each run draws the
            // same burst.
            seed = seed * 1664525u + 1013904223u;
            // The top six bits give a position from 0 to 63, which is a valid shift for 64 bits.
            // XOR flips the bit, so a position drawn twice within a step is back where it was.
            bits ^= std::uint64_t(1) << (seed >> 26);
        }
        PhotoLibraryCandidate candidate;
        candidate.id = QStringLiteral("burst-%1").arg(i, 5, 10, QLatin1Char('0'));
        // For 20,000 photos the last lies 199.99 s before the first.
        candidate.creationDate = similarPhotoScanBase.addMSecs(-qint64(i) * 10);
        std::vector<std::uint8_t> print(8);
        // Lowest byte first: the starting value would give 0xEF as the first byte and 0x01 as the
        // last.
        for (std::size_t byte = 0; byte < print.size(); ++byte)
            print[byte] = std::uint8_t(bits >> (8 * byte));
        candidate.fingerprint = std::move(print);
        out.push_back(std::move(candidate));
    }
    return out;
}

// A scan asks the fake library for a page, and the request waits in `state->similar` until the
// test answers it, mostly through answerPage(). Between two answers a test can look at the
// controller and the saved scan, pause, or change the library. Controllers from make() share
// `state` and `dir`, so a second one acts as the screen opened again.
class SimilarPhotoScanTest : public ::testing::Test
{
protected:
    std::unique_ptr<Controller> make()
    {
        return std::make_unique<Controller>(
            SimilarReviewPolicy {}, std::make_unique<FakeReviewLibrary>(state), dir.path());
    }
    PhotoLibraryScanProgressStore store() const { return PhotoLibraryScanProgressStore(dir.path()); }
    bool savedAnything() const { return !QDir(dir.path()).entryList(QDir::Files).isEmpty(); }

    // Answers the waiting page with the library's images in its window, then waits until the
    // scan asks for the next page or ends.
    void answerPage(Controller &controller)
    {
        // front() on an empty queue is undefined, so a test that answers a page nobody asked for
        // has to stop here.
        ASSERT_FALSE(state->similar.empty());
        const int start = state->similar.front().start;
        // The image count is read when the page is answered, not when it was asked for, so a
        // change made in between shows in the answer. With 1200 images the page at 1000 gets 200,
        // and a start beyond the end gets 0.
        const int count = std::max(0, std::min(state->similar.front().limit, state->images - start));
        answer(state->similar, images(start, count), count);
        waitForScan(controller);
    }
    void waitForScan(Controller &controller)
    {
        // Waiting for the next page alone would time out after the last one, so the end of the
        // scan is accepted too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->similar.empty() || !controller.isScanning(); }, 10000));
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST_F(SimilarPhotoScanTest, AnEmptyLibraryIsSavedAnalysedAtOnce)
{
    auto controller = make();
    controller->scan();
    waitForScan(*controller);
    // With no image to read, the scan has to finish without asking for a page.
    EXPECT_TRUE(state->similar.empty());
    EXPECT_FALSE(controller->isScanning());
    EXPECT_TRUE(controller->scanProgress().isFullyAnalyzed());
    const auto saved = store().progress(similarPhotoScanTask, 0, false);
    EXPECT_EQ(saved.totalCount, 0);
    EXPECT_EQ(saved.processedCount, 0);
    // Zero of zero says little by itself; this flag tells that a scan was run and saved.
    EXPECT_EQ(saved.started, true);
    EXPECT_TRUE(controller->items().empty());
}

TEST_F(SimilarPhotoScanTest, PagesOfFiveHundredAreSavedWithTheirCandidatesAndGroupedAfterEach)
{
    state->images = 1200;
    auto controller = make();
    controller->scan();
    ASSERT_EQ(state->similar.size(), 1u);
    std::vector<int> starts;
    // The groups shown after each page. Pages end after 500, 1000 and 1200 images, always between
    // two pairs, so half the images are groups: 250, 500 and 600.
    std::vector<std::size_t> groupCounts;
    while (!state->similar.empty()) {
        starts.push_back(state->similar.front().start);
        EXPECT_EQ(state->similar.front().limit, 500);
        answerPage(*controller);
        groupCounts.push_back(controller->items().size());
        // Read back from disk while the scan still has pages to go, which shows that each page is
        // saved as it comes and not only at the end.
        if (starts.size() == 1) {
            const auto progress = store().progress(similarPhotoScanTask, 1200, true);
            EXPECT_EQ(progress.processedCount, 500);
            EXPECT_EQ(progress.totalCount, 1200);
            EXPECT_EQ(store().result<PhotoLibraryCandidate>(similarPhotoScanTask)->size(), 500u);
        }
    }
    EXPECT_EQ(starts, (std::vector<int> {0, 500, 1000}));
    // Each pair of look-alikes 10 s apart is one group; decoys 400 s away stay out.
    EXPECT_EQ(groupCounts, (std::vector<std::size_t> {250, 500, 600}));
    EXPECT_FALSE(controller->isScanning());
    EXPECT_TRUE(controller->scanProgress().isFullyAnalyzed());
    for (const SimilarPhotoGroup &group : controller->items())
        EXPECT_EQ(group.candidates.size(), 2u);
}

TEST_F(SimilarPhotoScanTest, APauseDuringAPageDropsItAndTheNextStartReadsItAgain)
{
    state->images = 1200;
    auto controller = make();
    controller->scan();
    answerPage(*controller);
    ASSERT_EQ(state->similar.front().start, 500);
    // The request for images 500 to 999 is already out at this point.
    controller->pause();
    // The page comes back whole, yet it was paused: nothing of it is kept.
    answerPage(*controller);
    EXPECT_FALSE(controller->isScanning());
    EXPECT_EQ(controller->scanProgress().processedCount, 500);
    EXPECT_EQ(store().result<PhotoLibraryCandidate>(similarPhotoScanTask)->size(), 500u);
    controller->scan();
    ASSERT_EQ(state->similar.size(), 1u);
    // The next scan asks for the dropped page again, so the pause leaves no gap in the library.
    EXPECT_EQ(state->similar.front().start, 500);
}

TEST_F(SimilarPhotoScanTest, ANewScreenShowsTheSavedGroupsPausedAndContinuesThere)
{
    state->images = 1200;
    {
        // The inner block destroys the controller while its request is still waiting.
        auto controller = make();
        controller->scan();
        answerPage(*controller);
        answerPage(*controller);
        // Closed while its third page runs.
        ASSERT_EQ(state->similar.size(), 1u);
    }
    // The leftover request belongs to the destroyed controller. It has to go, or the check for a
    // single request further down would count it as well.
    state->similar.clear();
    auto reopened = make();
    reopened->restoreSavedScan();
    // Unlike the scan, the restore needs no page from the library, but it finishes only after the
    // event loop has run. Until then the screen counts as busy.
    EXPECT_TRUE(reopened->isRestoringScan());
    EXPECT_TRUE(reopened->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reopened->isRestoringScan(); }, 10000));
    // Two answered pages hold 1000 images, which make 500 pairs.
    EXPECT_EQ(reopened->items().size(), 500u);
    EXPECT_EQ(reopened->scanProgress().processedCount, 1000);
    EXPECT_EQ(reopened->scanProgress().totalCount, 1200);
    EXPECT_FALSE(reopened->isScanning());
    EXPECT_FALSE(reopened->scanProgress().isFullyAnalyzed());
    reopened->scan();
    ASSERT_EQ(state->similar.size(), 1u);
    EXPECT_EQ(state->similar.front().start, 1000);
}

TEST_F(SimilarPhotoScanTest, MergeReplacesByIdAndOrdersNewestFirstWithEqualDatesById)
{
    const SimilarReviewPolicy policy;
    PhotoLibraryCandidate sameTimeB = image(0);
    sameTimeB.id = QStringLiteral("b");
    PhotoLibraryCandidate sameTimeA = image(0);
    sameTimeA.id = QStringLiteral("a");
    PhotoLibraryCandidate undated = image(5);
    undated.creationDate.reset();
    PhotoLibraryCandidate older = image(3);
    PhotoLibraryCandidate olderAgain = older;
    // The same ID without a fingerprint, so the merged list shows which of the two was kept.
    olderAgain.fingerprint.reset();
    struct Case
    {
        std::vector<PhotoLibraryCandidate> accumulated;
        std::vector<PhotoLibraryCandidate> found;
        std::vector<QString> expected;
    };
    // The second and third case swap the inputs and expect the same order, so equal dates are
    // settled by ID and not by arrival. An undated photo goes last, even after older ones.
    const std::vector<Case> cases {
        {{}, {}, {}},
        {{sameTimeB}, {sameTimeA}, {QStringLiteral("a"), QStringLiteral("b")}},
        {{sameTimeA}, {sameTimeB}, {QStringLiteral("a"), QStringLiteral("b")}},
        {{undated, older}, {sameTimeB}, {QStringLiteral("b"), older.id, undated.id}},
        {{older, sameTimeA}, {olderAgain}, {QStringLiteral("a"), older.id}},
    };
    for (const Case &c : cases) {
        const auto merged = policy.merge(c.accumulated, c.found);
        std::vector<QString> ids;
        for (const PhotoLibraryCandidate &candidate : merged)
            ids.push_back(candidate.id);
        EXPECT_EQ(ids, c.expected);
    }
    // A candidate met again replaces the earlier one.
    const auto merged = policy.merge({older, sameTimeA}, {olderAgain});
    // sameTimeA is newer, so the photo met twice is at the back.
    EXPECT_FALSE(merged.back().fingerprint.has_value());
}

TEST_F(SimilarPhotoScanTest, APhotoAddedAfterAFinishedScanIsReportedAndAStartBeginsAfresh)
{
    state->images = 4;
    auto controller = make();
    controller->scan();
    answerPage(*controller);
    ASSERT_TRUE(controller->scanProgress().isFullyAnalyzed());
    state->images = 5;
    auto next = make();
    next->restoreSavedScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next->isRestoringScan(); }, 10000));
    // The saved scan keeps its own total of 4 and stays finished, while currentTotalCount() tells
    // the 5 of today. The difference between the two is what reports the new photo.
    EXPECT_EQ(next->scanProgress().totalCount, 4);
    EXPECT_EQ(next->currentTotalCount(), 5);
    EXPECT_TRUE(next->scanProgress().isFullyAnalyzed());
    // New photos come first in the page order, so going on behind image 4 would miss the added
    // one. The start therefore reads from 0 again.
    next->startOrResume();
    ASSERT_EQ(state->similar.size(), 1u);
    EXPECT_EQ(state->similar.front().start, 0);
    EXPECT_EQ(next->scanProgress().totalCount, 5);
}

TEST_F(SimilarPhotoScanTest, AnImageAddedDuringTheScanStartsItAfreshAndItNeverEndsUnfinished)
{
    state->images = 600;
    auto controller = make();
    controller->scan();
    // A photo arrives while the first page runs: the newest-first pages shift by one.
    state->images = 601;
    answerPage(*controller);
    // Going on at 500 would read the shifted image 499 a second time and never see the new one, so
    // the scan starts over at 0.
    EXPECT_EQ(state->similar.front().start, 0);
    EXPECT_EQ(controller->scanProgress().totalCount, 601);
    // The first page was read before the shift was noticed, so nothing of it may stay saved.
    EXPECT_FALSE(store().result<PhotoLibraryCandidate>(similarPhotoScanTask).has_value());
    answerPage(*controller);
    // Another arrives during the last page: the scan does not end as finished.
    state->images = 602;
    // This answers the page at 500 with 102 images, since the library now has 602.
    answerPage(*controller);
    EXPECT_TRUE(controller->isScanning());
    ASSERT_EQ(state->similar.size(), 1u);
    EXPECT_EQ(state->similar.front().start, 0);
    // The library stays still from here on, so pages of 500 and 102 images finish the scan.
    while (!state->similar.empty())
        answerPage(*controller);
    EXPECT_TRUE(controller->scanProgress().isFullyAnalyzed());
    EXPECT_EQ(controller->scanProgress().totalCount, 602);
    EXPECT_EQ(store().result<PhotoLibraryCandidate>(similarPhotoScanTask)->size(), 602u);
}

TEST_F(SimilarPhotoScanTest, ARescanDuringAScanStartsOverAndTheOldEndLeavesTheNewScanRunning)
{
    state->images = 1200;
    auto controller = make();
    controller->scan();
    answerPage(*controller);
    controller->setSelection(idSet({"img-0001"}));
    ASSERT_EQ(state->similar.size(), 1u);
    // The waiting request is taken out of the queue, so that it can be answered after the rescan
    // has begun.
    auto old = std::move(state->similar.front());
    state->similar.clear();
    controller->rescan();
    EXPECT_TRUE(controller->selectedIDs().isEmpty());
    EXPECT_TRUE(controller->items().empty());
    ASSERT_EQ(state->similar.size(), 1u);
    EXPECT_EQ(state->similar.front().start, 0);
    // The old page is told to stop, yet its answer may already be on the way, as the next lines
    // play out.
    EXPECT_TRUE(old.stop.stop_requested());
    PhotoReviewPage<PhotoLibraryCandidate> page;
    // A full, valid page of 500. If the new scan took it for its own, the processed count would
    // rise from 0.
    page.batch.values = images(500, 500);
    page.batch.attemptedCount = 500;
    old.done(page);
    settle();
    EXPECT_TRUE(controller->isScanning());
    EXPECT_EQ(controller->scanProgress().processedCount, 0);
}

TEST_F(SimilarPhotoScanTest, RefusedAccessShowsItsTextSavesNothingAndLeavesTheScreenIdle)
{
    // An undecided answer counts as refused here, like denied and restricted. The directory has to
    // stay empty in each round, or the check for saved files would fail in the next.
    for (const Status status : {Status::denied, Status::restricted, Status::notDetermined}) {
        state->status = status;
        state->images = 10;
        auto controller = make();
        controller->startOrResume();
        ASSERT_TRUE(controller->error().has_value());
        EXPECT_EQ(
            controller->error()->payload(), AppLocalization::string(QStringLiteral("photo.analysis.access-required")));
        EXPECT_FALSE(controller->isScanning());
        EXPECT_FALSE(controller->isBusy());
        EXPECT_TRUE(state->similar.empty());
        EXPECT_FALSE(savedAnything());
        // A rescan is refused the same way and is not left busy either.
        controller->dismissError();
        controller->rescan();
        EXPECT_TRUE(controller->error().has_value());
        EXPECT_FALSE(controller->isBusy());
        EXPECT_FALSE(controller->hasScanTask());
    }
}

TEST(SimilarPhotoGrouping, TwentyThousandLookAlikesPageByPageAreOneGroupWithinBoundedMemoryAndTime)
{
    // The first run only starts the test again in a child process with limits and checks that it
    // passes. The grouping itself runs in the child, so its memory and time are measured apart
    // from the other tests.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 4);
        return;
    }
    constexpr int count = 20000;
    const std::vector<PhotoLibraryCandidate> photos = lookAlikes(count);
    // As the screen runs its pages: each merged into what came before, then shown.
    const SimilarReviewPolicy policy;
    // One object lives through all pages. displayed() is given only the new page, so what earlier
    // pages contributed has to be kept in here.
    SimilarReviewPolicy::Grouping grouping = policy.grouping();
    std::vector<PhotoLibraryCandidate> accumulated;
    std::vector<SimilarPhotoGroup> shown;
    for (int start = 0; start < count; start += SimilarReviewPolicy::pageSize) {
        // std::min keeps the last page inside the vector when the count is not a multiple of the
        // page size.
        const std::vector<PhotoLibraryCandidate> page(
            photos.begin() + start, photos.begin() + std::min(count, start + SimilarReviewPolicy::pageSize));
        accumulated = policy.merge(accumulated, page);
        shown = policy.displayed(grouping, page);
    }
    EXPECT_EQ(accumulated.size(), std::size_t(count));
    // The burst holds together only from photo to photo, so a link lost at a page edge, as between
    // photos 499 and 500, would split it into two groups.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().candidates.size(), std::size_t(count));
}

} // namespace
