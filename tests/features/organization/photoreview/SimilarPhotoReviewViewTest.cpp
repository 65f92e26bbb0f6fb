// The similar-photo screen, offscreen, over a library the test answers: groups, marks, batch
// selection, measuring, deletion and the photo row.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "shared/photoreview/FakeReviewLibrary.h"
#include "app/ToolDestinationRouter.h"
#include "shared/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/SelectablePhotoRow.h"
#include "features/organization/photoreview/SimilarGroupList.h"
#include "features/organization/photoreview/SimilarPhotoReviewView.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/MessageBoxes.h"
#include "support/ScreenFixture.h"
#include "support/SpokenNames.h"
#include "support/TestTexts.h"

namespace {

// Drives the similar-photo screen and its controller over a saved scan and a fake library whose
// state the test holds. The fixture's screen() writes candidates to the scan store, opens the
// view, waits until the controller has regrouped them and checks that the groups came back as
// given. Tests then mark, measure, delete, collapse, preview or scan through the view or
// controller, calling settle() before reading widgets and buildVisibleCards() before reading
// cards. Sizes, recommendations and scan pages come from the shared state, at once or when the
// test answers. The last tests check the photo row on its own.
PhotoLibraryCandidate similarPhotoReviewViewPhoto(const QString &id, qint64 bytes = 0)
{
    PhotoLibraryCandidate candidate;
    candidate.id = id;
    candidate.byteCount = bytes;
    // 1 May 2024, 08:00 UTC, the same for each photo, so dates never tell two candidates apart.
    candidate.creationDate = QDateTime::fromSecsSinceEpoch(1714550400, Qt::UTC);
    return candidate;
}

// Keeps the members in the order given. That order matters, because the first member is the one
// the group keeps by default.
SimilarPhotoGroup similarPhotoReviewViewGroup(std::initializer_list<const char *> members)
{
    SimilarPhotoGroup out;
    for (const char *id : members)
        out.candidates.push_back(similarPhotoReviewViewPhoto(QString::fromUtf8(id)));
    return out;
}

// Adds the saved scan and the fake library's state to ScreenFixture, from which the temporary
// folder comes.
class SimilarPhotoReviewViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Drops boxes answered earlier, so that a test counting the answered boxes finds just its
        // own.
        MessageBoxes::takeAnsweredBoxes();
    }

    // All four paths lie in the fixture's folder. Calling this again gives the same paths, so a
    // store made later in a test reads what the screen saved.
    BlurPhotoReviewEnvironment environment() const
    {
        return {m_folder.filePath(QStringLiteral("library")), m_folder.filePath(QStringLiteral("index.sqlite")),
            m_folder.filePath(QStringLiteral("scans")), m_folder.filePath(QStringLiteral("Trash"))};
    }

    // A shown screen whose saved scan regroups into `groups`: the members of a group share a
    // fingerprint far from every other group's.
    std::unique_ptr<SimilarPhotoReviewView> screen(
        const std::vector<SimilarPhotoGroup> &groups, bool analysed = true, const QSet<QString> &unreadable = {})
    {
        std::vector<PhotoLibraryCandidate> candidates;
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (PhotoLibraryCandidate c : groups[g].candidates) {
                std::vector<std::uint8_t> print(8);
                // Byte k is 0xFF when bit k of the group's index is set: group 0 is all zeros,
                // group 1 starts FF 00, group 3 starts FF FF. Two different groups thus differ in
                // at least eight bits, while the members of one group match exactly. Eight bytes
                // tell 256 groups apart; group 256 would repeat group 0.
                for (std::size_t k = 0; k < 8; ++k)
                    print[k] = (g >> k) & 1 ? 0xFF : 0x00;
                c.fingerprint = print;
                candidates.push_back(c);
                // Marks the photo as existing in the library and gives it a measured size of 1000.
                // This is separate from the candidate's own byteCount; tests that need other sizes
                // overwrite the entry afterwards.
                state->present.insert(c.id);
                state->sizes.insert(c.id, 1000);
            }
        state->images = int(candidates.size());
        PhotoLibraryScanProgressStore store(environment().storeFolder);
        // Without saved progress the scan does not count as finished, although its result is
        // stored below in either case.
        if (analysed) {
            PhotoLibraryScanProgress progress = startedProgress(state->images, state->images);
            progress.unreadable = unreadable;
            store.save(progress, PhotoLibraryScanTask::similarPhotos);
        }
        // Must be stored before the view is built, because the controller restores its groups from
        // this folder.
        store.saveResult(candidates, PhotoLibraryScanTask::similarPhotos);
        auto view = std::make_unique<SimilarPhotoReviewView>(environment(),
            std::make_unique<SimilarReviewController>(
                SimilarReviewPolicy {}, std::make_unique<FakeReviewLibrary>(state), environment().storeFolder));
        view->resize(820, 900);
        view->show();
        // Restoring runs in the background, so the events are processed until it reports done, for
        // at most ten seconds. Reading the groups earlier could find none.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->controller().isRestoringScan(); }, 10000));
        settle();
        std::vector<QString> shown;
        for (const SimilarPhotoGroup &g : view->controller().items())
            shown.push_back(g.id());
        std::vector<QString> expected;
        for (const SimilarPhotoGroup &g : groups)
            expected.push_back(g.id());
        // Guards the tests that address groups by index: the regrouped scan must give the same
        // groups in the same order as the argument.
        EXPECT_EQ(shown, expected);
        return view;
    }

    // The controller's library holds the same object, so a test can change sizes, recommendations
    // or held replies while the screen is open.
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST_F(SimilarPhotoReviewViewTest, TheRoomBelowAndTheBarsFollowTheSelection)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b", "c"}), similarPhotoReviewViewGroup({"d", "e"})});
    auto *column = view->findChild<QWidget *>(QStringLiteral("similar-photos-content"));
    ASSERT_NE(column, nullptr);
    // The bottom margin is a fixed 20 plus room for what floats over the content: 60 with nothing
    // selected, 120 once the selection bar shows. A wrong value would leave the last card partly
    // covered.
    EXPECT_EQ(column->layout()->contentsMargins().bottom(), 20 + 60);
    EXPECT_FALSE(view->floatingBar()->isVisible());
    view->controller().toggle(QStringLiteral("b"));
    settle();
    EXPECT_EQ(column->layout()->contentsMargins().bottom(), 20 + 120);
    EXPECT_TRUE(view->floatingBar()->isVisible());
    EXPECT_EQ(view->selectionCountText(),
        AppLocalization::format(QStringLiteral("similar-photo.selected-count.format"), {1}));
    EXPECT_EQ(view->deleteSelectedTitle(),
        AppLocalization::format(QStringLiteral("similar-photo.delete-selected.format"), {1}));
    view->controller().clearSelection();
    settle();
    EXPECT_FALSE(view->floatingBar()->isVisible());
    // Clearing must also reset the measurement, or the next selection would start out showing the
    // size of the previous one.
    EXPECT_EQ(view->controller().estimatedBytes(), 0);
    EXPECT_FALSE(view->controller().isMeasuringSelectedSize());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("similar-photo-selection-bar"))->isVisible());
}

