// The painted lists of the blur, burst and scene screens as assistive technology and the keyboard
// reach them, offscreen, over a library the test answers.
#include <QRegularExpression>
#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photoreview/FakeReviewLibrary.h"
#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"
#include "shared/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/BurstGroupList.h"
#include "features/organization/photoreview/BurstPhotoReviewView.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "shared/photoreview/SceneAssetList.h"
#include "support/TestTexts.h"

namespace {

// Opens the blur, burst and scene screens over a saved scan of three photos and drives their lists
// through the accessibility interface and the keyboard. A table entry points to the fixture method
// that builds its screen; the shared checks call it and get back the list, the expected order of
// ids and a few callbacks, so they need not know the view's type. Each builder saves the scan and
// sets the fake library's count before it creates the view. The screens of one test share the
// fixture's temporary folder and library state.
struct ReviewListCase;

// One shown screen with a list of three photos, seen from outside.
struct ReviewListScreen
{
    // Owns the screen. The list pointer and the callbacks below refer into it, so they are usable
    // only while this struct keeps the view.
    std::unique_ptr<QWidget> view;
    QWidget *list = nullptr;
    // The checks address rows by position, so ids[1] has to be the photo of the second row.
    QStringList ids; // in the list's order
    std::function<QSet<QString>()> selected;
    std::function<std::optional<PhotoLibraryPreviewItem>()> previewing;
    std::function<void()> closePreview;
};

// Builds the screens and holds the two checks. The builders are public because the table at
// namespace scope takes their addresses.
class PhotoReviewListAccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Gives the same paths on each call, which is how the scan written by save() and the view
    // opened afterwards meet in one store folder.
    BlurPhotoReviewEnvironment environment() const
    {
        return {dir.filePath(QStringLiteral("library")), dir.filePath(QStringLiteral("index.sqlite")),
            dir.filePath(QStringLiteral("scans")), dir.filePath(QStringLiteral("Trash"))};
    }

    // Stores progress and result under one kind. The progress is written for three photos, so
    // callers pass three items to keep the two in agreement.
    template <typename Item> void save(PhotoLibraryScanTask task, const std::vector<Item> &items)
    {
        PhotoLibraryScanProgressStore store(environment().storeFolder);
        store.save(startedProgress(3, 3), task);
        store.saveResult(items, task);
    }

    // Shows any of the views and wraps it for the checks. The window is made tall so that all
    // three rows lie in view, which the check of the button positions relies on.
    template <typename View> ReviewListScreen shown(std::unique_ptr<View> view)
    {
        view->resize(820, 1400);
        view->show();
        settle();
        // Taken before the ownership moves into the result. Moving the unique_ptr leaves the
        // widget where it is, so the pointer in the callbacks stays good.
        View *screen = view.get();
        ReviewListScreen result;
        result.selected = [screen] { return screen->controller().selectedIDs(); };
        result.previewing = [screen] { return screen->previewingItem(); };
        result.closePreview = [screen] {
            // There is no preview to close until one has been opened.
            if (screen->preview())
                screen->preview()->close();
        };
        result.view = std::move(view);
        return result;
    }

