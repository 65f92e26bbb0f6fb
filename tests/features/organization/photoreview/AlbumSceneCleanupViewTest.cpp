// The scene clean-up screen, offscreen, over a library the test answers.
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photoreview/FakeReviewLibrary.h"
#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "shared/photoreview/SceneAssetList.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/components/ToolScreenHero.h"
#include "support/TestTexts.h"

namespace {

// Builds a scan result without any file. The kind follows from the duration: 4.5 gives a video,
// while the default of 0 gives a photo. A byte count of 0 stands for an unknown size.
AlbumSceneAsset asset(const char *id, std::optional<QDateTime> date, double duration = 0, qint64 bytes = 0)
{
    AlbumSceneAsset value;
    value.id = QString::fromUtf8(id);
    value.creationDate = std::move(date);
    value.mediaKind = duration > 0 ? PhotoMediaKind::video : PhotoMediaKind::photo;
    value.duration = duration;
    value.byteCount = bytes;
    return value;
}

// A larger day is a newer item, which lets tests predict the row order. Only 1 to 30 give a valid
// date, since the month is June.
QDateTime albumSceneCleanupViewDay(int d)
{
    return QDateTime(QDate(2025, 6, d), QTime(10, 0));
}

class AlbumSceneCleanupViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Every call gives the same paths below the temporary folder, so the store filled in screen()
    // and the controller's store are the same one.
    BlurPhotoReviewEnvironment environment() const
    {
        return {dir.filePath(QStringLiteral("library")), dir.filePath(QStringLiteral("index.sqlite")),
            dir.filePath(QStringLiteral("scans")), dir.filePath(QStringLiteral("Trash"))};
    }

    // A shown screen of `filter` over a saved complete scan of `items` holding `assets`.
    std::unique_ptr<AlbumSceneCleanupView> screen(
        AlbumSceneFilter filter, const std::vector<AlbumSceneAsset> &assets, int items)
    {
        // The library's item count has to agree with the saved progress for the scan to pass as
        // complete.
        state->sceneItems = items;
        // The task comes from the filter's policy, so the result is saved under the same task that
        // the controller's policy names.
        const PhotoLibraryScanTask task = SceneReviewPolicy {filter}.task();
        PhotoLibraryScanProgressStore store(environment().storeFolder);
        // With 0 items nothing is saved, which leaves the screen in the state of a library that
        // was never scanned.
        if (items > 0) {
            // Total and finished are equal, so the saved scan is complete. Both saves come before
            // the controller is created so that it can find them.
            store.save(startedProgress(items, items), task);
            store.saveResult(assets, task);
        }
        auto view = std::make_unique<AlbumSceneCleanupView>(filter, environment(),
            std::make_unique<SceneReviewController>(
                SceneReviewPolicy {filter}, std::make_unique<FakeReviewLibrary>(state), environment().storeFolder));
        // The fixed size keeps rows within reach of simulated clicks and limits how many can be
        // painted at once.
        view->resize(820, 900);
        view->show();
        settle();
        return view;
    }

    // Searches all descendants by type and object name and returns null when there is no match, so
    // passing a part as `view` narrows the search to that part.
    template <typename Widget> static Widget *part(const QWidget &view, const char *name)
    {
        return view.findChild<Widget *>(QString::fromUtf8(name));
    }

    QTemporaryDir dir;
    // Shared with the fake library inside the controller, so a test can change access, sizes or
    // item counts after the screen exists and can answer scans through it.
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST_F(AlbumSceneCleanupViewTest, EachFilterShowsItsTitleSymbolAndSubtitle)
{
    // Each pass builds a new screen with nothing scanned, so the texts depend on the filter alone.
    for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases) {
        auto view = screen(filter, {}, 0);
        auto *hero = part<ToolScreenHero>(*view, "album-scene-hero");
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->titleText(), PhotoLibraryOverviewView::sceneTitle(filter));
        EXPECT_EQ(view->windowTitle(), PhotoLibraryOverviewView::sceneTitle(filter));
        EXPECT_EQ(hero->subtitleText(), AppLocalization::string(AlbumSceneCleanupView::subtitleKey(filter)));
    }
    // The key is the Chinese title itself, so this holds in any language, unlike sceneTitle, which
    // gives the translated text.
    EXPECT_EQ(PhotoLibraryOverviewView::sceneTitleKey(AlbumSceneFilter::selfies), QStringLiteral("自拍"));
    EXPECT_EQ(PhotoLibraryOverviewView::sceneSymbol(AlbumSceneFilter::selfies), QStringLiteral("person.crop.circle"));
}

TEST_F(AlbumSceneCleanupViewTest, WithoutAccessOnlyTheHeroExplanationAndAccessButtonShow)
{
    // Set before screen() runs, so the view is built without access from the start.
    state->status = PhotoLibraryAuthorization::Status::notDetermined;
    auto view = screen(AlbumSceneFilter::screenRecordings, {}, 0);
    // isVisibleTo asks whether the part would show if the view did, so the result does not depend
    // on the state of the window.
    for (const char *name : {"album-scene-hero", "album-scene-explanation", "album-scene-access"})
        EXPECT_TRUE(part<QWidget>(*view, name)->isVisibleTo(view.get())) << name;
    EXPECT_FALSE(part<QWidget>(*view, "album-scene-body")->isVisibleTo(view.get()));
}

