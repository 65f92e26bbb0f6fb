// The burst review screen, offscreen, over a library the test answers.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photoreview/FakeReviewLibrary.h"
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/BurstGroupList.h"
#include "features/organization/photoreview/BurstPhotoReviewView.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/ToolWaitOverlay.h"
#include "support/TestTexts.h"

namespace {

// Only the id and the sharpness are set. The other fields keep their defaults, so sharpness is the
// only difference between the photos of a group.
PhotoQualityCandidate burstPhotoReviewViewPhoto(const QString &id, double sharpness)
{
    PhotoQualityCandidate candidate;
    candidate.assetID = id;
    candidate.score.sharpness = sharpness;
    return candidate;
}

// A group of `members` whose recommended photo is `best`.
BurstPhotoGroup burstPhotoReviewViewGroup(std::initializer_list<const char *> members, const char *best,
    BurstPhotoGroupSource source = BurstPhotoGroupSource::nativeBurst)
{
    // Each member gets 0.1 and the recommended one 0.9: members a1, a2, a3 with best a2 give 0.1,
    // 0.9, 0.1. qstrcmp compares the characters, not the pointers, so the two literals need not
    // share an address. A `best` that names no member would leave every photo at 0.1.
    std::vector<PhotoQualityCandidate> candidates;
    for (const char *id : members)
        candidates.push_back(burstPhotoReviewViewPhoto(QString::fromUtf8(id), qstrcmp(id, best) == 0 ? 0.9 : 0.1));
    return BurstPhotoGroup::make(std::move(candidates), QString::fromUtf8(best), source);
}

// GoogleTest builds a new fixture for each test, so no saved scan, selection or pending request
// passes from one test to the next through `dir` or `state`.
class BurstPhotoReviewViewTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on paths below a
    // folder that was never created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Every path lies below the temporary folder. save() and screen() both take the store folder
    // from here, which is how a screen finds the scan a test saved before it.
    BlurPhotoReviewEnvironment environment() const
    {
        return {dir.filePath(QStringLiteral("library")), dir.filePath(QStringLiteral("index.sqlite")),
            dir.filePath(QStringLiteral("scans")), dir.filePath(QStringLiteral("Trash"))};
    }

    // Call this before screen(), or before switching to the mode the task belongs to. The progress
    // is stored with processed equal to total, so the scan reads as complete: a total of 30 comes
    // back as a processed count of 30.
    void save(PhotoLibraryScanTask task, const std::vector<BurstPhotoGroup> &groups, qint64 total)
    {
        PhotoLibraryScanProgressStore store(environment().storeFolder);
        store.save(startedProgress(total, total), task);
        store.saveResult(groups, task);
    }

    // A shown screen over the saved scans of a library of `images`.
    std::unique_ptr<BurstPhotoReviewView> screen(int images)
    {
        // The image count is set before the view exists, so the first question the screen puts to
        // the library already gets this number. The library is handed to the controller, but it
        // shares `state` with the test, which can still change answers and read requests later.
        state->images = images;
        auto view = std::make_unique<BurstPhotoReviewView>(environment(),
            std::make_unique<BurstReviewController>(
                BurstReviewPolicy {}, std::make_unique<FakeReviewLibrary>(state), environment().storeFolder));
        // The fixed size gives the rows and buttons a stable layout, which the tests that click at
        // computed rectangles rely on.
        view->resize(820, 900);
        view->show();
        settle();
        return view;
    }

    // findChild matches both the object name and the widget type, and gives null when either
    // differs. A caller that uses the result without an assertion depends on the name being
    // present.
    template <typename Widget> static Widget *part(const QWidget &view, const char *name)
    {
        return view.findChild<Widget *>(QString::fromUtf8(name));
    }

