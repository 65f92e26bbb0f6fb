// The asset preview: where it opens, its titles, paging and the mark toggle.
#include <QAccessible>
#include <QApplication>
#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "shared/photolibraryviews/PhotoLibraryLivePhotoPreviewView.h"
#include "shared/photolibraryviews/PhotoLibraryVideoPreviewView.h"
#include "shared/photolibraryviews/ZoomablePhotoLibraryAsset.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/ManualClock.h"
#include "support/TestEnvironment.h"

namespace {

// Builds a small photo library in a temporary folder, indexes it, and drives whole preview windows
// over it through keys, mouse clicks and public getters. A preview takes the index, the item to
// open on with the list to page through, and optionally a pointer to the caller's set of marked
// items. The tests follow that data outwards: the list decides title, dots and page index, the
// kind of asset decides each page's content, and the set decides whether the mark toggle is
// offered. Tests that send keys first wait for the window to become active, since focus depends on
// it.
class PhotoLibraryAssetPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here also skips the test body, so no test runs without its folder.
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.filePath(QStringLiteral("library"));
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "live.jpg"})
            PhotoLibraryFixture::writeImage(root + QLatin1Char('/') + QString::fromUtf8(name));
        // The movie shares its base name with live.jpg, which is what the tests rely on to see
        // live.jpg as a Live Photo rather than a still.
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/live.mov"), 1);
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/clip.mp4"), 8);
        // The database sits beside the library folder, not in it, so the index does not come
        // across its own file among the photos.
        index = std::make_unique<PhotoLibraryIndex>(root, dir.filePath(QStringLiteral("index.sqlite")));
        // The files must all be written before this, as the tests look them up through the index.
        index->refresh();
    }

    // Declared before the index so that it is destroyed after it: the folder goes only once the
    // index has let go of its database.
    QTemporaryDir dir;
    std::unique_ptr<PhotoLibraryIndex> index;
    // Stills only, in paging order, so b.jpg is index 1 and reads "2 / 3".
    const QStringList three {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
};

} // namespace

TEST_F(PhotoLibraryAssetPreviewTest, OpensOnTheItemAndTitlesByPosition)
{
    PhotoLibraryAssetPreview preview(*index, {QStringLiteral("b.jpg"), three});
    EXPECT_EQ(preview.title(), QStringLiteral("2 / 3"));
    EXPECT_EQ(preview.currentID(), QStringLiteral("b.jpg"));
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QTest::keyClick(&preview, Qt::Key_Right);
    EXPECT_EQ(preview.title(), QStringLiteral("3 / 3"));
    // Already on the last page, so a further step right stays at index 2 instead of wrapping round
    // to 0.
    QTest::keyClick(&preview, Qt::Key_Right);
    EXPECT_EQ(preview.currentIndex(), 2);

    // An item that is not in its own list falls back to the first page, hence "1 / 3" and not an
    // empty title.
    PhotoLibraryAssetPreview missing(*index, {QStringLiteral("gone.jpg"), three});
    EXPECT_EQ(missing.title(), QStringLiteral("1 / 3"));
}

TEST_F(PhotoLibraryAssetPreviewTest, TheDotsShowThePositionAndAClickBesideThemPages)
{
    PhotoLibraryAssetPreview preview(*index, {QStringLiteral("b.jpg"), three});
    preview.resize(800, 600);
    preview.show();
    PhotoLibraryPageIndicator *dots = preview.pageIndicator();
    ASSERT_TRUE(dots->isVisible());
    EXPECT_EQ(dots->count(), 3);
    EXPECT_EQ(dots->current(), 1);
    // One dot's distance to the right. The current dot's centre is read again before every click
    // because it moves with the page: from index 1 a click one step right gives 2, and from there
    // one step left gives 1.
    const QPoint step(PhotoLibraryPageIndicator::pitch, 0);
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->currentDotCentre() + step);
    EXPECT_EQ(preview.currentIndex(), 2);
    EXPECT_EQ(dots->current(), 2);
    // A click on the current dot itself goes nowhere.
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->currentDotCentre());
    EXPECT_EQ(preview.currentIndex(), 2);
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->currentDotCentre() - step);
    EXPECT_EQ(preview.title(), QStringLiteral("2 / 3"));

    // With one item there is nothing to page through, so the indicator exists but stays hidden.
    PhotoLibraryAssetPreview single(*index, {QStringLiteral("a.jpg"), {QStringLiteral("a.jpg")}});
    single.show();
    EXPECT_FALSE(single.pageIndicator()->isVisible());
}

