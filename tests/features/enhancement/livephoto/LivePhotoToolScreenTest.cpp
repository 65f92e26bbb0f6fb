// The Live Photo screen on the offscreen platform over a folder library made by the test (JPEG
// and PNG stills paired with MOV and MP4 movies, one movie without a picture, one broken movie),
// with a real history file: loading, the summary, consent, and the export run.
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/enhancement/livephoto/LivePhotoToolView.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolWaitHost.h"
#include "support/RefusedHistory.h"
#include "FileDigest.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"
#include "support/TestTexts.h"

namespace {

// An upper limit, not a delay: QTest::qWaitFor runs the event loop and returns as soon as its
// condition holds, so only a stuck load or run costs the full minute.
constexpr int livePhotoRunTimeoutMs = 60'000;

// Returns bare file names, hidden ones included, so a before-and-after comparison also notices dot
// files. The directory is shared by the exports of the whole process, hence tests compare listings
// and do not expect it to be empty.
QStringList liveFolderFiles()
{
    return QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files | QDir::Hidden);
}

// Each test starts with three stills in the library folder, each with a movie of the same base
// name. a and b can be loaded; c.mp4 holds plain text and stands for a pair that must be left out.
// The screen writes to the history owned by the base fixture, which therefore has to outlive the
// view.
class LivePhotoScreen : public ScreenFixture
{
protected:
    QTemporaryDir library;
    std::unique_ptr<LivePhotoToolView> view;

    void SetUp() override
    {
        // Boxes answered for an earlier suite of this process are not this suite's.
        MessageBoxes::takeAnsweredBoxes();
        // The folder and the consent answer are stored before the view is built, so the screen
        // starts out authorized and loads raise no question. The consent test removes the answer
        // again and builds a second view.
        Settings::standard().setValue(PhotoLibrary::folderSettingKey, library.path());
        PhotoLibraryAuthorization::storeAnswer(true);
        still(QStringLiteral("a.jpg"));
        // 45 frames show up as 0:03 in the item rows and 15 frames as 0:01, so these clips play 15
        // frames a second. The GIF frame count and the size estimates checked later rest on these
        // lengths.
        ASSERT_FALSE(TestClips::clip(library.path(), QStringLiteral("a.mov"), {.frames = 45, .tone = false}).isEmpty());
        still(QStringLiteral("b.png"));
        // The upper-case suffix is deliberate: the movie must still be paired with b.png, and the
        // suffix must keep its case in the loaded copy and in the export.
        ASSERT_FALSE(TestClips::clip(
            library.path(), QStringLiteral("b.MOV"), {.width = 320, .height = 240, .frames = 15, .tone = false})
                         .isEmpty());
        still(QStringLiteral("c.jpg"));
        // The name matches c.jpg but the content is no movie, so the pair is found and then fails
        // to open.
        QFile broken(library.filePath(QStringLiteral("c.mp4")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no movie");
        broken.close();
        view = std::make_unique<LivePhotoToolView>(*m_history);
        view->resize(900, 1100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // The view can be null here: a test may have closed it, or SetUp may have stopped at a
        // failed assertion, after which GoogleTest still calls TearDown.
        if (view) {
            // Exports land in the app's own directory and not in a temporary folder, so the listed
            // results are deleted by hand, before the state that knows their paths goes away.
            for (const QString &path : view->state().resultPaths())
                QFile::remove(path);
        }
        view.reset();
        // Settings are shared by the whole process. Without these removals a later suite would
        // start with a deleted folder and a consent it never gave.
        Settings::standard().remove(PhotoLibrary::folderSettingKey);
        Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey);
    }

    // QImage::save picks the format from the suffix, so the same helper makes JPEG and PNG stills.
    // A failed assertion leaves only this helper, not the calling test.
    void still(const QString &name)
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(library.filePath(name)));
    }

