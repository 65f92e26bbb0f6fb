// Selection and deletion of the review screens, on a library the test answers.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeReviewLibrary.h"
#include "shared/photolibrary/PhotoLibraryActions.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "platform/format/ByteCountFormatter.h"
#include "support/TestTexts.h"

namespace {

// Only the ID and the sharpness are set. The other fields keep their defaults, so sharpness is the
// one measure in which two candidates of these tests can differ.
PhotoQualityCandidate photoReviewSelectionPhoto(const QString &id, double sharpness)
{
    PhotoQualityCandidate candidate;
    candidate.assetID = id;
    candidate.score.sharpness = sharpness;
    return candidate;
}

// A group whose recommended member is `best` (it gets the highest sharpness).
BurstPhotoGroup photoReviewSelectionGroup(std::initializer_list<const char *> members, const char *best)
{
    std::vector<PhotoQualityCandidate> candidates;
    // qstrcmp compares the characters, not the pointers, and gives 0 when they are equal. Members
    // {"A", "B", "C"} with best "B" get 0.1, 0.9 and 0.1; a `best` that is not among the members
    // would leave all of them at 0.1.
    for (const char *id : members)
        candidates.push_back(photoReviewSelectionPhoto(QString::fromUtf8(id), qstrcmp(id, best) == 0 ? 0.9 : 0.1));
    // `best` also goes into the last argument, so two groups of one test differ there as long as
    // they recommend different photos ("native-B" and "native-E").
    return BurstPhotoGroup::make(std::move(candidates), QString::fromUtf8(best), BurstPhotoGroupSource::nativeBurst,
        QStringLiteral("native-") + QString::fromUtf8(best));
}

// Each test builds its controller through restored(), which saves a finished scan to `dir` and
// lets the controller load it from there. The fake library inside the controller and the test hold
// the same `state`: the test changes it afterwards to play a library that moved on since the scan,
// and reads from it what the controller asked for.
class PhotoReviewSelectionTest : public ::testing::Test
{
protected:
    // A controller restored from a saved complete scan of `items`.
    template <typename Policy>
    std::unique_ptr<PhotoReviewController<Policy>> restored(
        const std::vector<typename Policy::Item> &items, Policy policy = {})
    {
        // The store and the controller below must use the same directory, since the saved scan
        // reaches the controller through it. A second call in one test goes on in that directory.
        PhotoLibraryScanProgressStore store(dir.path());
        // An item may stand for several photos, so the policy names them. `present` is a set:
        // groups of three and two photos give five entries, and an ID met twice would count once.
        for (const auto &item : items)
            for (const QString &id : Policy::assetIDs(item))
                state->present.insert(id);
        state->images = int(state->present.size());
        // Processed and total are the same number, which makes the saved scan a complete one.
        store.save(startedProgress(state->images, state->images), policy.task());
        store.saveResult(items, policy.task());
        // The library takes a share of the `state` of this moment. A test that wants a fresh state
        // has to replace it before calling restored(); a later replacement would not reach this
        // controller.
        auto controller = std::make_unique<PhotoReviewController<Policy>>(
            policy, std::make_unique<FakeReviewLibrary>(state), dir.path());
        // The tests read items() straight after this function, without waiting, so the restore has
        // to be done when the call returns.
        controller->restoreSavedScan();
        return controller;
    }