    // The folder is deleted with the fixture. Each view is a local of its test body, so it is gone
    // before its files are.
    QTemporaryDir dir;
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST_F(BurstPhotoReviewViewTest, TheBarAndTheRoomBelowFollowTheSelection)
{
    // The group is stored under the native task because screen() starts with a default policy, and
    // that one is the native mode.
    save(PhotoLibraryScanTask::nativeBurstPhotos, {burstPhotoReviewViewGroup({"a1", "a2", "a3"}, "a2")}, 10);
    auto view = screen(10);
    auto *bar = part<PhotoLibraryFloatingDeleteBar>(*view, "photo-floating-delete-bar");
    ASSERT_NE(bar, nullptr);
    // isVisibleTo asks whether the bar would show if the view did, so the check does not depend on
    // the state of the window itself.
    EXPECT_FALSE(bar->isVisibleTo(view.get()));
    EXPECT_EQ(view->bottomSpace(), 60);
    view->controller().toggle(QStringLiteral("a1"));
    EXPECT_TRUE(bar->isVisibleTo(view.get()));
    // The room below grows from 60 to 120 together with the bar. Both are read straight after
    // toggle(), without settling, so the view has to react within that call.
    EXPECT_EQ(view->bottomSpace(), 120);
}

TEST_F(BurstPhotoReviewViewTest, WhileScanningOnlyTheOverlaysPauseStopsTheScan)
{
    auto view = screen(40);
    view->controller().startOrResume();
    settle();
    // The library holds the page request until the test answers it. The scan therefore stays under
    // way for all the checks that follow, with no timing involved.
    ASSERT_EQ(state->burst.size(), 1u);
    for (const char *name : {"burst-discovery-mode", "burst-mode-nativeOnly"})
        EXPECT_FALSE(part<QWidget>(*view, name)->isEnabled()) << name;
    auto *header = view->findChild<PhotoLibraryScanControlHeader *>();
    EXPECT_FALSE(header->isEnabled());
    EXPECT_FALSE(view->groupList()->isEnabled());
    auto *overlay = view->findChild<ToolWaitOverlay *>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->showsCancelButton());
    // No page has been answered yet, so the count stands at 0 of the 40 images given to screen().
    EXPECT_EQ(overlay->detailText(), QStringLiteral("0 / 40"));
    // Cancelling only signals the stop token of the page under way. The request stays in the queue
    // until its own `done` is called, which the test does next.
    overlay->request().cancel();
    EXPECT_TRUE(state->burst.front().stop.stop_requested());
    // The page under way answers cancelled; the header then offers to continue.
    auto request = std::move(state->burst.front());
    // The request is moved out and removed before `done` runs, so the callback is free to queue
    // another one without disturbing the one being answered.
    state->burst.pop_front();
    request.done(PhotoReviewPage<BurstPhotoGroup>::cancelled());
    settle();
    EXPECT_FALSE(view->controller().isScanning());
    EXPECT_TRUE(header->isEnabled());
    EXPECT_EQ(PhotoLibraryScanControlHeader::state(
                  false, view->controller().scanProgress(), view->controller().currentTotalCount()),
        PhotoLibraryScanControlHeader::State::paused);
}