    // Starts a load and runs the event loop until the state is idle. It does not insist that the
    // state was busy in between, so an empty list, which has nothing to wait for, can go through
    // it too. Callers wrap it in ASSERT_NO_FATAL_FAILURE because an ASSERT in here returns from
    // the helper alone.
    void load(const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths << library.filePath(name);
        view->state().load(paths);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isBusy(); }, livePhotoRunTimeoutMs));
    }

    // The run must be marked as exporting before exportAll() returns; the work itself ends later,
    // under the event loop. The helper says nothing about success, so callers look at error() and
    // resultPaths() afterwards.
    void exportAll()
    {
        view->state().exportAll();
        ASSERT_TRUE(view->state().isExporting());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isExporting(); }, livePhotoRunTimeoutMs));
    }

    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }

    // isVisibleTo asks whether the widget would be visible if the view were, so this also works on
    // a view that was never shown, as in the consent test. A widget that does not exist counts as
    // not shown.
    bool shown(const QString &name) const
    {
        const QWidget *widget = child(name);
        return widget && widget->isVisibleTo(view.get());
    }
};

TEST_F(LivePhotoScreen, LoadsKeepWhatOpensAndLeaveProcessedFilesAlone)
{
    const QStringList before = liveFolderFiles();
    EXPECT_EQ(
        child<PhotoPickerCard>(QStringLiteral("live-photo-picker"))->titleText(), text("live-photo.picker.choose"));
    EXPECT_FALSE(shown(QStringLiteral("live-photo-source")));

    // The broken pair sits between the two good ones. It must drop out without raising an error,
    // and the remaining items are numbered 1 and 2 without a gap.
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("a.jpg"), QStringLiteral("c.jpg"), QStringLiteral("b.png")}));
    ASSERT_EQ(view->state().components().size(), 2u);
    EXPECT_FALSE(view->state().error());
    EXPECT_EQ(child<QLabel>(QStringLiteral("live-photo-loaded-count"))->text(),
        AppLocalization::format(QStringLiteral("live-photo.loaded-count.format"), {qint64(2)}));
    const QStringList rows = view->state().itemRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("#1 · 0:03 · 160×120"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("#2 · 0:01 · 320×240"))) << rows[1].toStdString();
    EXPECT_TRUE(view->state().components()[1].pairedVideoPath.endsWith(QStringLiteral(".MOV")));
    EXPECT_EQ(
        child<PhotoPickerCard>(QStringLiteral("live-photo-picker"))->titleText(), text("live-photo.picker.change"));
    ASSERT_TRUE(view->state().feedback());
    EXPECT_EQ(view->state().feedback()->importedCount, 2);
    // Parts go to the screen's own folder, which goes with the screen.
    EXPECT_EQ(liveFolderFiles(), before);
    // Kept as a copy because the path is needed after the view, and the state with it, has been
    // destroyed.
    const QString scratch = view->state().scratchFolder();
    EXPECT_TRUE(view->state().components()[0].stillPath.startsWith(scratch + QLatin1Char('/')));

    // Estimates follow the output kind without a reload.
    const qint64 asVideo = view->state().estimatedBytes();
    view->state().setOutput(LivePhotoOutput::gif);
    EXPECT_NE(view->state().estimatedBytes(), asVideo);
    // Both parts fit 0.12 bytes per pixel and frame at 8 frames a second: 160 × 120 × 24 × 0.12 =
    // 55,296 for the three-second movie and 320 × 240 × 8 × 0.12 = 73,728 for the one-second
    // movie.
    EXPECT_EQ(view->state().estimatedBytes(), qint64(55'296 + 73'728));

    view.reset();
    EXPECT_FALSE(QFileInfo::exists(scratch));
    view = std::make_unique<LivePhotoToolView>(*m_history);
}

TEST_F(LivePhotoScreen, PairsOfAnotherFolderChosenInThePickerLoad)
{
    // d.jpg and d.mov lie outside the folder stored by SetUp, so the load can only succeed if the
    // movie is looked up in the folder the picker was switched to.
    QTemporaryDir other;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(other.filePath(QStringLiteral("d.jpg"))));
    ASSERT_FALSE(TestClips::clip(other.path(), QStringLiteral("d.mov"), {.frames = 15, .tone = false}).isEmpty());

    QTest::mouseClick(child<PhotoPickerCard>(QStringLiteral("live-photo-picker")), Qt::LeftButton);
    auto *picker = view->findChild<PhotoPickerDialog *>();
    ASSERT_NE(picker, nullptr);
    // The answer has to be queued before the click, since the click is what asks for a folder.
    FileDialogs::queueFolderAnswer(other.path());
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("photo-picker-folder-choose")), Qt::LeftButton);
    // Waiting for the path alone is not enough: until the refresh is over, item 0 could still
    // belong to the previous folder. cleanPath brings both paths into the same form for the
    // comparison.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return picker->libraryFolder() == QDir::cleanPath(other.path()) && !picker->isRefreshing(); }, 10000));
    auto *item = picker->findChild<QToolButton *>(QStringLiteral("photo-picker-item-0"));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item, Qt::LeftButton);
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("photo-picker-add")), Qt::LeftButton);
    // Either outcome ends the wait, so a failed load is reported at once by the checks below and
    // does not run into the timeout.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !view->state().components().empty() || view->state().error(); }, livePhotoRunTimeoutMs));
    EXPECT_FALSE(view->state().error());
    ASSERT_EQ(view->state().components().size(), 1u);
    EXPECT_TRUE(view->state().components().front().pairedVideoPath.endsWith(QStringLiteral(".mov")));
}