TEST_F(PhotoLibraryAssetPreviewTest, TitlesASingleAssetByItsKind)
{
    // A list of one has a title by kind instead of "1 / 1". The last row is an item the index does
    // not know, which gets an empty title.
    const std::pair<const char *, QString> cases[] = {
        {"clip.mp4", AppLocalization::string(QStringLiteral("photo.video-preview.title"))},
        {"live.jpg", AppLocalization::string(QStringLiteral("photo.live-photo.title"))},
        {"a.jpg", AppLocalization::string(QStringLiteral("photo.preview.title"))},
        {"gone.jpg", QString()},
    };
    for (const auto &[id, title] : cases) {
        const QString identifier = QString::fromUtf8(id);
        PhotoLibraryAssetPreview preview(*index, {identifier, {identifier}});
        EXPECT_EQ(preview.title(), title) << id;
        // The window and the zoom view a screen reader meets name the file.
        if (!title.isEmpty()) {
            // The visible title names only the kind, so the window title joins it with the
            // identifier.
            EXPECT_EQ(preview.windowTitle(),
                AppLocalization::format(QStringLiteral("common.label-value.format"), {title, identifier}))
                << id;
        }
    }
    PhotoLibraryAssetPreview still(*index, {QStringLiteral("a.jpg"), {QStringLiteral("a.jpg")}});
    // The page content is found without showing the window, so it is built along with the preview.
    auto *zoom = still.findChild<ZoomablePhotoLibraryAsset *>();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(zoom)->text(QAccessible::Name), QStringLiteral("a.jpg"));
    // An empty list gives no title even though a known item is named to open on.
    PhotoLibraryAssetPreview empty(*index, {QStringLiteral("a.jpg"), {}});
    EXPECT_EQ(empty.title(), QString());
    QSet<QString> selection;
    // Passing a set is not enough for the toggle: without a current item there is nothing to mark.
    PhotoLibraryAssetPreview emptyWithSelection(*index, {QStringLiteral("a.jpg"), {}}, &selection);
    EXPECT_FALSE(emptyWithSelection.hasMarkToggle());
}

TEST_F(PhotoLibraryAssetPreviewTest, TheToggleEditsTheCallersSet)
{
    // The preview is given the address of this set and edits it in place, so the set has to
    // outlive the preview. It starts with another item marked to show that the toggle touches the
    // current one only.
    QSet<QString> selection {QStringLiteral("c.jpg")};
    PhotoLibraryAssetPreview preview(*index, {QStringLiteral("b.jpg"), three}, &selection);
    QSignalSpy edits(&preview, &PhotoLibraryAssetPreview::selectionEdited);
    preview.show();
    auto *toggle = preview.findChild<QPushButton *>(QStringLiteral("photo-mark-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), AppLocalization::string(QStringLiteral("photo.mark-cleanup")));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(selection, (QSet<QString> {QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
    EXPECT_EQ(toggle->text(), AppLocalization::string(QStringLiteral("photo.marked-for-cleanup")));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(selection, QSet<QString> {QStringLiteral("c.jpg")});
    // One signal for each click, for marking as well as for unmarking.
    EXPECT_EQ(edits.count(), 2);
    EXPECT_EQ(preview.haptics().count(HapticFeedback::Event::medium), 2);

    // Without a set the button is still built, so it can be found by name, but it is hidden.
    PhotoLibraryAssetPreview unbound(*index, {QStringLiteral("b.jpg"), three});
    unbound.show();
    EXPECT_FALSE(unbound.hasMarkToggle());
    EXPECT_FALSE(unbound.findChild<QPushButton *>(QStringLiteral("photo-mark-toggle"))->isVisible());
}

TEST_F(PhotoLibraryAssetPreviewTest, EachKindGetsItsPageAndPagingAwayPausesAVideo)
{
    PhotoLibraryAssetPreview preview(*index,
        {QStringLiteral("clip.mp4"),
            {QStringLiteral("a.jpg"), QStringLiteral("clip.mp4"), QStringLiteral("live.jpg")}});
    // Pages follow the list's order, so 0 is the still, 1 the video and 2 the Live Photo. All
    // three have their content before the window is shown.
    EXPECT_NE(qobject_cast<ZoomablePhotoLibraryAsset *>(preview.page(0)->content()), nullptr);
    EXPECT_NE(qobject_cast<PhotoLibraryLivePhotoPreviewView *>(preview.page(2)->content()), nullptr);
    auto *video = qobject_cast<PhotoLibraryVideoPreviewView *>(preview.page(1)->content());
    ASSERT_NE(video, nullptr);
    preview.resize(800, 600);
    preview.show();
    // Nothing presses play: showing the preview on the video's page is enough. The wait covers
    // loading the movie.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->isPlaying(); }, 15000));

    QTest::keyClick(&preview, Qt::Key_Right);
    // Checked straight after the key without running the event loop, so paging away has to stop
    // the video at once.
    EXPECT_FALSE(video->isActive());
    EXPECT_FALSE(video->isPlaying());
    // Either outcome is accepted: the player may be gone, or kept but not playing.
    EXPECT_TRUE(video->player() == nullptr || !video->player()->isPlaying());

    // Back on its page it loads again and plays by itself.
    QTest::keyClick(&preview, Qt::Key_Left);
    EXPECT_TRUE(video->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->isPlaying(); }, 15000));
}