TEST_F(AlbumSceneCleanupViewTest, TheDeleteButtonCountsTheSelection)
{
    // The scan covered five items and three of them matched, so the item total and the row count
    // differ on purpose.
    auto view = screen(AlbumSceneFilter::shortVideos,
        {asset("v1", albumSceneCleanupViewDay(3), 4.5, 2'000'000), asset("v2", albumSceneCleanupViewDay(2), 3.0, 0),
            asset("p1", albumSceneCleanupViewDay(1))},
        5);
    auto *remove = part<QPushButton>(*view, "album-scene-delete");
    EXPECT_FALSE(remove->isEnabled());
    SceneAssetList *rows = view->rows();
    ASSERT_EQ(rows->rowCount(), 3);
    // Row 0 is v1, the newest of the three. The click lands in the selecting area of the row, not
    // on the part that opens the preview.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QualitySelectableRow::selectRect(rows->rowRect(0)).center());
    EXPECT_EQ(view->controller().selectedIDs(), QSet<QString> {QStringLiteral("v1")});
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(
        remove->text(), AppLocalization::format(QStringLiteral("album-cleanup.delete-selected-count.format"), {1}));

    // Selecting all takes in the photo as well as the two videos; clearing has to disable the
    // button again.
    view->controller().selectAll();
    EXPECT_EQ(view->controller().selectedIDs().size(), 3);
    view->controller().clearSelection();
    EXPECT_TRUE(view->controller().selectedIDs().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(AlbumSceneCleanupViewTest, RowsSayDateAndForVideosDurationAndSize)
{
    // A photo has no duration, so its video line is empty.
    EXPECT_TRUE(SceneAssetList::videoLine(asset("p", albumSceneCleanupViewDay(1))).isEmpty());
    // One decimal is kept even for whole seconds: 12 becomes "12.0".
    EXPECT_EQ(SceneAssetList::durationText(12), QStringLiteral("12.0"));
    // Made with the same formatter and locale as the row, so the check holds in any language.
    const QString size = ByteCountFormatter::string(2'000'000, AppLocalization::selectedLocale());
    EXPECT_EQ(SceneAssetList::videoLine(asset("v", albumSceneCleanupViewDay(1), 4.5, 2'000'000)),
        AppLocalization::format(QStringLiteral("album-cleanup.video-summary.format"), {QStringLiteral("4.5"), size}));
    // Zero bytes selects the text for an unavailable size instead of printing a size of zero.
    EXPECT_EQ(SceneAssetList::videoLine(asset("v", albumSceneCleanupViewDay(1), 4.5, 0)),
        AppLocalization::format(
            QStringLiteral("album-cleanup.video-size-unavailable.format"), {QStringLiteral("4.5")}));
    EXPECT_EQ(SceneAssetList::dateText(std::nullopt), text("album-cleanup.date-unknown"));

    // Undated after dated, newest first.
    auto view = screen(AlbumSceneFilter::recentScreenshots,
        {asset("undated", std::nullopt), asset("old", albumSceneCleanupViewDay(1)),
            asset("new", albumSceneCleanupViewDay(9))},
        3);
    // The assets were saved as undated, old, new, exactly the reverse of the expected order, so
    // the check cannot pass without sorting.
    QStringList order;
    for (const AlbumSceneAsset &item : view->controller().items())
        order.append(item.id);
    EXPECT_EQ(order, (QStringList {QStringLiteral("new"), QStringLiteral("old"), QStringLiteral("undated")}));
}

TEST_F(AlbumSceneCleanupViewTest, TheConfirmationTellsTheSpaceToFree)
{
    auto view = screen(AlbumSceneFilter::screenRecordings, {asset("a", albumSceneCleanupViewDay(2), 20, 1'500'000)}, 1);
    // Nothing is selected yet, so there is no amount to promise.
    EXPECT_EQ(view->deleteMessage(), text("album-cleanup.release-space-unknown"));
    // The estimate is drawn from these sizes in the fake library, so they have to be in place
    // before the selection changes.
    state->sizes = {{QStringLiteral("a"), 1'500'000}};
    view->controller().toggle(QStringLiteral("a"));
    // The estimate arrives after the toggle returns; without this the message could still say that
    // the space is unknown.
    settle();
    EXPECT_EQ(view->deleteMessage(),
        AppLocalization::format(QStringLiteral("album-cleanup.release-space.format"),
            {ByteCountFormatter::string(1'500'000, AppLocalization::selectedLocale())}));
    // Discards boxes recorded earlier, so that the single box expected below can only come from
    // this request.
    MessageBoxes::takeAnsweredBoxes();
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    view->requestDelete();
    settle();
    const auto boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, text("album-cleanup.delete-title"));
    // Cancelling leaves the selection and its estimate alone, so the message can still be compared
    // after the box has closed.
    EXPECT_EQ(boxes[0].text, view->deleteMessage());
    EXPECT_EQ(boxes[0].buttonTitles,
        QStringList {AppLocalization::format(QStringLiteral("album-cleanup.delete-count.format"), {1})});
}

TEST_F(AlbumSceneCleanupViewTest, TheEmptyResultShowsOnlyWhenFullyAnalysedAndIdle)
{
    auto view = screen(AlbumSceneFilter::selfies, {}, 0);
    auto *empty = part<QWidget>(*view, "album-scene-empty");
    EXPECT_FALSE(empty->isVisibleTo(view.get()));
    // Gives the library four items to scan. The fake holds the scan until the test answers it, so
    // the check after settling sees a running scan.
    state->sceneItems = 4;
    view->controller().scan();
    settle();
    EXPECT_FALSE(empty->isVisibleTo(view.get()));
    // Finished, though one item could not be read.
    answer(state->scene, std::vector<AlbumSceneAsset>(), 4, idSet({"IMG_0001.HEIC"}));
    // An unreadable item counts as handled, so it does not keep the empty result from showing.
    EXPECT_TRUE(empty->isVisibleTo(view.get()));
    EXPECT_EQ(part<QLabel>(*empty, "title")->text(), text("album-cleanup.empty.title"));
}

TEST_F(AlbumSceneCleanupViewTest, ThePreviewShowsOneItemAndItsMarkReachesTheSelection)
{
    // Differs from the 10 bytes saved with the asset, so an estimate of 700 can only come from the
    // library's sizes.
    state->sizes = {{QStringLiteral("b"), 700}};
    auto view = screen(AlbumSceneFilter::screenRecordings,
        {asset("a", albumSceneCleanupViewDay(2), 20, 10), asset("b", albumSceneCleanupViewDay(1), 20, 10)}, 2);
    SceneAssetList *rows = view->rows();
    // Row 1 is "b", the older item. A click in the preview area opens it and must leave the
    // selection empty.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QualitySelectableRow::previewRect(rows->rowRect(1)).center());
    ASSERT_TRUE(view->previewingItem().has_value());
    EXPECT_EQ(view->previewingItem()->allIdentifiers, QStringList {QStringLiteral("b")});
    EXPECT_TRUE(view->controller().selectedIDs().isEmpty());
    ASSERT_NE(view->preview(), nullptr);
    auto *toggle = view->preview()->findChild<QPushButton *>(QStringLiteral("photo-mark-toggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    // The mark changes the selection, and the new estimate needs time to arrive before it is read.
    settle();
    EXPECT_EQ(view->controller().selectedIDs(), QSet<QString> {QStringLiteral("b")});
    EXPECT_EQ(view->controller().estimatedBytes(), 700); // a new estimate for the new selection
    view->preview()->close();
}

TEST_F(AlbumSceneCleanupViewTest, TheColumnEndsWithTheSameRoomWhateverIsSelected)
{
    auto view = screen(AlbumSceneFilter::screenRecordings, {asset("a", albumSceneCleanupViewDay(2), 20, 10)}, 1);
    QWidget *content = part<QWidget>(*view, "album-scene-content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->layout()->contentsMargins().bottom(), 20 + 100);
    // Selecting must not change the bottom margin of 120, or the rows would move as marks are set.
    view->controller().toggle(QStringLiteral("a"));
    EXPECT_EQ(content->layout()->contentsMargins().bottom(), 20 + 100);
}

TEST_F(AlbumSceneCleanupViewTest, EveryItemHasItsRowButOnlyThoseInViewArePainted)
{
    std::vector<AlbumSceneAsset> many;
    // Each item is a minute older than the one before, so the saved order is already newest first;
    // the last lies 299,940 seconds before the first. The temporary UTF-8 buffer lives until the
    // statement ends, by which time asset() has copied the id.
    for (int i = 0; i < 5000; ++i)
        many.push_back(asset(QStringLiteral("clip-%1.mp4").arg(i).toUtf8().constData(),
            QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(-60LL * i), 3.0, 1000));
    auto view = screen(AlbumSceneFilter::shortVideos, many, 5000);
    SceneAssetList *rows = view->rows();
    ASSERT_EQ(rows->rowCount(), 5000);
    // There is a gap between rows but none after the last, hence one gap fewer than rows. The
    // height covers the rows that are not painted too.
    EXPECT_EQ(rows->height(), 5000 * SceneAssetList::rowHeight + 4999 * SceneAssetList::rowSpacing);
    // Rendering into a pixmap forces a paint, which gives the row counter something to count even
    // offscreen.
    view->grab();
    EXPECT_GT(rows->paintedRowCount(), 0);
    // A screen 900 pixels high has room for only a few of the 5000 rows; a count that grew with
    // the list would break this bound.
    EXPECT_LT(rows->paintedRowCount(), 20);
}

} // namespace