TEST_F(LivePhotoScreen, NothingLoadableRaisesMediaNotAvailable)
{
    // With no other item to keep, the same broken pair that a mixed load drops silently now
    // becomes an error, and the screen looks as it did before anything was picked.
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("c.jpg")}));
    ASSERT_TRUE(view->state().error());
    EXPECT_EQ(view->state().error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_TRUE(view->state().components().empty());
    EXPECT_EQ(
        child<PhotoPickerCard>(QStringLiteral("live-photo-picker"))->titleText(), text("live-photo.picker.choose"));
    EXPECT_FALSE(shown(QStringLiteral("live-photo-output")));
}

TEST_F(LivePhotoScreen, AMovieWithoutPictureAndAShortFirstMovie)
{
    // Builds a d.mov that has a sound track and no picture. The source clip is written to the
    // fixture's other folder, so it does not turn up in the library.
    const QString sound = library.filePath(QStringLiteral("d.mov"));
    const QString voice = TestClips::clip(m_folder.path(), QStringLiteral("voice.mov"), {.frames = 15});
    ASSERT_EQ(VideoTranscoder::extractAudio(voice, sound, false).status, VideoTranscoder::Status::done);
    still(QStringLiteral("d.jpg"));
    still(QStringLiteral("e.jpg"));
    ASSERT_FALSE(TestClips::clip(library.path(), QStringLiteral("e.mp4"), {.frames = 1, .tone = false}).isEmpty());

    // The one-frame movie goes first because firstDuration() and the time slider follow the first
    // item. One frame at 15 frames a second lasts about 0.067 s, below the 0.1 s checked here.
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("e.jpg"), QStringLiteral("d.jpg")}));
    ASSERT_EQ(view->state().components().size(), 2u);
    ASSERT_LT(view->state().firstDuration(), 0.1);
    view->state().setOutput(LivePhotoOutput::frame);
    // Even for so short a movie the maximum stays at 1 and does not fall to 0, which would leave
    // the slider without a range.
    EXPECT_EQ(child<QSlider>(QStringLiteral("live-photo-frame-time"))->maximum(), 1);
    // Previews are keyed by the path of the paired movie, not by item index.
    const LivePhotoExportPreview soundOnly
        = view->state().previews().value(view->state().components()[1].pairedVideoPath);
    EXPECT_EQ(soundOnly.dimensions, QSizeF(0, 0));
    // Zero pixels would give an estimate of zero; the result is held at a minimum of 1 byte.
    EXPECT_EQ(soundOnly.estimatedBytes(LivePhotoExportFormat::gif), 1);
    EXPECT_TRUE(view->state().itemRows()[1].contains(QStringLiteral("0×0")));
}

TEST_F(LivePhotoScreen, ConsentIsAskedOnceAndBusyDisablesTheScreen)
{
    // The view from SetUp has already taken in the stored answer, so the answer is removed and a
    // new view built, which then starts as notDetermined.
    Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey);
    view = std::make_unique<LivePhotoToolView>(*m_history);
    ASSERT_EQ(view->state().authorization(), PhotoLibraryAuthorization::Status::notDetermined);
    EXPECT_TRUE(shown(QStringLiteral("live-photo-authorization-hint")));
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    // Calls load() directly because the helper returns only when the work is over, and the busy
    // state has to be seen in between.
    view->state().load({library.filePath(QStringLiteral("a.jpg"))});
    EXPECT_TRUE(view->state().isBusy());
    EXPECT_TRUE(ToolWaitHost::anyWaiting(view.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isBusy(); }, livePhotoRunTimeoutMs));
    // takeAnsweredBoxes() also empties the list, so the check after the next load counts only
    // boxes raised since this point.
    EXPECT_EQ(MessageBoxes::takeAnsweredBoxes().size(), 1);
    EXPECT_EQ(view->state().authorization(), PhotoLibraryAuthorization::Status::authorized);
    EXPECT_FALSE(shown(QStringLiteral("live-photo-authorization-hint")));

    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("b.png")}));
    EXPECT_TRUE(MessageBoxes::takeAnsweredBoxes().isEmpty());
    // An empty pick is a valid load: it clears the items of the previous one and does not leave
    // them standing.
    ASSERT_NO_FATAL_FAILURE(load({}));
    EXPECT_TRUE(view->state().components().empty());
}