TEST_F(BurstPhotoReviewViewTest, AModeChangeStopsTheScanAndShowsThatModesSavedScan)
{
    // This scan belongs to the other mode. The screen opens in the native mode, so these groups
    // can only come into view through the mode change.
    save(PhotoLibraryScanTask::rapidBurstPhotos,
        {burstPhotoReviewViewGroup({"r1", "r2"}, "r1", BurstPhotoGroupSource::rapidShots)}, 30);
    auto view = screen(30);
    view->controller().startOrResume();
    settle();
    ASSERT_EQ(state->burst.size(), 1u);
    // The id x is in no group. It only has to be selected, so that the empty selection after the
    // mode change proves something.
    view->controller().setSelection({QStringLiteral("x")});

    // To the rapid mode: its saved groups, nothing selected, no new page asked.
    part<QPushButton>(*view, "burst-mode-includingRapidShots")->setEnabled(true);
    view->setDiscoveryMode(BurstDiscoveryMode::includingRapidShots);
    settle();
    // The front request is still the native page, never answered. The mode change must ask it to
    // stop and end the scanning state without waiting for it, unlike the overlay's pause above,
    // whose end is checked after the cancelled answer.
    EXPECT_TRUE(state->burst.front().stop.stop_requested());
    EXPECT_FALSE(view->controller().isScanning());
    EXPECT_TRUE(view->controller().selectedIDs().isEmpty());
    ASSERT_EQ(view->controller().items().size(), 1u);
    EXPECT_EQ(view->controller().scanProgress().processedCount, 30);
    EXPECT_EQ(part<QLabel>(*view, "burst-review-explanation")->text(),
        BurstPhotoReviewView::explanation(BurstDiscoveryMode::includingRapidShots));
    // The abandoned native request is dropped here. Without this the later check that the queue is
    // empty could not show that going back asks for no page.
    state->burst.clear();

    // Back to the native mode, never scanned: empty, fresh, and no scan starts.
    view->setDiscoveryMode(BurstDiscoveryMode::nativeOnly);
    settle();
    // The native scan was stopped before its first page was answered, so it left no groups and no
    // progress: a processed count of 0, not the 30 of the rapid scan.
    EXPECT_TRUE(view->controller().items().empty());
    EXPECT_EQ(view->controller().scanProgress().processedCount, 0);
    EXPECT_FALSE(view->controller().scanProgress().isFullyAnalyzed());
    EXPECT_TRUE(state->burst.empty());
    EXPECT_EQ(view->controller().policy().task(), PhotoLibraryScanTask::nativeBurstPhotos);
}

TEST_F(BurstPhotoReviewViewTest, AFullyAnalysedLibraryWithoutGroupsSaysSoForItsMode)
{
    for (const BurstDiscoveryMode mode : BurstDiscoveryModes::allCases) {
        // The policy maps the mode to its task, so the loop covers every entry of allCases. Each
        // round saves a complete scan, 12 of 12 with no groups, under its own task in the same
        // store and opens a new screen on it.
        const PhotoLibraryScanTask task = BurstReviewPolicy {mode}.task();
        save(task, {}, 12);
        auto view = screen(12);
        view->setDiscoveryMode(mode);
        settle();
        auto *empty = part<QWidget>(*view, "burst-review-empty");
        ASSERT_TRUE(empty->isVisibleTo(view.get()));
        EXPECT_EQ(part<QLabel>(*empty, "title")->text(), text("burst-review.empty.title"));
        // The labels are looked up inside the empty panel, because names as plain as "title" and
        // "description" could also match a widget elsewhere on the screen.
        EXPECT_EQ(part<QLabel>(*empty, "description")->text(), BurstPhotoReviewView::emptyDescription(mode));
    }
    // The loop compares each label with the function that supplies its text, so it would pass even
    // if both modes had the same description. This check rules that out.
    EXPECT_NE(BurstPhotoReviewView::emptyDescription(BurstDiscoveryMode::nativeOnly),
        BurstPhotoReviewView::emptyDescription(BurstDiscoveryMode::includingRapidShots));
}