TEST_F(SimilarPhotoReviewViewTest, TheEmptyStateNeedsAFinishedAnalysisWithoutAScan)
{
    // A finished scan that could not read some items has still looked at the whole library.
    const struct
    {
        bool analysed;
        // The unanalysed case has to come first. All passes share one folder, and progress saved
        // by a later case stays there for the screens that follow.
        QSet<QString> unreadable;
    } cases[] = {{false, {}}, {true, {}}, {true, idSet({"IMG_0001.HEIC"})}};
    for (const auto &[analysed, unreadable] : cases) {
        auto view = screen({}, analysed, unreadable);
        auto *empty = view->findChild<QWidget *>(QStringLiteral("similar-photo-empty"));
        ASSERT_NE(empty, nullptr);
        // The widget exists in each case and only its visibility changes, which is why its title
        // can be read even while it is hidden.
        EXPECT_EQ(empty->isVisible(), analysed);
        EXPECT_EQ(empty->findChild<QLabel *>(QStringLiteral("title"))->text(), text("similar-photo.empty.title"));
        EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("similar-photo-list-section"))->isVisible());
    }
}

TEST_F(SimilarPhotoReviewViewTest, GroupButtonsKeepFirstResetAndInvert)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b", "c"})});
    SimilarReviewController &c = view->controller();
    // Marks all but the first member. The button then turns into a reset, so the same call further
    // down clears the group.
    view->keepFirstOrReset(0);
    EXPECT_EQ(c.selectedIDs(), idSet({"b", "c"}));
    settle();
    // Cards are made only for groups in view, so the button has to be built before it can be
    // looked up.
    view->buildVisibleCards();
    ASSERT_TRUE(view->groupList()->isBuilt(0));
    EXPECT_EQ(view->groupList()->button(0, QStringLiteral("keep-first"))->text(), text("similar-photo.reset"));
    view->keepFirstOrReset(0);
    EXPECT_TRUE(c.selectedIDs().isEmpty());
    c.setSelection(idSet({"a", "c"}));
    // Inverting swaps marked and unmarked within the group: of a, b and c, with a and c marked,
    // only b remains.
    view->invert(0);
    EXPECT_EQ(c.selectedIDs(), idSet({"b"}));
}