TEST_F(LivePhotoScreen, ExportsCopiesGifsAndFramesAndRecordsEach)
{
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_EQ(view->state().resultPaths().size(), 2) << (view->state().error() ? view->state().error()->what() : "");
    for (size_t index = 0; index < 2; ++index) {
        const QString output = view->state().resultPaths()[int(index)];
        EXPECT_TRUE(QFileInfo(output).fileName().startsWith(QStringLiteral("live-photo-export-")));
        EXPECT_EQ(QFileInfo(output).absolutePath(), FileExportService::liveDirectoryPath());
        // Equal digests show that the default output copies the movie byte for byte and does not
        // encode it again.
        EXPECT_EQ(fileDigest(output), fileDigest(view->state().components()[index].pairedVideoPath));
    }
    EXPECT_TRUE(view->state().resultPaths()[1].endsWith(QStringLiteral(".MOV")));
    EXPECT_EQ(m_history->items().size(), 2);
    EXPECT_TRUE(shown(QStringLiteral("live-photo-result")));

    view->state().setOutput(LivePhotoOutput::gif);
    // Changing the output kind clears the listed results only. The history keeps its records,
    // which is why the count reaches 6 after three runs of two items.
    EXPECT_TRUE(view->state().resultPaths().isEmpty());
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_EQ(view->state().resultPaths().size(), 2);
    QImageReader gif(view->state().resultPaths()[0]);
    // Three seconds at 8 frames a second make 24 frames.
    EXPECT_EQ(gif.imageCount(), 24);
    // A frame has to be read first, because nextImageDelay() describes the frame that was just
    // read. GIF stores delays in hundredths of a second, so 12.5 is spread as 13 and 12, and the
    // first delay is 130 ms.
    ASSERT_FALSE(gif.read().isNull());
    // Frames every 1/8 s: 13, 12, 13, ... hundredths.
    EXPECT_EQ(gif.nextImageDelay(), 130);

    view->state().setOutput(LivePhotoOutput::frame);
    // 9 seconds lies past the end of both movies, which last three seconds and one second, yet
    // each item must still yield a picture.
    view->state().setFrameTime(9);
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_EQ(view->state().resultPaths().size(), 2);
    EXPECT_TRUE(QFileInfo(view->state().resultPaths()[0]).fileName().startsWith(QStringLiteral("video-frame-")));
    EXPECT_EQ(m_history->items().size(), 6);
}

TEST_F(LivePhotoScreen, AFailingItemStopsTheRunAndKeepsWhatWasWritten)
{
    // The same still is given twice on purpose. Duplicates are kept, so the run has a third item
    // after the one that will fail.
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("a.jpg")}));
    view->state().setOutput(LivePhotoOutput::gif);
    ASSERT_NO_FATAL_FAILURE(exportAll());
    const QStringList earlier = view->state().resultPaths();
    ASSERT_EQ(earlier.size(), 3);
    // Removes the screen's own copy after loading, so the failure appears in the middle of the run
    // and not during the load.
    ASSERT_TRUE(QFile::remove(view->state().components()[1].pairedVideoPath));
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_TRUE(view->state().error());
    EXPECT_EQ(view->state().error()->kind(), ProcessingError::Kind::unreadableFile);
    // A failed run leaves the list of the last complete run in place, although it has written one
    // more file itself.
    EXPECT_EQ(view->state().resultPaths(), earlier);
    // The first item of the run is written and recorded; the third is not tried.
    EXPECT_EQ(m_history->items().size(), 4);
    // The file from the failed run is known to the history but not listed in resultPaths(), so
    // TearDown would miss it. Clearing the files here also gives the next part a fixed starting
    // count.
    for (const ProcessedItem &item : m_history->items())
        QFile::remove(item.filePath);

    // A refused record stops the run: its file stays, unrecorded and not listed.
    view->state().setOutput(LivePhotoOutput::video);
    const QStringList before = liveFolderFiles();
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(historyPath()));
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_TRUE(view->state().error());
    EXPECT_EQ(view->state().error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
    EXPECT_TRUE(view->state().resultPaths().isEmpty());
    // Exactly one new file shows that the run ended at the refused record of the first item and
    // did not go on to the second, whose movie is missing.
    EXPECT_EQ(liveFolderFiles().size(), before.size() + 1);
}