TEST_F(BurstPhotoReviewViewTest, AScanWithUnreadableItemsAndNoBurstSaysSoAndNamesThem)
{
    auto view = screen(5);
    // Started as a person would, from the header's start button.
    auto *start = part<QAbstractButton>(*view, "photo-analysis-primary");
    ASSERT_NE(start, nullptr);
    // A disabled button ignores the click, so the single request asserted next also shows that the
    // start button was usable.
    QTest::mouseClick(start, Qt::LeftButton);
    settle();
    ASSERT_EQ(state->burst.size(), 1u);
    EXPECT_EQ(state->burst.front().mode, BurstDiscoveryMode::nativeOnly);
    // One answer covers all 5 images, with no group and two unreadable ids. They are given with
    // 0002 first, while the tool tip checked at the end lists 0001 first: the order shown is by
    // name, not by arrival.
    answer(state->burst, std::vector<BurstPhotoGroup>(), 5, idSet({"IMG_0002.HEIC", "IMG_0001.HEIC"}));
    // The groups are made off the GUI thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->controller().isScanning(); }, 10000));
    // Unreadable items do not keep the scan from finishing. The screen shows the ordinary empty
    // state and the warning side by side.
    EXPECT_TRUE(view->controller().scanProgress().isFinished());

    auto *empty = part<QWidget>(*view, "burst-review-empty");
    ASSERT_TRUE(empty->isVisibleTo(view.get()));
    EXPECT_EQ(part<QLabel>(*empty, "title")->text(), text("burst-review.empty.title"));
    EXPECT_EQ(part<QLabel>(*empty, "description")->text(),
        BurstPhotoReviewView::emptyDescription(BurstDiscoveryMode::nativeOnly));
    auto *warning = part<QLabel>(*view, "photo-analysis-warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->toolTip(), QStringLiteral("IMG_0001.HEIC\nIMG_0002.HEIC"));
}

TEST_F(BurstPhotoReviewViewTest, TheGroupButtonSelectsTheRestOrResetsTheGroup)
{
    // Two groups are needed to show that acting on group 0 leaves group 1 as it was.
    save(PhotoLibraryScanTask::nativeBurstPhotos,
        {burstPhotoReviewViewGroup({"a1", "a2", "a3"}, "a2"), burstPhotoReviewViewGroup({"b1", "b2"}, "b1")}, 10);
    auto view = screen(10);
    BurstGroupList *list = view->groupList();
    ASSERT_EQ(list->groupCount(), 2);
    EXPECT_EQ(view->groupButtonTitle(0), text("burst-review.select-rest"));
    // With nothing selected in the group there is no delete button, and its rectangle is null. A
    // selected photo brings it into being, as checked after the click below.
    EXPECT_TRUE(list->deleteRect(0).isNull());

    // One photo, picked by a click on its row: "reset" and the delete button counting 1.
    QTest::mouseClick(list, Qt::LeftButton, {}, QualitySelectableRow::selectRect(list->rowRect(0, 0)).center());
    EXPECT_EQ(view->controller().selectedIDs(), QSet<QString> {QStringLiteral("a1")});
    EXPECT_EQ(view->groupButtonTitle(0), text("burst-review.reset"));
    EXPECT_FALSE(list->deleteRect(0).isNull());
    EXPECT_EQ(list->selectedCount(0), 1);

    // The recommended photo, picked by hand, goes with the reset too.
    view->controller().toggle(QStringLiteral("a2"));
    // The selection is a1 and a2 at this point, so the button acts as a reset and clears both.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->groupButtonRect(0).center());
    EXPECT_TRUE(view->controller().selectedIDs().isEmpty());

    // "Select the rest" never takes the recommended one, and leaves the other group alone.
    view->controller().toggle(QStringLiteral("b2"));
    // Group 0 has no selection now, so the same action selects a1 and a3 and skips the recommended
    // a2. The b2 picked in the other group does not turn this into a reset.
    view->selectRestOrReset(0);
    EXPECT_EQ(view->controller().selectedIDs(),
        (QSet<QString> {QStringLiteral("a1"), QStringLiteral("a3"), QStringLiteral("b2")}));

    // This goes by position, not by recommendation, and over both groups: a1 and b1 are kept, so
    // a1 leaves the selection and the recommended a2 enters it.
    view->keepFirst();
    EXPECT_EQ(view->controller().selectedIDs(),
        (QSet<QString> {QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("b2")}));
}

TEST_F(BurstPhotoReviewViewTest, ThePreviewPagesThroughTheGroupInOrder)
{
    save(PhotoLibraryScanTask::nativeBurstPhotos, {burstPhotoReviewViewGroup({"a1", "a2", "a3"}, "a2")}, 10);
    auto view = screen(10);
    BurstGroupList *list = view->groupList();
    // rowRect takes the group and then the row, so (0, 1) is the second photo of the first group,
    // a2. Its preview part opens the photo without marking it, hence the empty selection expected
    // below.
    QTest::mouseClick(list, Qt::LeftButton, {}, QualitySelectableRow::previewRect(list->rowRect(0, 1)).center());
    ASSERT_TRUE(view->previewingItem().has_value());
    EXPECT_EQ(view->previewingItem()->identifier, QStringLiteral("a2"));
    EXPECT_EQ(view->previewingItem()->allIdentifiers,
        (QStringList {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}));
    EXPECT_TRUE(view->controller().selectedIDs().isEmpty());
    // The preview may be null, so it is checked before it is closed.
    if (view->preview())
        view->preview()->close();
}

TEST_F(BurstPhotoReviewViewTest, AGroupTargetCountsTheGroupButTellsTheWholeEstimate)
{
    save(PhotoLibraryScanTask::nativeBurstPhotos,
        {burstPhotoReviewViewGroup({"a1", "a2", "a3"}, "a2"), burstPhotoReviewViewGroup({"b1", "b2"}, "b1")}, 10);
    // One selected photo lies in each group. With 1,000,000 and 500,000 bytes the whole selection
    // comes to 1,500,000, which no single group's share could give.
    state->sizes = {{QStringLiteral("a1"), 1'000'000}, {QStringLiteral("b2"), 500'000}};
    auto view = screen(10);
    view->controller().setSelection({QStringLiteral("a1"), QStringLiteral("b2")});
    settle();
    // The answered boxes are kept outside the fixture, so any left by an earlier test are taken
    // away first. The count of one below then belongs to this request alone.
    MessageBoxes::takeAnsweredBoxes();
    // The answer has to be queued before the request, because the box is asked and answered in the
    // course of it.
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    view->requestGroupDelete(0);
    settle();
    const auto boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, text("burst-review.delete-group-title"));
    // The button counts 1, as only a1 lies in group 0, while the message and the estimate still
    // cover b2 as well.
    EXPECT_EQ(boxes[0].buttonTitles,
        QStringList {AppLocalization::format(QStringLiteral("photo-review.delete-group-count.format"), {1})});
    EXPECT_EQ(boxes[0].text, view->controller().deleteMessage());
    EXPECT_EQ(view->controller().estimatedBytes(), 1'500'000);
    EXPECT_FALSE(view->deleteTarget().has_value());

    // The whole selection from the bar; confirmed, both photos go.
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    state->present = {QStringLiteral("a1"), QStringLiteral("b2")};
    view->requestDeleteAll();
    settle();
    const auto all = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].title, text("burst-review.delete-all-title"));
    // Exactly one request in total also proves that the cancelled group deletion sent none.
    ASSERT_EQ(state->deleteRequests.size(), 1u);
    EXPECT_EQ(state->deleteRequests[0], (QSet<QString> {QStringLiteral("a1"), QStringLiteral("b2")}));
}

TEST_F(BurstPhotoReviewViewTest, WithoutAccessOnlyTheHeroPickerExplanationAndAccessButtonShow)
{
    // Access is refused before the screen is built, so it opens in this state instead of changing
    // to it.
    state->status = PhotoLibraryAuthorization::Status::denied;
    auto view = screen(10);
    for (const char *name : {"burst-discovery-mode", "burst-review-explanation", "burst-review-access"})
        EXPECT_TRUE(part<QWidget>(*view, name)->isVisibleTo(view.get())) << name;
    EXPECT_FALSE(part<QWidget>(*view, "burst-review-body")->isVisibleTo(view.get()));
    EXPECT_FALSE(part<QWidget>(*view, "burst-review-banner")->isVisibleTo(view.get()));
}

} // namespace
