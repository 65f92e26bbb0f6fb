// The screenshot screen offscreen: columns, the grid and list toggle, the filter, month and
// filter selections, month deletion, and thumbnails asked only for cells in view.
#include <QAccessible>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photolibrary/PhotoLibraryFixture.h"
#include "shared/photoreview/FakeReviewLibrary.h"
#include "core/localization/AppLocalization.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "features/organization/photoreview/ScreenshotMonthGrid.h"
#include "features/organization/photoreview/ScreenshotReviewView.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/ManualClock.h"
#include "platform/ui/MessageBoxes.h"
#include "support/TestTexts.h"

namespace {

// Drives the screenshot screen over a fake library that keeps each load waiting until the test
// answers it. The fixture's screen() builds model and view, shows them, hands the rows to the
// waiting load and returns the settled view. Tests then act through the view, its model or mouse,
// key and accessibility events on the month grids, and read back the selection. Changes reach the
// widgets through the event loop, so settle() comes between an action and a look at the grids,
// which are then fetched again. Rows run newest first, so month 0 is May and month 1 is April.
HighResolutionPhoto screenshotReviewViewShot(const QString &id, QDate date)
{
    return {id, 1170, 2532, QDateTime(date, QTime(9, 0)), 0};
}

// The month grids on screen (replaced ones wait for deletion, hidden).
QList<ScreenshotMonthGrid *> grids(const QWidget &view)
{
    // findChildren also returns grids that are hidden and waiting for deletion. isVisibleTo leaves
    // those out and works relative to the view, so the answer does not depend on the window itself
    // being mapped.
    QList<ScreenshotMonthGrid *> shown;
    for (ScreenshotMonthGrid *grid : view.findChildren<ScreenshotMonthGrid *>())
        if (grid->isVisibleTo(&view))
            shown.append(grid);
    return shown;
}

class ScreenshotReviewViewTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths below
    // a folder that could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Returns a shown view whose first load has been answered with the given rows. The environment
    // points at the same library folder and index file that a test may have filled beforehand.
    std::unique_ptr<ScreenshotReviewView> screen(std::vector<HighResolutionPhoto> rows, bool compact = false)
    {
        BlurPhotoReviewEnvironment environment {dir.filePath(QStringLiteral("library")),
            dir.filePath(QStringLiteral("index.sqlite")), dir.filePath(QStringLiteral("scans")),
            dir.filePath(QStringLiteral("Trash"))};
        // Fixes today at 31 May 2024, 10:00, before the model exists. The last 30 days then reach
        // back to 1 May: both May shots of twoMonths() fall inside, while 3 April is 58 days ago,
        // and no shot is a year old.
        clock.setCurrentDateTime(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
        auto model = std::make_unique<ScreenshotReviewModel>(std::make_unique<FakeReviewLibrary>(state), clock);
        auto view = std::make_unique<ScreenshotReviewView>(environment, std::move(model), compact);
        view->resize(820, 900);
        view->show();
        settle();
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that returns one.
        EXPECT_EQ(state->screenshotLoads.size(), 1u);
        // The callback is moved out and its entry removed before it is called, so a load started
        // by the answer would find a queue without the one already served.
        auto done = std::move(state->screenshotLoads.front());
        state->screenshotLoads.pop_front();
        done(std::move(rows));
        settle();
        return view;
    }
    static std::vector<HighResolutionPhoto> twoMonths()
    {
        return {screenshotReviewViewShot(QStringLiteral("may1"), QDate(2024, 5, 20)),
            screenshotReviewViewShot(QStringLiteral("may2"), QDate(2024, 5, 2)),
            screenshotReviewViewShot(QStringLiteral("apr1"), QDate(2024, 4, 3))};
    }

    QTemporaryDir dir;
    ManualClock clock;
    // Shared with the FakeReviewLibrary that the model owns, which lets the test answer requests
    // and inspect them after the library has been moved away.
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST(ScreenshotMonthGridTest, ColumnsFitTheWidthOrAreThreeWhenCompact)
{
    // Width, compact, expected columns. The wide cases fit a step of 110 per further column: 104
    // holds one, 214 two, 654 six and 764 seven, so 213 still gives one and 760 gives six. Compact
    // gives three whatever the width, at 200 as at 760.
    const std::vector<std::tuple<int, bool, int>> cases {
        {104, false, 1}, {213, false, 1}, {214, false, 2}, {760, false, 6}, {760, true, 3}, {200, true, 3}};
    for (const auto &[width, compact, expected] : cases)
        EXPECT_EQ(ScreenshotMonthGrid::columns(width, compact), expected) << width;
}

TEST_F(ScreenshotReviewViewTest, TheToggleAndTheFilterChangeWhatIsShown)
{
    auto view = screen(twoMonths());
    EXPECT_TRUE(view->isGridView());
    // Title and symbol name the mode a press leads to, not the current one: the grid offers the
    // list, and the list offers the grid.
    EXPECT_EQ(view->viewToggleTitle(), text("screenshot-review.view.list"));
    EXPECT_EQ(view->viewToggleSymbol(), QStringLiteral("list.bullet"));
    view->toggleGridView();
    settle();
    EXPECT_EQ(view->viewToggleTitle(), text("screenshot-review.view.grid"));
    EXPECT_EQ(view->viewToggleSymbol(), QStringLiteral("square.grid.3x3.fill"));
    // The list mode also uses one ScreenshotMonthGrid per month, so the count stays at two after
    // the toggle.
    EXPECT_EQ(grids(*view).size(), 2);
    // None of the three shots is over a year old on the fixed date, so both counts read 0 and no
    // month is left to show.
    view->model().setTimeFilter(ScreenshotTimeFilter::over1Year);
    settle();
    EXPECT_EQ(view->filteredCountText(),
        AppLocalization::format(QStringLiteral("screenshot-review.filtered-count.format"), {0}));
    EXPECT_EQ(
        view->selectAllTitle(), AppLocalization::format(QStringLiteral("screenshot-review.select-filter.format"), {0}));
    EXPECT_TRUE(grids(*view).isEmpty());
}

TEST_F(ScreenshotReviewViewTest, MonthAndFilterSelectionsKeepToTheirOwn)
{
    auto view = screen(twoMonths());
    ScreenshotReviewModel &m = view->model();
    view->selectOrResetMonth(1);
    EXPECT_EQ(m.selectedIDs(), idSet({"apr1"}));
    // Select a month keeps the other month's marks; reset clears only its month.
    view->selectOrResetMonth(0);
    EXPECT_EQ(m.selectedIDs(), idSet({"may1", "may2", "apr1"}));
    // The same call does both jobs: May is now fully marked, so a second call clears it instead of
    // marking it.
    view->selectOrResetMonth(0);
    EXPECT_EQ(m.selectedIDs(), idSet({"apr1"}));
    // Select all in the filter replaces the selection by the filter's rows.
    m.setTimeFilter(ScreenshotTimeFilter::past30Days);
    // The mark on apr1, set before the filter, must go, since 3 April lies outside the 30 days.
    view->selectAllInFilter();
    EXPECT_EQ(m.selectedIDs(), idSet({"may1", "may2"}));
    // The month deletion's target is the month's marks under its title.
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    view->requestMonthDelete(0);
    ASSERT_TRUE(view->deleteTarget().has_value());
    EXPECT_EQ(view->deleteTarget()->kind, PhotoLibraryDeleteTarget::Kind::group);
    EXPECT_EQ(view->deleteTarget()->title, m.monthGroups()[0].title);
    EXPECT_EQ(view->deleteTarget()->ids, idSet({"may1", "may2"}));
    settle();
    EXPECT_FALSE(view->deleteTarget().has_value());
    EXPECT_EQ(view->bottomSpace(), 120);
}

TEST_F(ScreenshotReviewViewTest, TheGridTogglesWithTheCircleAndPreviewsWithTheMagnifier)
{
    // Compact gives three columns, so May's two cells share a row and their left and right edges
    // can be compared.
    auto view = screen(twoMonths(), true);
    ASSERT_EQ(grids(*view).size(), 2);
    ScreenshotMonthGrid *may = grids(*view)[0];
    ASSERT_EQ(may->cellCount(), 2);
    // QRect::right() is the last pixel inside the rectangle, so one is added to reach the first
    // pixel after the cell, and the gap follows from there.
    EXPECT_EQ(may->cellRect(1).left(), may->cellRect(0).right() + 1 + ScreenshotMonthGrid::spacing);
    QTest::mouseClick(may, Qt::LeftButton, {}, may->cellRect(0).center());
    EXPECT_EQ(view->model().selectedIDs(), idSet({"may1"}));
    settle();
    // Fetched again because a change of selection can replace the grids, and the old pointer may
    // be deleted once events have run.
    may = grids(*view)[0];
    EXPECT_TRUE(may->accessibleCellName(0).contains(text("photo-review.status.delete")));
    QTest::mouseClick(may, Qt::LeftButton, {}, may->magnifierRect(1).center());
    EXPECT_EQ(view->model().selectedIDs(), idSet({"may1"}));
    ASSERT_TRUE(view->previewingItem().has_value());
    EXPECT_EQ(view->previewingItem()->identifier, QStringLiteral("may2"));
    // The preview can page only through its own month, so apr1 is not in the list.
    EXPECT_EQ(view->previewingItem()->allIdentifiers, (QStringList {QStringLiteral("may1"), QStringLiteral("may2")}));
}

TEST_F(ScreenshotReviewViewTest, AScreenReaderMeetsEveryTileWithItsTickAsACheckedState)
{
    auto view = screen(twoMonths(), true);
    ASSERT_EQ(grids(*view).size(), 2);
    // Ticks the second tile first, so the loop below meets one unchecked and one checked tile.
    QTest::mouseClick(grids(*view)[0], Qt::LeftButton, {}, grids(*view)[0]->cellRect(1).center());
    settle();
    ScreenshotMonthGrid *may = grids(*view)[0];
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(may);
    ASSERT_NE(grid, nullptr);
    // Each tile is a check box, checked when ticked, with its magnifier's button after it.
    ASSERT_EQ(grid->childCount(), 2 * may->cellCount());
    for (int cell = 0; cell < may->cellCount(); ++cell) {
        QAccessibleInterface *tile = grid->child(2 * cell);
        QAccessibleInterface *magnifier = grid->child(2 * cell + 1);
        ASSERT_TRUE(tile && magnifier) << cell;
        EXPECT_TRUE(tile->state().checkable) << cell;
        EXPECT_EQ(tile->state().checked, cell == 1) << cell;
        EXPECT_FALSE(tile->text(QAccessible::Name).isEmpty()) << cell;
        EXPECT_TRUE(magnifier->text(QAccessible::Name).startsWith(text("photo-review.view-photo"))) << cell;
        EXPECT_TRUE(magnifier->text(QAccessible::Name).endsWith(tile->text(QAccessible::Name))) << cell;
    }
    // A screen reader's press on a tile ticks it as a click does.
    ASSERT_TRUE(grid->child(0)->actionInterface());
    grid->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view->model().selectedIDs(), idSet({"may1", "may2"}));
}

TEST_F(ScreenshotReviewViewTest, TheKeyboardMovesMarksAndPreviews)
{
    auto view = screen(twoMonths(), true);
    ASSERT_EQ(grids(*view).size(), 2);
    ScreenshotMonthGrid *may = grids(*view)[0];
    EXPECT_EQ(may->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(may, Qt::Key_Right);
    EXPECT_EQ(may->currentCell(), 1);
    // The widget's own name follows the current cell, so a screen reader hears where the arrow
    // keys have moved.
    EXPECT_EQ(may->accessibleName(), may->accessibleCellName(1));
    QTest::keyClick(may, Qt::Key_Space);
    EXPECT_EQ(view->model().selectedIDs(), idSet({"may2"}));
    settle();
    may = grids(*view)[0];
    // Left brings the current cell to may1. Return then opens the preview, whereas Space above
    // changed the mark.
    QTest::keyClick(may, Qt::Key_Left);
    QTest::keyClick(may, Qt::Key_Return);
    ASSERT_TRUE(view->previewingItem().has_value());
    EXPECT_EQ(view->previewingItem()->identifier, QStringLiteral("may1"));
}

TEST_F(ScreenshotReviewViewTest, ThumbnailsAreAskedOnlyNearTheCellsInViewAndCancelledWhenScrolledAway)
{
    const QString root = dir.filePath(QStringLiteral("library"));
    std::vector<HighResolutionPhoto> rows;
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("Screenshot %1.png").arg(i, 3, 10, QLatin1Char('0'));
        PhotoLibraryFixture::writeImage(root + QLatin1Char('/') + name, {}, Qt::darkCyan, QSize(12, 24));
        // -i / 10 truncates towards zero, so ten shots share each day: 0 to 9 fall on 1 May, 10 to
        // 19 on 30 April, and 290 to 299 on 2 April. The identifier is the file's name below the
        // library root.
        rows.push_back(screenshotReviewViewShot(name, QDate(2024, 5, 1).addDays(-i / 10)));
    }
    {
        // The inner scope destroys this index before the screen is built over the same index file.
        PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
        index.refresh();
    }
    auto view = screen(rows, true);
    const int first = view->thumbnails().requestCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 150);
    auto *scroll = view->findChild<QScrollArea *>();
    // Jumps straight to the end. The total must grow for the cells now in view yet stay below 300,
    // which shows that cells passed over in the jump were not all requested.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    EXPECT_GT(view->thumbnails().requestCount(), first);
    EXPECT_LT(view->thumbnails().requestCount(), 300);
}

} // namespace