TEST_F(LivePhotoScreen, ClosingTheScreenDuringAnExportLetsTheRunMakeAndRecordEveryItem)
{
    still(QStringLiteral("d.jpg"));
    ASSERT_FALSE(TestClips::clip(
        library.path(), QStringLiteral("d.mp4"), {.width = 96, .height = 64, .frames = 12, .tone = false})
                     .isEmpty());
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("d.jpg")}));
    ASSERT_EQ(view->state().components().size(), 3u);
    const QString scratch = view->state().scratchFolder();
    const QStringList filesBefore = liveFolderFiles();

    // The screen goes as soon as the first output is recorded, before the second is made.
    QObject::connect(
        m_history.get(), &ProcessingHistoryStore::itemsChanged, view.get(),
        [this] {
            // The reset is queued because itemsChanged is emitted while the export is still on the
            // call stack; destroying the view right there could delete objects in use. The history
            // is the context of the queued call, as it outlives the view, and the single-shot
            // connection keeps later records from queuing another reset.
            QMetaObject::invokeMethod(
                m_history.get(), [this] { view.reset(); }, Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    // The button's object name ends in the numeric value of the output kind, so it follows the
    // order of the enum.
    QTest::mouseClick(
        child<QPushButton>(QStringLiteral("live-photo-output-%1").arg(int(LivePhotoOutput::gif))), Qt::LeftButton);
    QTest::mouseClick(child<PrimaryToolActionButton>(QStringLiteral("live-photo-export")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view; }, livePhotoRunTimeoutMs));
    // One record at this moment proves that the view really went in mid-run. If all three were
    // present, the rest of the test would show nothing about a run that outlives its screen.
    EXPECT_EQ(m_history->items().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(scratch)) << "the run keeps the paired movies";
    EXPECT_FALSE(DesktopActivityRegistry::shared().isEmpty()) << "the quit prompt waits for the run";

    // With the view gone there is no isExporting() left to ask, so the end of the run is read from
    // the activity registry.
    ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, livePhotoRunTimeoutMs));
    QStringList gifs;
    for (const QString &name : liveFolderFiles()) {
        // The directory may hold files of other tests, so only names that were absent before the
        // run are counted.
        if (!filesBefore.contains(name) && name.endsWith(QStringLiteral(".gif")))
            gifs << name;
    }
    EXPECT_EQ(gifs.size(), 3) << gifs.join(QLatin1Char(' ')).toStdString();
    const QList<ProcessedItem> items = m_history->items();
    EXPECT_EQ(items.size(), 3);
    for (const ProcessedItem &item : items) {
        EXPECT_EQ(item.toolID, QStringLiteral("live-photo"));
        EXPECT_TRUE(QFileInfo::exists(item.filePath)) << item.filePath.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(scratch)) << "the movies go with the run";
}

TEST_F(LivePhotoScreen, ALongMovieIsRefusedAsAGif)
{
    still(QStringLiteral("long.jpg"));
    // 600 frames at 15 a second last 40 seconds, while the tiny picture keeps the clip quick to
    // make.
    ASSERT_FALSE(TestClips::clip(
        library.path(), QStringLiteral("long.mp4"), {.width = 32, .height = 24, .frames = 600, .tone = false})
                     .isEmpty());
    // Loading a movie of this length succeeds. The refusal belongs to the GIF export, and it comes
    // after the run has started, which is why the exportAll() helper still passes.
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("long.jpg")}));
    view->state().setOutput(LivePhotoOutput::gif);
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_TRUE(view->state().error());
    EXPECT_EQ(view->state().error()->kind(), ProcessingError::Kind::invalidVideoRange);
}

} // namespace