TEST_F(PhotoLibraryAssetPreviewTest, TheKeyboardPagesWhateverHasTheFocusAndSpacePlays)
{
    QSet<QString> selection;
    // Stands in for real time when the controls hide. It is declared before the preview that uses
    // it, and so outlives it.
    ManualClock clock;
    PhotoLibraryAssetPreview preview(*index,
        {QStringLiteral("clip.mp4"), {QStringLiteral("a.jpg"), QStringLiteral("clip.mp4"), QStringLiteral("live.jpg")}},
        &selection, nullptr, clock);
    auto *video = qobject_cast<PhotoLibraryVideoPreviewView *>(preview.page(1)->content());
    auto *live = qobject_cast<PhotoLibraryLivePhotoPreviewView *>(preview.page(2)->content());
    ASSERT_NE(video, nullptr);
    ASSERT_NE(live, nullptr);
    preview.resize(800, 600);
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    const auto focused = [] { return QApplication::focusWidget(); };
    // The focus may be on the page or on a child inside it; both count as the page having it.
    const auto focusIn = [&](QWidget *page) { return focused() == page || page->isAncestorOf(focused()); };

    // The page on screen has the focus: Space pauses and plays, and marks nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->isPlaying(); }, 15000));
    EXPECT_TRUE(focusIn(video));
    // The key goes to whichever widget has the focus, as a real key press would, rather than to a
    // widget picked by the test.
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_TRUE(selection.isEmpty());

    // Played from the centre button, the controls hide and leave the focus on the page.
    auto *centre = video->findChild<QAbstractButton *>(QStringLiteral("video-centre-button"));
    ASSERT_NE(centre, nullptr);
    QTest::mouseClick(centre, Qt::LeftButton);
    ASSERT_TRUE(video->isPlaying());
    // Moves the clock by the whole hide delay, so the controls hide without the test waiting for
    // it.
    clock.advance(PhotoLibraryVideoPreviewView::controlsHideDelay);
    ASSERT_FALSE(video->showControls());
    EXPECT_TRUE(focusIn(video));
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_FALSE(video->isPlaying());

    // With the toggle focused, the arrows still page; on the Live Photo, Space replays.
    auto *toggle = preview.findChild<QPushButton *>(QStringLiteral("photo-mark-toggle"));
    // The click gives the toggle the focus and also marks clip.mp4, which is why the set holds
    // that item further down.
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_EQ(focused(), toggle);
    QTest::keyClick(focused(), Qt::Key_Right);
    EXPECT_EQ(preview.currentIndex(), 2);
    // Still just the one item: the arrow key changed the page and left the marks alone.
    EXPECT_EQ(selection, QSet<QString> {QStringLiteral("clip.mp4")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->livePhoto().has_value(); }, 15000));
    live->setFocus();
    QTest::keyClick(focused(), Qt::Key_Space);
    // The arrival of the Live Photo plays it once and brings the counter to 1, so one press of
    // Space makes it 2.
    EXPECT_EQ(live->playbackTrigger(), 2);
    QTest::keyClick(focused(), Qt::Key_Left);
    EXPECT_EQ(preview.currentIndex(), 1);
    // Paging back hands the focus to the video's page without a click.
    EXPECT_TRUE(focusIn(video));
}

// The preview opens sized for its picture within the screen, not at its layout's minimum.
TEST_F(PhotoLibraryAssetPreviewTest, OpensSizedForThePictureWithinTheScreen)
{
    // The expected sizes fit a frame of 24 by 96 around the picture and a limit of 90% of the
    // screen. For 4000x3000 on 1920x1080 the height limit is 972, leaving 876 for the picture,
    // which is 1168 wide at 4:3, so 1192x972. 800x600 fits as it is: 824x696. 100x80 is raised to
    // the 480x360 floor, but on a 400x300 screen the limit of 360x270 wins over the floor. No
    // picture size takes three quarters of the room, and no screen gives the floor.
    const struct
    {
        QSize picture;
        QSize available;
        QSize opening;
    } cases[] = {
        {{4000, 3000}, {1920, 1080}, {1192, 972}},
        {{3000, 4000}, {1920, 1080}, {681, 972}},
        {{800, 600}, {1920, 1080}, {824, 696}},
        {{100, 80}, {1920, 1080}, {480, 360}},
        {{}, {1920, 1080}, {1302, 753}},
        {{4000, 3000}, {400, 300}, {360, 270}},
        {{4000, 3000}, {}, {480, 360}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PhotoLibraryAssetPreview::openingSize(c.picture, c.available), c.opening)
            << c.picture.width() << 'x' << c.picture.height() << " on " << c.available.width();

    const std::optional<PhotoLibraryAsset> asset = index->asset(QStringLiteral("a.jpg"));
    // Without a valid pixel size the comparison below would only exercise the row for an unknown
    // picture.
    ASSERT_TRUE(asset && asset->pixelSize.isValid());
    PhotoLibraryAssetPreview preview(*index, {QStringLiteral("a.jpg"), {QStringLiteral("a.jpg")}});
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // The expected size is computed from the screen the window is really on, so the test does not
    // depend on one resolution.
    const QSize screen = preview.screen()->availableGeometry().size();
    EXPECT_EQ(preview.size(), PhotoLibraryAssetPreview::openingSize(asset->pixelSize, screen));
    EXPECT_GE(preview.page(0)->width(), 400);
    EXPECT_GE(preview.page(0)->height(), 240);
}
