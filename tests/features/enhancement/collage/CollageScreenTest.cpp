// The collage model and screen with a real history file and photos made by the test: defaults,
// loads, the live collage, moves, runs and the strip and controls on screen.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "features/enhancement/collage/CollageState.h"
#include "features/enhancement/collage/CollageView.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolWaitHost.h"
#include "support/RefusedHistory.h"
#include "support/RefusedPictures.h"
#include "support/ScreenFixture.h"

namespace {

// Shows the collage screen in a real window and works it both through its state object and through
// its own buttons and slider. Loads, live pictures and runs finish later, so the helpers run the
// event loop until they are done, for at most the time set here per wait. A live picture is
// current once the number of the shown preview has caught up with the number of requests, and the
// tests also use that counter to see that one change asks for one redraw. Finished runs are
// recorded in the history, which the clean-up reads to find the files to delete.
constexpr int collageScreenRunTimeoutMs = 60'000;

class CollageScreen : public ScreenFixture
{
protected:
    QTemporaryDir photos;
    std::unique_ptr<CollageView> view = std::make_unique<CollageView>(*m_history);
    // Refers to an object reached through the view, so it must be declared after it and not be
    // used once the view is reset.
    CollageState &state = view->state();

    void SetUp() override
    {
        view->resize(900, 1400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // Runs write outside the test's own folders, and the history rows are what leads back to
        // those files. A result without a row has to be deleted by its test.
        for (const ProcessedItem &item : m_history->items())
            QFile::remove(item.filePath);
        view.reset();
    }

    QString photo(const QString &name, const QColor &colour)
    {
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = photos.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    void load(const QStringList &paths)
    {
        // Waiting for the busy flag alone is not enough, because the live picture may still be
        // behind the last request. Callers wrap this helper in ASSERT_NO_FATAL_FAILURE, since a
        // failed assertion in it would not end the test.
        state.load(paths);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBusy() && state.shownPreview() == state.previewRequests(); },
            collageScreenRunTimeoutMs));
    }

    void render()
    {
        state.render();
        // The run has to be marked as started within the call; otherwise the wait below would end
        // at once and prove nothing.
        ASSERT_TRUE(state.isProcessing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isProcessing(); }, collageScreenRunTimeoutMs));
    }

    // Gives null when no child has that name and type, which the tests use to check that a button
    // is absent.
    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }
};

TEST_F(CollageScreen, DefaultsLoadsAndTheLivePicture)
{
    EXPECT_EQ(state.collageTemplate(), CollageTemplate::square);
    EXPECT_EQ(state.spacing(), 12);
    EXPECT_EQ(state.cornerRadius(), 14);
    EXPECT_FALSE(state.isBusy());
    EXPECT_FALSE(state.resultPath());

    // Three picks, one of them no picture: two kept, the partial banner, no error.
    const QString text = photos.filePath(QStringLiteral("note.png"));
    // The name ends in .png but the content is text, so the file has to be turned down for what it
    // holds.
    QFile note(text);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("no picture");
    note.close();
    ASSERT_NO_FATAL_FAILURE(
        load({photo(QStringLiteral("a.png"), Qt::red), text, photo(QStringLiteral("b.png"), Qt::blue)}));
    ASSERT_EQ(state.inputPaths().size(), 2);
    ASSERT_EQ(state.previews().size(), 2u);
    EXPECT_TRUE(state.importFeedback());
    // The one left out is named.
    ASSERT_TRUE(state.error());
    EXPECT_TRUE(state.error()->errorDescription().contains(QStringLiteral("note.png")));
    ASSERT_TRUE(state.liveCollageImage());
    EXPECT_EQ(state.liveCollageImage()->size(), QSize(1080, 1080));
    // (270, 540) is the middle of the left half of the 1080 x 1080 picture, inside the first
    // photo's cell and away from the gap and the rounded corners.
    EXPECT_GT(qRed(state.liveCollageImage()->pixel(270, 540)), 200);
    EXPECT_TRUE(state.inputPaths()[0].startsWith(state.copiesFolder() + QLatin1Char('/')));
    // The picker names how many photos it holds.
    EXPECT_EQ(child<PhotoPickerCard>(QStringLiteral("collage-picker"))->subtitleText(),
        AppLocalization::format(QStringLiteral("collage.selected-count.format"), {2}));

    // A move swaps both lists and redraws once.
    const int requests = state.previewRequests();
    child<QAbstractButton>(QStringLiteral("collage-right-0"))->click();
    // The request is counted within the click, before the new picture is drawn, so this needs no
    // wait.
    EXPECT_EQ(state.previewRequests(), requests + 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state.shownPreview() == state.previewRequests(); }, collageScreenRunTimeoutMs));
    EXPECT_GT(qBlue(state.liveCollageImage()->pixel(270, 540)), 200);
    // The small previews have to move along with the paths, or a tile would show a different photo
    // from the one it stands for.
    EXPECT_GT(qBlue(state.previews()[0].pixel(0, 0)), 200);

    ASSERT_NO_FATAL_FAILURE(load({text}));
    // A load replaces the earlier choice even when nothing in it can be used: the two photos from
    // before are gone.
    EXPECT_TRUE(state.inputPaths().isEmpty());
    ASSERT_TRUE(state.error());
    EXPECT_EQ(state.error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    ASSERT_NO_FATAL_FAILURE(load({}));
    EXPECT_TRUE(state.previews().empty());
    // An empty pick also takes the banner away.
    EXPECT_FALSE(state.importFeedback());
}