    // Makes a candidate and also enters its id as present in the fake library. The date follows
    // from the sharpness: 0.9 gives 90000 seconds, so that photo is dated 25 hours after 9:00 on 1
    // May. Different sharpness values therefore give different dates too.
    PhotoQualityCandidate photo(const char *id, double sharpness)
    {
        PhotoQualityCandidate candidate;
        candidate.assetID = QString::fromUtf8(id);
        state->present.insert(candidate.assetID);
        candidate.score.sharpness = sharpness;
        candidate.creationDate = QDateTime(QDate(2024, 5, 1), QTime(9, 0)).addSecs(qint64(sharpness * 100000));
        return candidate;
    }

public:
    // The three screens, each over a saved scan of three photos.
    ReviewListScreen blur()
    {
        save(PhotoLibraryScanTask::blurryPhotos,
            std::vector<PhotoQualityCandidate> {photo("b1", 0.001), photo("b2", 0.002), photo("b3", 0.003)});
        state->images = 3;
        auto view = std::make_unique<BlurPhotoReviewView>(environment(),
            std::make_unique<BlurReviewController>(
                BlurReviewPolicy {}, std::make_unique<FakeReviewLibrary>(state), environment().storeFolder));
        // Kept because shown() takes the view over and returns it as a plain QWidget, while the
        // list and the items need the concrete type.
        BlurPhotoReviewView *screen = view.get();
        ReviewListScreen result = shown(std::move(view));
        result.list = screen->findChild<QualityCandidateListView *>(QStringLiteral("blur-review-list"));
        // Read back from the controller rather than copied from the saved list, so the ids follow
        // whatever order the screen settled on.
        for (const PhotoQualityCandidate &candidate : screen->controller().items())
            result.ids << candidate.assetID;
        return result;
    }

    ReviewListScreen burst()
    {
        // One group of three, marked as a native burst. r2, which has the highest sharpness, is
        // named separately as well.
        save(PhotoLibraryScanTask::nativeBurstPhotos,
            std::vector<BurstPhotoGroup> {BurstPhotoGroup::make({photo("r1", 0.1), photo("r2", 0.9), photo("r3", 0.2)},
                QStringLiteral("r2"), BurstPhotoGroupSource::nativeBurst)});
        state->images = 3;
        auto view = std::make_unique<BurstPhotoReviewView>(environment(),
            std::make_unique<BurstReviewController>(
                BurstReviewPolicy {}, std::make_unique<FakeReviewLibrary>(state), environment().storeFolder));
        BurstPhotoReviewView *screen = view.get();
        ReviewListScreen result = shown(std::move(view));
        result.list = screen->groupList();
        // The rows are the candidates inside the single group, so the ids come from there and not
        // from the list of groups.
        for (const PhotoQualityCandidate &candidate : screen->controller().items().at(0).candidates)
            result.ids << candidate.assetID;
        return result;
    }

    ReviewListScreen scene()
    {
        std::vector<AlbumSceneAsset> assets;
        for (int i = 0; i < 3; ++i) {
            AlbumSceneAsset asset;
            asset.id = QStringLiteral("s%1").arg(i + 1);
            // The dates run 10, 9 and 8 June, newest first.
            asset.creationDate = QDateTime(QDate(2025, 6, 10 - i), QTime(10, 0));
            // The third item is a video with a duration, so the scene list is checked with both
            // kinds of media.
            asset.mediaKind = i == 2 ? PhotoMediaKind::video : PhotoMediaKind::photo;
            asset.duration = i == 2 ? 4.5 : 0;
            asset.byteCount = 1000;
            assets.push_back(asset);
        }
        const AlbumSceneFilter filter = AlbumSceneFilter::selfies;
        // The kind to save under is asked of a policy with the same filter the controller gets, so
        // both use the same saved scan.
        save(SceneReviewPolicy {filter}.task(), assets);
        // The scene screen's count is set here, where the other two builders set the number of
        // images.
        state->sceneItems = 3;
        auto view = std::make_unique<AlbumSceneCleanupView>(filter, environment(),
            std::make_unique<SceneReviewController>(
                SceneReviewPolicy {filter}, std::make_unique<FakeReviewLibrary>(state), environment().storeFolder));
        AlbumSceneCleanupView *screen = view.get();
        ReviewListScreen result = shown(std::move(view));
        result.list = screen->rows();
        for (const AlbumSceneAsset &asset : screen->controller().items())
            result.ids << asset.id;
        return result;
    }

protected:
    // The case type is only declared at this point, because it holds a pointer to a method of this
    // class and so has to be defined after it. A reference is enough for the declarations.
    void expectNamedButtons(const ReviewListCase &c);
    void expectKeys(const ReviewListCase &c);