TEST_F(SimilarPhotoReviewViewTest, RowsShowTheirMarksAndKeepReasons)
{
    SimilarPhotoGroup sized = similarPhotoReviewViewGroup({"a", "b", "c"});
    // c is the largest at 5000, against 10 for b and 0 for a. It is kept for its quality, while a
    // is kept as the first.
    sized.candidates[2].byteCount = 5000;
    sized.candidates[1].byteCount = 10;
    auto view = screen({sized});
    view->controller().setSelection(idSet({"b"}));
    settle();
    view->buildVisibleCards();
    const auto rows = view->groupList()->rows(0);
    ASSERT_EQ(rows.size(), 3u);
    const QString keep = text("photo-review.status.keep") + QLatin1Char(' ');
    const auto reason = [](const char *key) {
        return AppLocalization::format(QStringLiteral("photo-review.keep-reason.format"), {text(key)});
    };
    // A retained row reads as the keep status, a space and the reason. The marked row b is left
    // out here, since it is not kept.
    EXPECT_EQ(SelectablePhotoRow::statusText(
                  rows[0]->values().isSelected, rows[0]->values().isRetained, rows[0]->values().retentionReason),
        keep + reason("similar-photo.reason.first"));
    EXPECT_TRUE(rows[1]->values().isSelected);
    EXPECT_EQ(SelectablePhotoRow::statusText(
                  rows[2]->values().isSelected, rows[2]->values().isRetained, rows[2]->values().retentionReason),
        keep + reason("similar-photo.reason.quality"));
    // Without sizes (as the scan stores them) no row reads "better quality".
    const SimilarPhotoGroup plain = similarPhotoReviewViewGroup({"x", "y", "z"});
    EXPECT_EQ(SimilarGroupList::retentionReason(plain, 0), text("similar-photo.reason.first"));
    EXPECT_EQ(SimilarGroupList::retentionReason(plain, 1), text("similar-photo.reason.recommended"));
    EXPECT_EQ(SimilarGroupList::retentionReason(plain, 2), text("similar-photo.reason.recommended"));
    // A tap on the row marks, a tap on the thumbnail only previews.
    rows[0]->selectButton()->click();
    EXPECT_EQ(view->controller().selectedIDs(), idSet({"a", "b"}));
}