TEST_F(CollageScreen, SettingsRedrawAndClearTheResultAndNoFolderIsMade)
{
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png"), Qt::red), photo(QStringLiteral("b.png"), Qt::green),
        photo(QStringLiteral("c.png"), Qt::blue)}));
    EXPECT_EQ(child<QLabel>(QStringLiteral("collage-spacing-label"))->text(),
        AppLocalization::format(QStringLiteral("collage.spacing.format"), {qint64(12)}));
    EXPECT_EQ(child<QLabel>(QStringLiteral("collage-corner-radius-label"))->text(),
        AppLocalization::format(QStringLiteral("collage.corner-radius.format"), {qint64(14)}));
    ASSERT_NO_FATAL_FAILURE(render());
    ASSERT_TRUE(state.resultPath()) << (state.error() ? state.error()->what() : "");
    EXPECT_TRUE(QFileInfo(*state.resultPath()).fileName().startsWith(QStringLiteral("collage-")));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, QStringLiteral("collage"));
    // A move keeps the result.
    state.moveLeft(2);
    EXPECT_TRUE(state.resultPath());

    // Listed before the slider moves, so that a redraw which makes a folder in the temporary
    // directory shows up as a difference.
    const QStringList folders = QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const int requests = state.previewRequests();
    auto *spacing = child<QSlider>(QStringLiteral("collage-spacing"));
    spacing->setValue(7);
    // One slider step is two units of spacing: 7 gives 14, and the default of 12 stands at step 6.
    EXPECT_EQ(state.spacing(), 14);
    // The saved file was made with the old spacing and no longer matches the settings, so it is
    // dropped.
    EXPECT_FALSE(state.resultPath());
    EXPECT_EQ(state.previewRequests(), requests + 1);
    // The same widget must still be there: a slider rebuilt on each change would be lost in the
    // middle of a drag.
    EXPECT_EQ(spacing, child<QSlider>(QStringLiteral("collage-spacing")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state.shownPreview() == state.previewRequests(); }, collageScreenRunTimeoutMs));
    // Compared only after the redraw has ended, since a folder could otherwise appear after the
    // check.
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);

    state.setTemplate(CollageTemplate::poster);
    EXPECT_EQ(child<QLabel>(QStringLiteral("collage-hint"))->text(),
        AppLocalization::string(QStringLiteral("collage.hint.poster")));
}