    // The list's children of one role.
    static std::vector<QAccessibleInterface *> children(QAccessibleInterface *list, QAccessible::Role role)
    {
        // Keeps the order of the child indices, so entry 1 of a role belongs to the second row.
        // The interfaces remain the property of Qt's accessibility layer and are not deleted here.
        std::vector<QAccessibleInterface *> found;
        for (int i = 0; i < list->childCount(); ++i)
            if (QAccessibleInterface *child = list->child(i); child && child->role() == role)
                found.push_back(child);
        return found;
    }

    QTemporaryDir dir;
    // Shared with the fake library inside each controller, so what a builder changes here is what
    // the screen is answered with.
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

struct ReviewListCase
{
    const char *name;
    // The fixture method that builds the screen, called on the running test's own instance.
    ReviewListScreen (PhotoReviewListAccessibilityTest::*make)();
    const char *previewKey;
    // Text keys, looked up when the check runs, as is the preview key.
    std::vector<const char *> groupButtonKeys; // the named buttons besides the rows'
    // The burst list takes one Down more than the other two lists.
    int downsToSecondPhoto;                    // from the first place the focus takes
};

const ReviewListCase reviewListCases[] = {
    {"blur", &PhotoReviewListAccessibilityTest::blur, "photo-review.view-photo", {}, 1},
    {"burst", &PhotoReviewListAccessibilityTest::burst, "photo-review.view-photo", {"burst-review.select-rest"}, 2},
    {"scene", &PhotoReviewListAccessibilityTest::scene, "album-cleanup.view-photo-or-video", {}, 1},
};

// One screen of `c`: the list's children, and pressing them.
void PhotoReviewListAccessibilityTest::expectNamedButtons(const ReviewListCase &c)
{
    ReviewListScreen screen = (this->*c.make)();
    ASSERT_NE(screen.list, nullptr);
    // Stops here if the scan was not restored in full, since ids[1] and ids[2] are read below.
    ASSERT_EQ(screen.ids.size(), 3);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(screen.list);
    ASSERT_NE(list, nullptr);
    // Six is a select and a preview button for each of three rows; the burst list adds its group
    // button and needs at least 7. More children are allowed.
    EXPECT_GE(list->childCount(), 6 + int(c.groupButtonKeys.size()));

    const std::vector<QAccessibleInterface *> buttons = children(list, QAccessible::Button);
    QStringList buttonNames;
    for (QAccessibleInterface *button : buttons)
        buttonNames << button->text(QAccessible::Name);
    // Each preview names the row it shows, so no two read alike.
    const QStringList previewNames = buttonNames.filter(QRegularExpression(
        QStringLiteral("^") + QRegularExpression::escape(text(c.previewKey)) + QStringLiteral(": .+")));
    // Exactly three names have the form of the preview text, a colon and something after it. The
    // set in the next check drops repeats, so two equal names would leave 2.
    EXPECT_EQ(previewNames.size(), 3) << buttonNames.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QSet<QString>(previewNames.begin(), previewNames.end()).size(), 3)
        << buttonNames.join(QLatin1Char('|')).toStdString();
    for (const char *key : c.groupButtonKeys)
        EXPECT_TRUE(buttonNames.contains(text(key))) << key;
    // The select buttons report themselves as check boxes, so they are not among the buttons
    // gathered above.
    const std::vector<QAccessibleInterface *> selects = children(list, QAccessible::CheckBox);
    ASSERT_EQ(selects.size(), 3u);
    for (QAccessibleInterface *select : selects) {
        EXPECT_FALSE(select->text(QAccessible::Name).isEmpty());
        EXPECT_FALSE(select->state().checked);
        // Accessibility rectangles are in screen coordinates, hence the mapping back before the
        // centre is compared with the list's own area.
        EXPECT_TRUE(screen.list->rect().contains(screen.list->mapFromGlobal(select->rect().center())));
    }