TEST_F(SimilarPhotoReviewViewTest, CollapsingBuildsNoRowsAndExpandAllClearsStaleIdentifiers)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b", "c", "d"}), similarPhotoReviewViewGroup({"e", "f"})});
    EXPECT_EQ(view->expandAllTitle(), text("similar-photo.collapse-all"));
    // One collapsed group is enough to turn the button's offer from collapsing all to expanding
    // all.
    view->toggleCollapsed(0);
    settle();
    view->buildVisibleCards();
    EXPECT_TRUE(view->groupList()->rows(0).empty());
    EXPECT_EQ(view->groupList()->rows(1).size(), 2u);
    EXPECT_EQ(view->expandAllTitle(), text("similar-photo.expand-all"));
    // Deleting two of four leaves a group under a new identifier, shown expanded.
    view->controller().setSelection(idSet({"c", "d"}));
    // The group's identifier follows its members, so removing c and d makes it a-b, which is not
    // in the collapsed set.
    view->controller().executeGroupDelete(idSet({"c", "d"}), 0);
    settle();
    ASSERT_EQ(view->controller().items().size(), 2u);
    EXPECT_EQ(view->controller().items()[0].id(), QStringLiteral("a-b"));
    view->buildVisibleCards();
    EXPECT_EQ(view->groupList()->rows(0).size(), 2u);
    // The old identifier stays collapsed, so the button offers to expand; pressing it empties the set.
    EXPECT_EQ(view->expandAllTitle(), text("similar-photo.expand-all"));
    view->expandOrCollapseAll();
    EXPECT_TRUE(view->collapsedGroupIDs().isEmpty());
}

TEST_F(SimilarPhotoReviewViewTest, CardsAreBuiltOnlyAsTheyComeIntoView)
{
    std::vector<SimilarPhotoGroup> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(similarPhotoReviewViewGroup(
            {QStringLiteral("p%1a").arg(i).toUtf8().constData(), QStringLiteral("p%1b").arg(i).toUtf8().constData()}));
    auto view = screen(many);
    view->buildVisibleCards();
    SimilarGroupList *list = view->groupList();
    EXPECT_TRUE(list->isBuilt(0));
    EXPECT_FALSE(list->isBuilt(59));
    auto *scroll = view->findChild<QScrollArea *>();
    // No settle() follows, because moving the scroll bar must build the newly visible cards
    // directly.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(list->isBuilt(59));
}

TEST_F(SimilarPhotoReviewViewTest, AGroupOfThousandsMakesOnlyTheRowsNearTheView)
{
    SimilarPhotoGroup large;
    // Padding to four digits makes the alphabetical order equal the numeric order, p0000 to p1999,
    // so the first and last rows are known by name.
    for (int i = 0; i < 2000; ++i)
        large.candidates.push_back(similarPhotoReviewViewPhoto(QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0'))));
    auto view = screen({large});
    view->buildVisibleCards();
    SimilarGroupList *list = view->groupList();
    // rows() returns just the rows that exist at the moment, so the list is fetched again after
    // scrolling instead of being reused.
    const auto first = list->rows(0);
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 100u);
    EXPECT_EQ(first.front()->values().candidate.id, QStringLiteral("p0000"));
    auto *scroll = view->findChild<QScrollArea *>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const auto last = list->rows(0);
    ASSERT_FALSE(last.empty());
    EXPECT_LT(last.size(), 100u);
    EXPECT_EQ(last.back()->values().candidate.id, QStringLiteral("p1999"));
    // The card takes the full height of 2000 rows although fewer than 100 exist. Without that the
    // scroll range would be too short to reach the last photo.
    EXPECT_EQ(list->cardRect(0).height(), SimilarGroupList::cardHeight(2000, false));
}

TEST_F(SimilarPhotoReviewViewTest, BatchSelectionFollowsThePolicy)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b", "c"}), similarPhotoReviewViewGroup({"d", "e"})});
    SimilarReviewController &c = view->controller();
    struct Case
    {
        QSet<QString> before;
        std::function<void()> action;
        QSet<QString> expected;
    };
    const std::vector<Case> cases {
        {{}, [&] { c.keepFirst(); }, idSet({"b", "c", "e"})},
        {{},
            [&] {
                // The retained photos need not be the first ones: keeping b and e marks a and c in
                // one group and d in the other.
                c.applyRetainedIDs(idSet({"b", "e"}));
            },
            idSet({"a", "c", "d"})},
        {{}, [&] { c.applyRetainedIDs({}); }, idSet({"b", "c", "e"})},
        // A hand-picked id in no group is dropped by both.
        {idSet({"gone"}), [&] { c.keepFirst(); }, idSet({"b", "c", "e"})},
        {idSet({"gone"}),
            [&] {
                // Only c is recommended, so the first group keeps c and marks a and b. The second
                // group has no recommendation and falls back to its first photo, keeping d and
                // marking e.
                state->recommended = idSet({"c"});
                c.selectBestPhotos();
            },
            idSet({"a", "b", "e"})},
    };
    for (const Case &k : cases) {
        // All cases run on one controller, so the selection is set anew, even to empty, before
        // each action.
        c.setSelection(k.before);
        k.action();
        EXPECT_EQ(c.selectedIDs(), k.expected);
        EXPECT_FALSE(c.isAutoSelecting());
    }
}