TEST_F(CollageScreen, TilesRunsAndRefusals)
{
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("only.png"), Qt::red)}));
    // A single photo has nowhere to move, so its tile gets neither button.
    EXPECT_EQ(child(QStringLiteral("collage-left-0")), nullptr);
    EXPECT_EQ(child(QStringLiteral("collage-right-0")), nullptr);
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png"), Qt::red), photo(QStringLiteral("b.png"), Qt::green),
        photo(QStringLiteral("c.png"), Qt::blue)}));
    // With three photos the first has no left button and the last no right one; the other
    // direction stays.
    EXPECT_EQ(child(QStringLiteral("collage-left-0")), nullptr);
    EXPECT_NE(child(QStringLiteral("collage-right-0")), nullptr);
    EXPECT_EQ(child(QStringLiteral("collage-right-2")), nullptr);
    const QStringList before = state.inputPaths();
    child<QAbstractButton>(QStringLiteral("collage-left-2"))->click();
    // The move swaps two neighbours: the photo at index 2 goes to index 1 and the one there takes
    // its place.
    EXPECT_EQ(state.inputPaths()[1], before[2]);
    EXPECT_EQ(state.inputPaths()[2], before[1]);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(child<QLabel>(QStringLiteral("collage-badge-%1").arg(index))->text(), QString::number(index + 1));

    // Called directly and not through the helper, because the waiting look has to be checked while
    // the run is still going.
    state.render();
    EXPECT_TRUE(ToolWaitHost::anyWaiting(view.get()));
    EXPECT_EQ(child<PrimaryToolActionButton>(QStringLiteral("collage-run"))->titleText(),
        AppLocalization::string(QStringLiteral("collage.processing")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isProcessing(); }, collageScreenRunTimeoutMs));
    ASSERT_TRUE(state.resultPath());
    ASSERT_NO_FATAL_FAILURE(render());
    // Running again with nothing changed still makes a row of its own.
    EXPECT_EQ(m_history->items().size(), 2);

    // Deletes the screen's copy, not the picked photo. The preview in memory survives, so the
    // error shows that a run reads the copies again.
    ASSERT_TRUE(QFile::remove(state.inputPaths()[1]));
    ASSERT_NO_FATAL_FAILURE(render());
    ASSERT_TRUE(state.error());
    EXPECT_EQ(*state.error(), ProcessingError::unreadableFile(state.inputPaths()[1]));
    EXPECT_FALSE(state.isBusy());
}

TEST_F(CollageScreen, ALongThinPhotoFillsItsCellAndWhatIsNoPictureIsNamed)
{
    const QString line = photos.filePath(QStringLiteral("line.png"));
    // The picture is 7500 times as wide as it is high: shrunk to a width of 1080 it would be about
    // 0.14 pixels high, so plain scaling by width would leave nothing to draw.
    QImage thin(60000, 8, QImage::Format_RGB32);
    thin.fill(Qt::green);
    ASSERT_TRUE(thin.save(line));
    ASSERT_NO_FATAL_FAILURE(load({line, photo(QStringLiteral("a.png"), Qt::red)}));
    EXPECT_FALSE(state.error());
    ASSERT_EQ(state.previews().size(), 2u);
    EXPECT_LE(state.previews()[0].width(), CollageState::previewSide);
    ASSERT_TRUE(state.liveCollageImage());
    EXPECT_GT(qGreen(state.liveCollageImage()->pixel(270, 540)), 200);
    ASSERT_NO_FATAL_FAILURE(render());
    ASSERT_TRUE(state.resultPath());
    const QImage saved(*state.resultPath());
    EXPECT_GT(qGreen(saved.pixel(270, 540)), 200);
    // White has a green value of 255 as well, so the low red value is what proves that the cell is
    // filled by the photo and not by a pale background.
    EXPECT_LT(qRed(saved.pixel(270, 540)), 60);

    // Counted before the refused files are tried, so the check in the loop shows that none of them
    // was copied.
    const qsizetype copies = QDir(state.copiesFolder()).entryList(QDir::Files | QDir::Hidden).size();
    for (const RefusedPicture &refused : makeRefusedPictures(photos.path())) {
        SCOPED_TRACE(refused.kind);
        ASSERT_NO_FATAL_FAILURE(load({refused.path}));
        EXPECT_TRUE(state.inputPaths().isEmpty());
        ASSERT_TRUE(state.error());
        EXPECT_TRUE(state.error()->errorDescription().contains(QFileInfo(refused.path).fileName()));
        EXPECT_EQ(QDir(state.copiesFolder()).entryList(QDir::Files | QDir::Hidden).size(), copies);
    }
}

TEST_F(CollageScreen, ARefusedRecordStillShowsTheResultAndSaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png"), Qt::red)}));
    // Comes after the load and before the run, so the refusal meets the record of the finished
    // collage.
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(historyPath()));
    ASSERT_NO_FATAL_FAILURE(render());
    ASSERT_TRUE(state.resultPath());
    EXPECT_TRUE(QFileInfo::exists(*state.resultPath()));
    EXPECT_FALSE(state.error());
    // With no history row the clean-up cannot find this file, so it is deleted here.
    QFile::remove(*state.resultPath());
}

} // namespace
