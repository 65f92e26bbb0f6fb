/*
 * Drives the grid slice screen through its own widgets: picks come from answers queued for the
 * photo dialog, and runs start with a click on the action button. Loading and slicing happen in
 * the background, so the helpers wait for the state's signals before a test looks at anything.
 * Results are then compared in four places, namely the state, the visible widgets, the history and
 * the output folder. Failed picks and runs must leave the earlier input and result standing, and a
 * started run must finish even after the screen is gone.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "features/enhancement/gridslice/GridSlicePreview.h"
#include "features/enhancement/gridslice/GridSliceView.h"
#include "app/ToolDestinationRouter.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "support/RefusedHistory.h"
#include "support/RefusedPictures.h"
#include "support/ScreenFixture.h"
#include "support/TestTexts.h"

namespace {

constexpr int gridSliceWaitMs = 60000;

class GridSliceViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        GridSliceView::Hooks hooks;
        hooks.exporter = [out = outputs()] { return FileExportService(out); };
        // The hook holds a shared flag, so a test can make writes fail after the view has been
        // built, and the flag lives on for a run that outlasts the view.
        hooks.fault = [fail = m_failNext](int) { return *fail; };
        m_view = std::make_unique<GridSliceView>(*m_history, hooks);
        m_view->resize(900, 1400);
        m_view->show();
    }
    void TearDown() override
    {
        // The view may already be gone, since one test destroys it while a run is under way.
        // Otherwise an open error alert is dismissed before its parent view goes.
        if (m_view) {
            for (auto *error : m_view->findChildren<ProcessingErrorView *>())
                if (error->alert())
                    error->alert()->reject();
        }
        m_view.reset();
        // Runs outlive the view, so the pool is drained and the event loop kept turning until no
        // activity is left. Otherwise late work would touch the folder of a finished test.
        BackgroundCall::sharedPool().waitForDone();
        (void)QTest::qWaitFor([] { return DesktopActivityRegistry::shared().count() == 0; }, gridSliceWaitMs);
    }

    QString outputs() const { return m_folder.filePath(QStringLiteral("out")); }
    template <typename T = QWidget> T *find(const QString &name) const
    {
        // A missing widget is reported by name here, before the null pointer goes back to the
        // caller.
        T *widget = m_view->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    // isVisibleTo asks whether the widget would show along with the view, so the answer does not
    // depend on the window really being on screen.
    bool shown(const QString &name) const { return find(name)->isVisibleTo(m_view.get()); }

    QString picture(const QString &name, const QSize &size = {240, 160})
    {
        return ImageTestSupport::save(ImageTestSupport::photoLike(size, 3), m_folder.filePath(name), "jpeg");
    }
    void pick(const QStringList &paths)
    {
        // The answer has to be queued before the photo is chosen, as the dialog takes it in place
        // of a user. Use this helper only for picks that start a load: an empty answer sends no
        // loadFinished and would run into the timeout.
        PhotoPickerDialog::queueAnswer(paths);
        QSignalSpy loaded(&m_view->state(), &GridSliceState::loadFinished);
        m_view->choosePhoto();
        ASSERT_TRUE(loaded.wait(gridSliceWaitMs));
    }
    void run()
    {
        QSignalSpy done(&m_view->state(), &GridSliceState::processFinished);
        find<QAbstractButton>(QStringLiteral("grid-slice-action"))->click();
        ASSERT_TRUE(done.wait(gridSliceWaitMs));
    }
    void chooseGrid(const char *name) { find<QPushButton>(QString::fromLatin1(name))->click(); }
    QList<ProcessedItem> recorded() const { return m_history->items(); }
    bool resultShown() const
    {
        // Looks for the card without a complaint first. Before a run it may not exist, and that
        // must count as not shown instead of as a failed lookup.
        return m_view->findChild<ProcessingResultCard *>() && shown(QStringLiteral("grid-slice-result"));
    }

    std::shared_ptr<bool> m_failNext = std::make_shared<bool>(false);
    std::unique_ptr<GridSliceView> m_view;
};

TEST_F(GridSliceViewTest, OpensOnNineCellsWithCropAndNothingBelowThePicker)
{
    EXPECT_EQ(m_view->state().gridName(), QStringLiteral("grid-slice.grid.3x3"));
    EXPECT_EQ(text("grid-slice.grid.3x3"), find<QPushButton>(QStringLiteral("grid-slice-grid-3x3"))->text());
    EXPECT_TRUE(m_view->state().cropToSquare());
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("grid-slice-crop"))->isChecked());
    EXPECT_FALSE(shown(QStringLiteral("grid-slice-preview")));
    EXPECT_FALSE(shown(QStringLiteral("grid-slice-settings")));
    EXPECT_FALSE(shown(QStringLiteral("grid-slice-action")));
    EXPECT_EQ(find<PhotoPickerCard>(QStringLiteral("grid-slice-picker"))->titleText(), text("image-compress.select"));

    // The router may hand back the view itself or a widget that contains it, so both are accepted.
    // The test owns the result and deletes it.
    QWidget *routed = ToolDestinationRouter::destination(GridSliceView::toolID, m_history.get(), nullptr);
    EXPECT_TRUE(routed->findChild<GridSliceView *>() || qobject_cast<GridSliceView *>(routed));
    delete routed;
}

TEST_F(GridSliceViewTest, PreviewNumbersCellsRowByRowForEachGrid)
{
    pick({picture(QStringLiteral("a.jpg"))});
    ASSERT_TRUE(shown(QStringLiteral("grid-slice-preview")));
    EXPECT_EQ(find<PhotoPickerCard>(QStringLiteral("grid-slice-picker"))->titleText(), text("image-compress.replace"));
    struct Case
    {
        const char *chip;
        int badges;
        int vertical;
        int horizontal;
    };
    // A grid has one badge per cell, one vertical line fewer than columns and one horizontal line
    // fewer than rows: 3 x 2 gives 6 badges, 2 and 1, and 2 x 1 has no horizontal line at all.
    const Case cases[] = {
        {"grid-slice-grid-3x3", 9, 2, 2},
        {"grid-slice-grid-4x4", 16, 3, 3},
        {"grid-slice-grid-2x1", 2, 1, 0},
        {"grid-slice-grid-3x2", 6, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chip);
        chooseGrid(c.chip);
        const GridSlicePreview *preview = m_view->preview();
        // The area the picture takes up inside the widget. It must keep the 240 x 160 shape of the
        // source even though the crop is switched on.
        const QRectF area = preview->pictureRect();
        ASSERT_FALSE(area.isEmpty());
        EXPECT_LE(area.height(), GridSlicePreview::maximumHeight);
        const GridSliceOverlay overlay = preview->overlay();
        ASSERT_EQ(overlay.badges.size(), c.badges);
        EXPECT_EQ(overlay.verticalLines.size(), c.vertical);
        EXPECT_EQ(overlay.horizontalLines.size(), c.horizontal);
        for (int k = 1; k < overlay.badges.size(); ++k) {
            EXPECT_EQ(overlay.badges.at(k).number, k + 1);
            const QPointF a = overlay.badges.at(k - 1).centre;
            const QPointF b = overlay.badges.at(k).centre;
            // Reading order: each badge lies lower than the one before it, or at the same height
            // and further right.
            EXPECT_TRUE(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x())) << k;
        }
        // The crop setting never changes what the preview shows.
        EXPECT_DOUBLE_EQ(area.width() / area.height(), 240.0 / 160.0);
    }
}

TEST_F(GridSliceViewTest, FourByFourRunRecordsSixteenTilesAndSettingsClearOnlyTheResult)
{
    pick({picture(QStringLiteral("a.jpg"))});
    chooseGrid("grid-slice-grid-4x4");
    run();
    ASSERT_EQ(m_view->state().outputs().size(), 16);
    const QList<ProcessedItem> items = recorded();
    ASSERT_EQ(items.size(), 16);
    for (const ProcessedItem &item : items)
        EXPECT_EQ(item.toolID, QStringLiteral("grid-slice"));
    ASSERT_TRUE(resultShown());
    // The note gives the number of tiles, so it has to follow the grid.
    EXPECT_TRUE(find<QLabel>(QStringLiteral("grid-slice-result-note"))->text().contains(QStringLiteral("16")));
    EXPECT_EQ(m_view->findChild<ProcessingResultCard *>()->paths(), m_view->state().outputs());
    // Exactly one 16 shows that the plural text puts the number in once, neither leaving it out
    // nor doubling it.
    EXPECT_EQ(
        AppLocalization::plural(QStringLiteral("grid-slice.result-count.format"), 16).count(QStringLiteral("16")), 1);

    // A grid change, then a crop change (after another run), each take the result away but no file.
    chooseGrid("grid-slice-grid-2x2");
    // The result empties within the click itself, so no waiting is needed here.
    EXPECT_TRUE(m_view->state().outputs().isEmpty());
    EXPECT_FALSE(resultShown());
    run();
    ASSERT_TRUE(resultShown());
    find<QCheckBox>(QStringLiteral("grid-slice-crop"))->click();
    EXPECT_FALSE(m_view->state().cropToSquare());
    EXPECT_FALSE(resultShown());
    // 16 tiles of the first run and 4 of the second: clearing the result removes neither history
    // items nor files.
    EXPECT_EQ(recorded().size(), 20);
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 20);
}

TEST_F(GridSliceViewTest, PicksThatFailOrAreEmptyKeepTheEarlierInput)
{
    pick({picture(QStringLiteral("a.jpg"))});
    const std::optional<QString> input = m_view->state().inputURL();
    ASSERT_TRUE(input);
    // The input is a staged copy under a name of its own, in the state's staging folder.
    EXPECT_TRUE(QFileInfo(*input).fileName().startsWith(QStringLiteral("grid-input-")));
    EXPECT_EQ(QFileInfo(*input).path(), m_view->state().stagingFolder());
    // The copy holds the user's picture, so neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(*input).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // No selection: nothing changes and nothing stays busy.
    PhotoPickerDialog::queueAnswer({});
    m_view->choosePhoto();
    // An empty answer starts no load, so there is no signal to wait for, and one turn of the event
    // loop lets anything queued come out.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->state().pendingInputLoads(), 0);
    EXPECT_EQ(m_view->state().inputURL(), input);

    // What is no picture, or too large, is refused by name before a copy is made.
    for (const RefusedPicture &refused : makeRefusedPictures(m_folder.path())) {
        SCOPED_TRACE(refused.kind);
        // A refusal also ends in loadFinished, so the usual helper works for it.
        pick({refused.path});
        ASSERT_TRUE(m_view->state().error());
        EXPECT_EQ(m_view->state().error()->kind(), ProcessingError::Kind::mediaNotAvailable);
        // The message names the file the user picked.
        EXPECT_TRUE(m_view->state().error()->errorDescription().contains(QFileInfo(refused.path).fileName()));
        EXPECT_EQ(m_view->state().inputURL(), input);
        EXPECT_FALSE(m_view->state().previewImage().isNull());
        // The one entry is the copy of the first picture, so a refused pick leaves no partial copy
        // beside it.
        EXPECT_EQ(ImageTestSupport::entriesIn(m_view->state().stagingFolder()).size(), 1);
    }

    // A new picture replaces the staged copy at once.
    pick({picture(QStringLiteral("b.jpg"))});
    EXPECT_NE(m_view->state().inputURL(), input);
    // The old copy is deleted as the new one takes over, which keeps the staging folder at one
    // file however many pictures are picked.
    EXPECT_FALSE(QFileInfo::exists(*input));
    EXPECT_EQ(ImageTestSupport::entriesIn(m_view->state().stagingFolder()).size(), 1);
}

TEST_F(GridSliceViewTest, FailedRunKeepsTheEarlierResult)
{
    pick({picture(QStringLiteral("a.jpg"))});
    run();
    const QStringList earlier = m_view->state().outputs();
    ASSERT_EQ(earlier.size(), 9);
    *m_failNext = true;
    // The flag is already set, so the first write of this run fails, while the nine tiles shown
    // come from the run before.
    run();
    ASSERT_TRUE(m_view->state().error());
    EXPECT_EQ(m_view->state().error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_EQ(m_view->state().outputs(), earlier);
    EXPECT_TRUE(resultShown());
    EXPECT_FALSE(m_view->state().isProcessing());
    // Still only the files of the first run.
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 9);
}

TEST_F(GridSliceViewTest, FailedHistoryRecordStillShowsTheTilesAndSaysNothing)
{
    pick({picture(QStringLiteral("a.jpg"))});
    // Done after the pick and before the run, so that only the recording of the tiles meets the
    // refusal.
    refuseHistoryWrites(historyPath());
    run();
    // The tiles are on disk by then, so a history that cannot be written does not turn a finished
    // run into an error.
    EXPECT_FALSE(m_view->state().error());
    EXPECT_EQ(m_view->state().outputs().size(), 9);
    EXPECT_TRUE(resultShown());
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 9);
}

TEST_F(GridSliceViewTest, RunOutlivesTheScreenAndStagedCopiesGoWithIt)
{
    pick({picture(QStringLiteral("a.jpg"), {1200, 900})});
    const QString staging = m_view->state().stagingFolder();
    ASSERT_TRUE(QFileInfo::exists(staging));
    // Started through the state and not with run(), which would wait for the end before the view
    // could be destroyed.
    m_view->state().process();
    ASSERT_TRUE(m_view->state().isProcessing());
    m_view.reset();
    // The items can only come from the run that went on without its view.
    ASSERT_TRUE(QTest::qWaitFor([this] { return recorded().size() == 9; }, gridSliceWaitMs));
    // The staging folder holds the input of the run, so it disappears once the run no longer needs
    // it, not together with the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(staging); }, gridSliceWaitMs));
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 9);
}

} // namespace