TEST_F(SimilarPhotoReviewViewTest, OnlyTheSizeOfTheCurrentSelectionLandsAndDeleteWaitsForIt)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b", "c"}), similarPhotoReviewViewGroup({"d", "e"})});
    SimilarReviewController &c = view->controller();
    // From here the fake keeps size requests open instead of answering, so the toggles must come
    // after this line.
    state->holdSizes = true;
    c.toggle(QStringLiteral("b"));
    c.toggle(QStringLiteral("c"));
    c.toggle(QStringLiteral("e"));
    settle();
    EXPECT_TRUE(c.isMeasuringSelectedSize());
    EXPECT_EQ(view->selectionSizeText(), text("wait.measure"));
    EXPECT_FALSE(view->isDeleteSelectedEnabled());
    // Each toggle asks for the size of the selection as it then stands: first b, then b and c,
    // then b, c and e.
    ASSERT_EQ(state->sizeRequests.size(), 3u);
    // The first two answers belong to selections that have since changed. They must neither end
    // the measuring nor reach the estimate, which stays 0 until the third answer brings 3000.
    state->sizeRequests[0].second(1);
    state->sizeRequests[1].second(2);
    EXPECT_TRUE(c.isMeasuringSelectedSize());
    EXPECT_EQ(c.estimatedBytes(), 0);
    state->sizeRequests[2].second(3000);
    settle();
    EXPECT_FALSE(c.isMeasuringSelectedSize());
    EXPECT_EQ(c.estimatedBytes(), 3000);
    EXPECT_TRUE(view->isDeleteSelectedEnabled());
}

TEST_F(SimilarPhotoReviewViewTest, DeletionKeepsOnePhotoPerGroupAndReportsWhatWent)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b", "c"}), similarPhotoReviewViewGroup({"d", "e"})});
    SimilarReviewController &c = view->controller();
    const QString keepOne = text("photo.group.keep-at-least-one");
    const QString partial = text("photo.delete.partial");
    // Any group emptied refuses the whole request, valid marks elsewhere included.
    c.setSelection(idSet({"d", "e", "b"}));
    c.executeGroupDelete(idSet({"d", "e", "b"}), 0);
    ASSERT_TRUE(c.error().has_value());
    EXPECT_EQ(c.error()->payload(), keepOne);
    EXPECT_TRUE(state->deleteRequests.empty());
    EXPECT_EQ(c.items().size(), 2u);
    // Clears the first error, so the next check cannot pass on one left from the refused request.
    c.dismissError();
    // Five asked, three found: a partial error, no banner, the count of what went; groups left
    // with one photo go.
    state->present = idSet({"a", "b", "c", "d", "e"});
    c.setSelection(idSet({"b", "c", "e"}));
    // b, c and d exist, x1 and x2 do not, so three of five go. That leaves a alone in one group
    // and e alone in the other, and a single photo has nothing to be similar to, so the list ends
    // up empty. The byte count is reported as passed in, 4321.
    c.executeGroupDelete(idSet({"b", "c", "x1", "x2", "d"}), 4321);
    ASSERT_TRUE(c.error().has_value());
    EXPECT_EQ(c.error()->payload(), partial);
    EXPECT_FALSE(c.showSafeDeleteBanner());
    EXPECT_EQ(c.lastDeletedCount(), 3);
    EXPECT_EQ(c.lastDeletedBytes(), 4321);
    EXPECT_TRUE(c.items().empty());
    // The request leaves the selection; the rest stays.
    EXPECT_EQ(c.selectedIDs(), idSet({"e"}));
    c.dismissError();
    // Nothing found: unable to write, nothing changes.
    const auto before = c.items();
    c.executeGroupDelete(idSet({"zz"}), 0);
    ASSERT_TRUE(c.error().has_value());
    EXPECT_EQ(c.error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_EQ(c.items(), before);
}