    // googletest makes a new fixture object for each test, so no saved scan passes from one test
    // to the next.
    QTemporaryDir dir;
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

// The IDs run from p0.jpg and the sharpness rises with them, 0.001 for p0.jpg and 0.007 for
// p6.jpg, so the list is ordered from the least sharp photo up. A count of 0 gives an empty list.
std::vector<PhotoQualityCandidate> blurryPhotos(int count)
{
    std::vector<PhotoQualityCandidate> out;
    for (int i = 0; i < count; ++i)
        out.push_back(photoReviewSelectionPhoto(QStringLiteral("p%1.jpg").arg(i), 0.001 * (i + 1)));
    return out;
}

TEST_F(PhotoReviewSelectionTest, TogglingTwiceLeavesTheSelectionAsItWas)
{
    auto controller = restored<BlurReviewPolicy>(blurryPhotos(2));
    controller->toggle(QStringLiteral("p0.jpg"));
    EXPECT_EQ(controller->selectedIDs(), idSet({"p0.jpg"}));
    // p1.jpg goes in and out again while p0.jpg is selected, which shows that a toggle touches its
    // own photo and leaves the rest of the selection alone.
    controller->toggle(QStringLiteral("p1.jpg"));
    controller->toggle(QStringLiteral("p1.jpg"));
    EXPECT_EQ(controller->selectedIDs(), idSet({"p0.jpg"}));
}

TEST_F(PhotoReviewSelectionTest, GroupSelectionsKeepOnePhotoOfEveryGroup)
{
    auto controller = restored<BurstReviewPolicy>(
        {photoReviewSelectionGroup({"A", "B", "C"}, "B"), photoReviewSelectionGroup({"D", "E"}, "E")});
    ASSERT_EQ(controller->items().size(), 2u);
    // B and E are recommended, so A, C and D remain to be selected.
    controller->selectAllNonRecommended();
    EXPECT_EQ(controller->selectedIDs(), idSet({"A", "C", "D"}));
    // With no retained ID given, each group still has to keep a photo. The expected set leaves out
    // A and D, the first members, and takes in the recommended B and E; it replaces the selection
    // made before.
    controller->applyRetainedIDs({});
    EXPECT_EQ(controller->selectedIDs(), idSet({"B", "C", "E"}));
}

TEST_F(PhotoReviewSelectionTest, BurstDeletionsFollowTheGroups)
{
    struct Case
    {
        const char *name;
        QSet<QString> ids;
        // An expected error also means that the library was never asked to delete.
        std::optional<QString> error;
        // The members left in each group, compared in order.
        std::vector<std::vector<std::string>> groups;
    };
    // Taking all of A, B and C is refused and both groups stay. Taking A and B leaves C alone, and
    // a single photo is no longer a group, so the row goes. Taking the recommended B leaves A and
    // C, which need a new recommendation.
    const Case cases[] = {
        {"a whole group", idSet({"A", "B", "C"}), text("photo.group.keep-at-least-one"), {{"A", "B", "C"}, {"D", "E"}}},
        {"two of three", idSet({"A", "B"}), std::nullopt, {{"D", "E"}}},
        {"one of three", idSet({"B"}), std::nullopt, {{"A", "C"}, {"D", "E"}}},
    };
    for (const Case &c : cases) {
        // Each case needs its own state, or deleteRequests and `present` would carry over from the
        // case before.
        state = std::make_shared<FakeReviewState>();
        auto controller = restored<BurstReviewPolicy>(
            {photoReviewSelectionGroup({"A", "B", "C"}, "B"), photoReviewSelectionGroup({"D", "E"}, "E")});
        // The IDs are passed in directly; nothing is selected here.
        controller->executeDelete(c.ids);
        std::vector<std::vector<std::string>> groups;
        for (const BurstPhotoGroup &kept : controller->items()) {
            std::vector<std::string> members;
            for (const PhotoQualityCandidate &candidate : kept.candidates)
                members.push_back(candidate.assetID.toStdString());
            groups.push_back(members);
            // The expected ID is worked out again from the photos still in the group, so a
            // recommendation that names a deleted photo fails. Where the service recommends none,
            // the group has to carry an empty ID.
            EXPECT_EQ(kept.recommendedAssetID,
                PhotoQualityAnalysisService().recommendedAssetID(kept.candidates).value_or(QString()))
                << c.name;
        }
        EXPECT_EQ(groups, c.groups) << c.name;
        if (c.error) {
            EXPECT_TRUE(state->deleteRequests.empty()) << c.name;
            // A fatal check, because the next line dereferences the optional.
            ASSERT_TRUE(controller->error().has_value()) << c.name;
            EXPECT_EQ(controller->error()->payload(), *c.error) << c.name;
        } else {
            EXPECT_FALSE(controller->error().has_value()) << c.name;
            EXPECT_TRUE(controller->showSafeDeleteBanner()) << c.name;
        }
        EXPECT_FALSE(controller->isDeleting()) << c.name;
    }
}

TEST_F(PhotoReviewSelectionTest, APartialDeletionEmptiesTheRowsAndTellsSo)
{
    auto blur = restored<BlurReviewPolicy>(blurryPhotos(7));
    blur->setSelection(idSet({"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}));
    // The photos vanish from the library after the restore, so the rows and the selection still
    // name them.
    state->present.remove(QStringLiteral("p3.jpg"));
    state->present.remove(QStringLiteral("p4.jpg"));
    blur->deleteSelected();
    // Seven rows less the five selected: the rows of the two missing photos go as well, though
    // only three photos count as deleted.
    EXPECT_EQ(blur->items().size(), 2u);
    EXPECT_TRUE(blur->selectedIDs().isEmpty());
    EXPECT_EQ(blur->lastDeletedCount(), 3);
    ASSERT_TRUE(blur->error().has_value());
    EXPECT_EQ(blur->error()->payload(), text("photo.delete.partial"));
    EXPECT_FALSE(blur->showSafeDeleteBanner());

    // The first controller keeps the old state through its own share; only the burst controller
    // works on the new one.
    state = std::make_shared<FakeReviewState>();
    auto burst = restored<BurstReviewPolicy>({photoReviewSelectionGroup({"a1", "a2", "a3"}, "a3"),
        photoReviewSelectionGroup({"b1", "b2", "b3"}, "b3"), photoReviewSelectionGroup({"c1", "c2", "c3"}, "c3")});
    // Groups a and b are each left with one photo and disappear, while c keeps c2 and c3. Five are
    // asked for and b1 and b2 are missing, hence the count of three.
    const QSet<QString> ids = idSet({"a1", "a2", "b1", "b2", "c1"});
    // c2 is selected but not among the IDs to delete, so it has to be the only one still selected
    // afterwards.
    burst->setSelection(ids + idSet({"c2"}));
    state->present.remove(QStringLiteral("b1"));
    state->present.remove(QStringLiteral("b2"));
    burst->executeDelete(ids);
    ASSERT_EQ(burst->items().size(), 1u);
    EXPECT_EQ(burst->items().front().candidates.size(), 2u);
    EXPECT_EQ(burst->selectedIDs(), idSet({"c2"}));
    EXPECT_EQ(burst->lastDeletedCount(), 3);
    ASSERT_TRUE(burst->error().has_value());
    EXPECT_EQ(burst->error()->payload(), text("photo.delete.partial"));
}

// Photos the library left because they changed since the scan are named, also when none went;
// their rows leave the list like the others.
TEST_F(PhotoReviewSelectionTest, PhotosChangedSinceTheScanAreNamed)
{
    struct Case
    {
        const char *name;
        QSet<QString> changed;
        int deleted;
        QString names;
    };
    // The names are expected in sorted order and joined by commas. A QSet has no fixed order, so
    // the second case fails if the message takes the names as the set yields them.
    const Case cases[] = {
        {"one of three", idSet({"p1.jpg"}), 2, QStringLiteral("p1.jpg")},
        {"all three", idSet({"p2.jpg", "p0.jpg", "p1.jpg"}), 0, QStringLiteral("p0.jpg, p1.jpg, p2.jpg")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state = std::make_shared<FakeReviewState>();
        auto blur = restored<BlurReviewPolicy>(blurryPhotos(4));
        state->changed = c.changed;
        blur->setSelection(idSet({"p0.jpg", "p1.jpg", "p2.jpg"}));
        blur->deleteSelected();
        // Four photos less the three selected leave p3.jpg in both cases, whether two photos were
        // deleted or none.
        EXPECT_EQ(blur->items().size(), 1u);
        EXPECT_EQ(blur->lastDeletedCount(), c.deleted);
        ASSERT_TRUE(blur->error().has_value());
        // The count serves twice, to choose the plural form and as the first value put into the
        // text.
        const qint64 count = c.changed.size();
        EXPECT_EQ(blur->error()->payload(),
            AppLocalization::plural(QStringLiteral("photo.delete.changed.format"), count, {count, c.names}));
        // The text above is built from the same localization entry as the message, so an entry
        // that dropped the names would pass there. This check catches it.
        EXPECT_TRUE(blur->error()->payload().contains(c.names));
        EXPECT_FALSE(blur->showSafeDeleteBanner());
    }
}

TEST_F(PhotoReviewSelectionTest, AFullDeletionShowsTheBannerWithTheEstimate)
{
    state->sizes.insert(QStringLiteral("p0.jpg"), 1'000);
    state->sizes.insert(QStringLiteral("p1.jpg"), 500);
    auto blur = restored<BlurReviewPolicy>(blurryPhotos(3));
    blur->selectAll();
    // Selecting all and taking p2.jpg out leaves p0.jpg and p1.jpg, 1000 + 500 = 1500 bytes.
    // p2.jpg has no size in the fake library.
    blur->toggle(QStringLiteral("p2.jpg"));
    EXPECT_EQ(blur->estimatedBytes(), 1'500);
    blur->deleteSelected();
    EXPECT_EQ(blur->items().size(), 1u);
    EXPECT_TRUE(blur->showSafeDeleteBanner());
    EXPECT_EQ(blur->lastDeletedCount(), 2);
    // The bytes reported after the deletion have to match the estimate shown before it.
    EXPECT_EQ(blur->lastDeletedBytes(), 1'500);
    EXPECT_FALSE(blur->error().has_value());
}

TEST_F(PhotoReviewSelectionTest, NothingDeletedChangesNothing)
{
    struct Case
    {
        const char *name;
        bool declined;
        QSet<QString> selection;
    };
    const Case cases[] = {
        {"declined", true, idSet({"p0.jpg"})},
        {"empty selection", false, {}},
    };
    for (const Case &c : cases) {
        state = std::make_shared<FakeReviewState>();
        auto blur = restored<BlurReviewPolicy>(blurryPhotos(3));
        // The refusal is stored as an exception pointer, to be handed over by the library when the
        // deletion is asked for; nothing is thrown here.
        if (c.declined)
            state->deleteFailure = std::make_exception_ptr(PhotoLibraryDeleteDeclined());
        blur->setSelection(c.selection);
        blur->deleteSelected();
        // Deleting an empty selection is expected to report an error too, of the same kind as a
        // declined deletion.
        ASSERT_TRUE(blur->error().has_value()) << c.name;
        EXPECT_EQ(blur->error()->kind(), ProcessingError::Kind::unableToWrite) << c.name;
        EXPECT_EQ(blur->items().size(), 3u) << c.name;
        // The selection stays as it was, so a declined deletion can be confirmed again without
        // choosing the photos anew.
        EXPECT_EQ(blur->selectedIDs(), c.selection) << c.name;
        EXPECT_EQ(blur->lastDeletedCount(), 0) << c.name;
        EXPECT_FALSE(blur->showSafeDeleteBanner()) << c.name;
        EXPECT_FALSE(blur->isDeleting()) << c.name;
    }
}

TEST_F(PhotoReviewSelectionTest, TheDeleteMessageTellsTheSpaceFreed)
{
    state->sizes.insert(QStringLiteral("p0.jpg"), 1'500'000);
    auto blur = restored<BlurReviewPolicy>(blurryPhotos(2));
    // With nothing selected there is no size to tell, so the message is the one without a number.
    EXPECT_EQ(blur->deleteMessage(), text("quality-review.release-space-unknown"));
    blur->toggle(QStringLiteral("p0.jpg"));
    // This fixes the unit as decimal: 1,500,000 bytes are 1.5 MB, not 1.43. The message below is
    // formatted for the selected locale, which may write the number differently.
    EXPECT_EQ(ByteCountFormatter::string(1'500'000), QStringLiteral("1.5 MB"));
    EXPECT_EQ(blur->deleteMessage(),
        AppLocalization::format(QStringLiteral("quality-review.release-space.format"),
            {ByteCountFormatter::string(1'500'000, AppLocalization::selectedLocale())}));
}

TEST_F(PhotoReviewSelectionTest, AnEstimateOfAnOlderSelectionNeverLands)
{
    // An estimate that answers late: the library keeps the answers and the test releases them.
    class LateSizes final : public PhotoReviewLibrary
    {
    public:
        // The held answers in the order of the requests, so index 0 belongs to the oldest
        // selection.
        std::vector<std::function<void()>> pending;
        Status authorization() override { return Status::authorized; }
        void requestAccess(std::function<void(Status)> done) override { done(Status::authorized); }
        void imageCount(std::function<void(int)> done) override { done(0); }
        void sceneCount(AlbumSceneFilter, std::function<void(std::optional<int>)> done) override { done(0); }
        // The empty bodies never call back. That does no harm here, as the test starts no scan and
        // waits for none of them.
        void blurPage(int, int, std::stop_token, PageDone<PhotoQualityCandidate>) override { }
        void burstPage(int, int, BurstDiscoveryMode, std::stop_token, PageDone<BurstPhotoGroup>) override { }
        void scenePage(
            AlbumSceneFilter, int, int, std::stop_token, std::function<void()>, PageDone<AlbumSceneAsset>) override
        { }
        void similarPage(int, int, std::stop_token, PageDone<PhotoLibraryCandidate>) override { }
        void recommendedSimilar(std::vector<SimilarPhotoGroup>, std::function<void(QSet<QString>)>) override { }
        void highResolutionPhotos(std::function<void(HighResolutionLoad)>) override { }
        void byteCounts(QStringList, std::function<void(QHash<QString, qint64>)>) override { }
        void screenshotPhotos(std::function<void(std::vector<HighResolutionPhoto>)>) override { }
        void byteCount(QSet<QString> ids, std::function<void(qint64)> done) override
        {
            // The size is worked out when the request comes, 100 bytes a photo, and `done` is
            // copied into the closure. Each answer can therefore be released later and in any
            // order.
            pending.push_back([done, bytes = qint64(ids.size()) * 100] { done(bytes); });
        }
        void deleteAssets(QSet<QString>, DeleteDone done) override { done({}, nullptr); }
    };
    auto library = std::make_unique<LateSizes>();
    // The controller takes over the library in the next statement, so the plain pointer has to be
    // fetched first. It stays usable while the controller lives.
    LateSizes *sizes = library.get();
    BlurReviewController controller({}, std::move(library), dir.path());
    controller.setSelection(idSet({"a", "b"}));
    controller.setSelection(idSet({"a"}));
    // Each selection asks for its own estimate. The check is fatal because the next lines index
    // into the vector.
    ASSERT_EQ(sizes->pending.size(), 2u);
    sizes->pending[1]();
    // The answer for {"a", "b"} carries 200 bytes and arrives last. It has to be dropped, or the
    // estimate would show 200 for a selection of one photo.
    sizes->pending[0]();
    EXPECT_EQ(controller.estimatedBytes(), 100);
}

} // namespace