    // The second row's select button toggles that photo; the preview button only previews.
    QAccessibleInterface *second = selects[1];
    ASSERT_NE(second->actionInterface(), nullptr);
    // The toggle action selects the photo and the press action further down deselects it again, so
    // both actions are shown to work on the same state.
    second->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(screen.selected(), QSet<QString> {screen.ids[1]});
    EXPECT_TRUE(second->state().checked);
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(screen.selected().isEmpty());

    std::vector<QAccessibleInterface *> previews;
    for (QAccessibleInterface *button : children(list, QAccessible::Button))
        if (button->text(QAccessible::Name).startsWith(text(c.previewKey) + QStringLiteral(": ")))
            previews.push_back(button);
    ASSERT_EQ(previews.size(), 3u);
    // The third row is used because the second was the one toggled: a preview of ids[2] and a
    // selection that stays empty show that the button acts on its own row and nothing else.
    previews[2]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(screen.previewing().has_value());
    EXPECT_EQ(screen.previewing()->identifier, screen.ids[2]);
    EXPECT_TRUE(screen.selected().isEmpty());
    screen.closePreview();
}

// One screen of `c`: the keys on the list.
void PhotoReviewListAccessibilityTest::expectKeys(const ReviewListCase &c)
{
    ReviewListScreen screen = (this->*c.make)();
    ASSERT_NE(screen.list, nullptr);
    screen.view->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the focus check would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.view.get()));
    screen.list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(screen.list->hasFocus());
    // Moves from the first place that takes the focus to the second photo, by the number of steps
    // the case gives.
    for (int i = 0; i < c.downsToSecondPhoto; ++i)
        QTest::keyClick(screen.list, Qt::Key_Down);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(screen.list);
    QAccessibleInterface *focused = list->focusChild();
    ASSERT_NE(focused, nullptr);
    // The role tells that the focus sits on the row's select button and not on its preview button.
    EXPECT_EQ(focused->role(), QAccessible::CheckBox);
    EXPECT_TRUE(focused->state().focused);
    QTest::keyClick(screen.list, Qt::Key_Space);
    EXPECT_EQ(screen.selected(), QSet<QString> {screen.ids[1]});
    // Asked for again after the key, so the checked state is read from the child that has the
    // focus now.
    QAccessibleInterface *toggled = list->focusChild();
    ASSERT_NE(toggled, nullptr);
    EXPECT_TRUE(toggled->state().checked);
    // One step away and one back ends on the second photo again. Return then has to preview that
    // photo, and the selection made with Space must survive the moves.
    QTest::keyClick(screen.list, Qt::Key_Up);
    QTest::keyClick(screen.list, Qt::Key_Down);
    QTest::keyClick(screen.list, Qt::Key_Return);
    ASSERT_TRUE(screen.previewing().has_value());
    EXPECT_EQ(screen.previewing()->identifier, screen.ids[1]);
    // Return previews without toggling; had it toggled, the selection would be empty here.
    EXPECT_EQ(screen.selected(), QSet<QString> {screen.ids[1]});
    screen.closePreview();
}

TEST_F(PhotoReviewListAccessibilityTest, EveryRowInViewShowsItsTwoNamedButtonsAndTheSelectButtonToggles)
{
    for (const ReviewListCase &c : reviewListCases) {
        // The checks run inside a shared method, so a failure there needs the screen's name to be
        // told apart. A failed ASSERT leaves only that method, and the loop goes on with the next
        // screen.
        SCOPED_TRACE(c.name);
        expectNamedButtons(c);
    }
}

TEST_F(PhotoReviewListAccessibilityTest, ArrowsMoveTheFocusSpaceTogglesAndEnterPreviews)
{
    for (const ReviewListCase &c : reviewListCases) {
        SCOPED_TRACE(c.name);
        // Each call builds a fresh screen and destroys it on return, so no focus or selection is
        // carried into the next case.
        expectKeys(c);
    }
}

} // namespace