TEST_F(SimilarPhotoReviewViewTest, TheConfirmationShowsTheMeasuredSizeOfItsOwnRequest)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b", "c"}), similarPhotoReviewViewGroup({"d", "e"})});
    SimilarReviewController &c = view->controller();
    // Overrides the default of 1000 set by screen(). It has to happen before the selection below,
    // which starts the measuring.
    state->sizes.insert(QStringLiteral("b"), 7000);
    state->sizes.insert(QStringLiteral("c"), 500);
    state->sizes.insert(QStringLiteral("e"), 2);
    c.setSelection(idSet({"b", "c", "e"}));
    settle();
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    // The request takes just the marks inside group 0, b and c, so its size is 7000 + 500 = 7500.
    // The 2 bytes of e belong to the other group and must not be added.
    view->requestGroupDelete(0);
    ASSERT_TRUE(view->deleteTarget().has_value());
    EXPECT_EQ(view->deleteTarget()->kind, PhotoLibraryDeleteTarget::Kind::group);
    EXPECT_EQ(view->deleteTarget()->ids, idSet({"b", "c"}));
    EXPECT_EQ(view->deleteTargetBytes(), 7500);
    // Kept now, because the answer given during settle() clears the target that the message is
    // built from.
    const QString message = view->deleteMessage();
    settle();
    const auto boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, text("similar-photo.delete-group-title"));
    EXPECT_EQ(boxes[0].text, message);
    EXPECT_TRUE(message.contains(ByteCountFormatter::string(7500, AppLocalization::selectedLocale())));
    // The button counts the photos of this request, 2, not the three in the selection.
    EXPECT_EQ(boxes[0].buttonTitles,
        QStringList {AppLocalization::format(QStringLiteral("photo-review.delete-group-count.format"), {2})});
    EXPECT_FALSE(view->deleteTarget().has_value());
    EXPECT_TRUE(c.showSafeDeleteBanner());
    EXPECT_EQ(c.lastDeletedCount(), 2);
    EXPECT_EQ(c.lastDeletedBytes(), 7500);
    EXPECT_EQ(c.selectedIDs(), idSet({"e"}));
    // The bar's request: the whole selection, titled for all.
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    // Works on the whole selection, which by now is only e.
    view->requestDeleteAll();
    EXPECT_EQ(view->deleteTarget()->kind, PhotoLibraryDeleteTarget::Kind::all);
    EXPECT_EQ(view->deleteTitle(), text("similar-photo.delete-all-title"));
    settle();
    EXPECT_FALSE(view->deleteTarget().has_value());
    // Still the one request from the confirmed group deletion, so cancelling sent nothing to the
    // library.
    EXPECT_EQ(state->deleteRequests.size(), 1u);
}

TEST_F(SimilarPhotoReviewViewTest, MarksInThePreviewAreMeasured)
{
    auto view = screen({similarPhotoReviewViewGroup({"a", "b"})});
    SimilarReviewController &c = view->controller();
    state->sizes.insert(QStringLiteral("b"), 900);
    // Group 0, member 1: the preview opens on b but can page through the whole group.
    view->openPreview(0, 1);
    ASSERT_NE(view->preview(), nullptr);
    EXPECT_EQ(view->previewingItem()->allIdentifiers, (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(view->preview()->currentID(), QStringLiteral("b"));
    auto *toggle = view->preview()->findChild<QPushButton *>(QStringLiteral("photo-mark-toggle"));
    ASSERT_NE(toggle, nullptr);
    // The mark is made inside the preview, yet it must reach the controller's selection and be
    // measured there as a mark in the list would be.
    toggle->click();
    view->preview()->close();
    settle();
    EXPECT_EQ(c.selectedIDs(), idSet({"b"}));
    EXPECT_EQ(c.estimatedBytes(), 900);
    EXPECT_FALSE(c.isMeasuringSelectedSize());
    EXPECT_FALSE(view->previewingItem().has_value());
}

TEST_F(SimilarPhotoReviewViewTest, LeavingTheScreenPausesTheScanAtItsLastSavedPage)
{
    auto view = screen({}, false);
    // Set after screen(), which puts the count at the number of saved candidates, here 0.
    state->images = 1200;
    SimilarReviewController &c = view->controller();
    c.startOrResume();
    ASSERT_EQ(state->similar.size(), 1u);
    answer(state->similar, std::vector<PhotoLibraryCandidate>(), 500);
    // The next page is asked for only after the first has been dealt with in the background, so
    // the wait ends when a second request is in the queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->similar.empty(); }, 10000));
    EXPECT_TRUE(c.isBusy());
    // Hiding the view asks the running page to stop, but its answer can still arrive afterwards,
    // as the one below does.
    view->hide();
    EXPECT_TRUE(state->similar.front().stop.stop_requested());
    answer(state->similar, std::vector<PhotoLibraryCandidate>(), 500);
    EXPECT_FALSE(c.isScanning());
    // The late second page must not count: progress stays at the 500 of the first page instead of
    // reaching 1000.
    EXPECT_EQ(c.scanProgress().processedCount, 500);
    // Reads through a new store on the same folder, which shows that the 500 was written to disk
    // and is not just held by the controller.
    EXPECT_EQ(PhotoLibraryScanProgressStore(environment().storeFolder)
                  .progress(PhotoLibraryScanTask::similarPhotos, 1200, true)
                  .processedCount,
        500);
}

TEST_F(SimilarPhotoReviewViewTest, TheRouterBuildsTheScreen)
{
    // The router returns a bare pointer and no parent is passed, so the unique_ptr takes
    // ownership. The cast below gives null for a screen of another type.
    const std::unique_ptr<QWidget> screen(ToolDestinationRouter::destination(
        QString::fromLatin1(SimilarPhotoReviewView::toolID), m_history.get(), nullptr));
    EXPECT_TRUE(qobject_cast<SimilarPhotoReviewView *>(screen.get()));
}

TEST(SelectablePhotoRowTest, DurationsAreWholeMinutesAndSeconds)
{
    // Fractions are cut off, not rounded: 59.9 gives 59 seconds. There is no hours field, so 3725
    // is 62 minutes and 5 seconds, and minutes grow past two digits from 6000 on. NaN and negative
    // values count as zero. The upper limit is 9223372036854775807 seconds, which is
    // 153722867280912930 minutes and 7 seconds; 9223372036854775808.0 is the first double beyond
    // it.
    const std::vector<std::pair<double, const char *>> cases {
        {std::nan(""), "00:00"},
        {-1, "00:00"},
        {0, "00:00"},
        {0.5, "00:00"},
        {59.9, "00:59"},
        {60, "01:00"},
        {3599, "59:59"},
        {3725, "62:05"},
        {6000, "100:00"},
        // Beyond a 64-bit count: the largest whole second.
        {std::numeric_limits<double>::infinity(), "153722867280912930:07"},
        {1e300, "153722867280912930:07"},
        {9223372036854775808.0, "153722867280912930:07"},
    };
    for (const auto &[seconds, expected] : cases)
        EXPECT_EQ(SelectablePhotoRow::formatDuration(seconds), QString::fromUtf8(expected)) << seconds;
}

TEST(SelectablePhotoRowTest, TagsBadgeAndSizeFollowTheValues)
{
    const QString keep = text("photo-review.status.keep");
    // A mark for deletion wins over being retained, and the reason is then dropped. A row that is
    // neither marked nor retained shows no status, even when a reason is given.
    EXPECT_EQ(SelectablePhotoRow::statusText(true, true, QStringLiteral("r")), text("photo-review.status.delete"));
    EXPECT_EQ(SelectablePhotoRow::statusText(false, true, std::nullopt), keep);
    EXPECT_TRUE(SelectablePhotoRow::statusText(false, false, QStringLiteral("r")).isEmpty());
    EXPECT_EQ(SelectablePhotoRow::markSymbol(true), QStringLiteral("trash.circle.fill"));
    EXPECT_EQ(SelectablePhotoRow::markSymbol(false), QStringLiteral("circle"));

    PhotoLibraryCandidate video = similarPhotoReviewViewPhoto(QStringLiteral("v"));
    // A video carries the badge even with no known duration and then reads 00:00. A still gets one
    // only once it has a duration, as shown further down.
    video.mediaKind = PhotoMediaKind::video;
    EXPECT_TRUE(SelectablePhotoRow::showsDurationBadge(video));
    EXPECT_EQ(SelectablePhotoRow::formatDuration(video.duration), QStringLiteral("00:00"));
    PhotoLibraryCandidate still = similarPhotoReviewViewPhoto(QStringLiteral("s"));
    EXPECT_FALSE(SelectablePhotoRow::showsDurationBadge(still));
    EXPECT_TRUE(SelectablePhotoRow::mediaTitle(still).isEmpty());
    still.duration = 2;
    EXPECT_TRUE(SelectablePhotoRow::showsDurationBadge(still));
    // A byte count of 0 stands for an unknown size and gives an empty text rather than a zero.
    EXPECT_TRUE(SelectablePhotoRow::sizeText(still).isEmpty());
    still.byteCount = 1500;
    EXPECT_FALSE(SelectablePhotoRow::sizeText(still).isEmpty());

    // The row's callbacks capture both counters by reference. They are declared before the row, so
    // they outlive it.
    int previews = 0;
    int actions = 0;
    SelectablePhotoRow row(nullptr, {still, false, false, std::nullopt, [&] { ++previews; }, [&] { ++actions; }});
    row.resize(420, SelectablePhotoRow::height);
    row.previewButton()->click();
    EXPECT_EQ(previews, 1);
    // The two buttons must stay independent: a press on the preview must not change the mark.
    EXPECT_EQ(actions, 0);
    row.selectButton()->click();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(
        row.previewButton()->accessibleName().startsWith(text("photo-review.view-photo") + QStringLiteral(": ")));
}

TEST(SelectablePhotoRowTest, AScreenReaderHearsTheFileTheMarkAndWhatThePreviewShows)
{
    // A library identifier is the photo's path under the library's root.
    for (const bool marked : {false, true}) {
        // Marked and retained are always opposites here, so the two passes cover a photo to delete
        // and a photo to keep. Both callbacks are empty, as the check is about what is spoken. The
        // name expected is only the last part of the path, IMG_0001.jpg without 2024.
        SelectablePhotoRow row(nullptr,
            {similarPhotoReviewViewPhoto(QStringLiteral("2024/IMG_0001.jpg")), marked, !marked, std::nullopt, {}, {}});
        SpokenNames::expectPhotoRow(row.selectButton(), row.previewButton(), marked, QStringLiteral("IMG_0001.jpg"),
            text("photo-review.view-photo"));
    }
}

} // namespace
