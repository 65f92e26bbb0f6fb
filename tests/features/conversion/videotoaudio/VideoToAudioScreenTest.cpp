// The video-to-audio screen on the offscreen platform, with a real history file and clips
// made by the test.
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "features/conversion/videotoaudio/VideoToAudioView.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/ProcessingResultCard.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Drives the screen the way a user would: a queued dialog answer stands in for the pick, the
// screen loads it in the background, and extract() writes an audio file that also lands in the
// history. The fixture owns one view per test and reads results through view->state(), while
// widgets are looked up by object name. Work is asynchronous, so a test has to let the state go
// idle before it checks a path, a duration or an error. Clips are generated into a temporary
// folder, and the history is the one the base fixture provides. The constant bounds each wait in
// milliseconds, so a stuck job fails the test instead of hanging it.
constexpr int videoToAudioScreenRunTimeoutMs = 60'000;

// Members are destroyed in reverse order, so the input folder outlives the view that may still be
// reading from it.
class VideoToAudioScreen : public ScreenFixture
{
protected:
    QTemporaryDir inputs;
    // This initializer dereferences m_history, so the base fixture must have made it during its
    // own construction; creating it in a SetUp would be too late.
    std::unique_ptr<VideoToAudioView> view = std::make_unique<VideoToAudioView>(*m_history);

    void SetUp() override
    {
        view->resize(900, 1000);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The view works on the fixture's history, so it is dropped here, before any part of the base
    // fixture is torn down.
    void TearDown() override { view.reset(); }

    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }

    // Asks whether the widget is unhidden relative to the view, not whether it is on the desktop.
    // A name that matches no widget also counts as not shown, so a negative check passes for an
    // absent widget and for a hidden one alike.
    bool shown(const QString &name) const
    {
        const QWidget *widget = child(name);
        return widget && widget->isVisibleTo(view.get());
    }

    // The clip's length is set by the frame count: the tests expect 45 frames to read as 00:03,
    // which fits 15 frames a second and makes the default about one second.
    QString clip(const QString &name, int frames = 15)
    {
        const QString path = TestClips::clip(inputs.path(), name, {.frames = frames});
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // An empty path queues an empty list, which is how a cancelled dialog looks to the view. The
    // answer must be queued before chooseFile() asks for it. An ASSERT here leaves only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void pickFile(const QString &path)
    {
        FileDialogs::queueFilesAnswer(path.isEmpty() ? QStringList() : QStringList {path});
        view->chooseFile();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isBusy(); }, videoToAudioScreenRunTimeoutMs));
        // Spinning the event loop for a moment lets work that is queued behind the first idle
        // state begin, and the second wait then covers it.
        QTest::qWait(50);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isBusy(); }, videoToAudioScreenRunTimeoutMs));
    }

    // Needs a video to have been picked. Processing has to be on as soon as extract() returns,
    // otherwise the wait below would end at once and the checks would see the state from before
    // the run. It tells nothing about success: the caller looks at resultPath() or error().
    void run()
    {
        view->state().extract();
        ASSERT_TRUE(view->state().isProcessing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, videoToAudioScreenRunTimeoutMs));
    }
};

TEST_F(VideoToAudioScreen, AFreshScreenShowsOnlyTheHeroAndTheInputRow)
{
    EXPECT_EQ(view->libraryButtonText(), AppLocalization::string(QStringLiteral("video-to-audio.choose-from-photos")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-audio-library")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-audio-file")));
    EXPECT_FALSE(shown(QStringLiteral("video-to-audio-selected")));
    EXPECT_FALSE(shown(QStringLiteral("video-to-audio-run")));

    // The first pick is what reveals the format and run controls and changes the library button's
    // text.
    ASSERT_NO_FATAL_FAILURE(pickFile(clip(QStringLiteral("three.mov"), 45)));
    EXPECT_EQ(view->libraryButtonText(), AppLocalization::string(QStringLiteral("video-to-audio.choose-another")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-audio-selected")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-audio-format")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-audio-run")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("video-to-audio-name"))->text(), QStringLiteral("three.mov"));
    EXPECT_EQ(view->state().videoDuration(), std::optional<QString>(QStringLiteral("00:03")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-audio-duration")));
}

TEST_F(VideoToAudioScreen, AnUnreadableDurationClearsThePreviousOne)
{
    ASSERT_NO_FATAL_FAILURE(pickFile(clip(QStringLiteral("first.mov"), 45)));
    // Guards the test's point: without a duration from the first clip, there would be nothing for
    // the second pick to clear.
    ASSERT_TRUE(view->state().videoDuration());
    const QString note = inputs.filePath(QStringLiteral("note.mov"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no movie");
    // Closing flushes the text to disk, so the pick meets a file that exists but holds no video.
    // Such a file is still accepted as the chosen path; only its duration stays empty.
    file.close();
    ASSERT_NO_FATAL_FAILURE(pickFile(note));
    EXPECT_EQ(view->state().videoPath(), QFileInfo(note).absoluteFilePath());
    EXPECT_FALSE(view->state().videoDuration());
    EXPECT_FALSE(shown(QStringLiteral("video-to-audio-duration")));
}

// A library pick differs from a file pick in that the screen works on its own copy. That copy must
// go when another pick replaces it or when the view dies, and the user's source must stay.
TEST_F(VideoToAudioScreen, ALibraryVideoIsCopiedAndTheCopyGoesWithTheNextPick)
{
    const QString source = clip(QStringLiteral("library.mp4"));
    PhotoPickerDialog::queueAnswer({source});
    view->chooseFromLibrary();
    // The library lists its videos only: a picture has no sound to take.
    EXPECT_EQ(PhotoPickerDialog::lastListing(), PhotoLibrary::Listing::videos);
    // Waiting for idle alone could succeed before the import has begun, so the path must be set
    // too.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->state().videoPath() && !view->state().isBusy(); }, videoToAudioScreenRunTimeoutMs));
    const QString first = *view->state().videoPath();
    // The name is checked in full: 36 characters of uppercase hex digits and dashes, the length of
    // a UUID without braces (32 digits and 4 dashes), then the source's extension.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^imported-[0-9A-F-]{36}\\.mp4$"))
                    .match(QFileInfo(first).fileName())
                    .hasMatch())
        << first.toStdString();
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(source));

    PhotoPickerDialog::queueAnswer({source});
    view->chooseFromLibrary();
    // A path is already set from the first pick, so the wait asks for a different one. Picking the
    // same source twice still has to give a new copy.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->state().videoPath() && *view->state().videoPath() != first && !view->state().isBusy(); },
        videoToAudioScreenRunTimeoutMs));
    EXPECT_FALSE(QFileInfo::exists(first));
    // The copy's folder is checked as well, since deleting just the file would leave an empty
    // folder behind for each pick.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).absolutePath()));
    // Taken by value, because the state that holds the path goes away with the view on the next
    // line.
    const QString second = *view->state().videoPath();
    view.reset();
    EXPECT_FALSE(QFileInfo::exists(second));
}

// Cancelling is no error and leaves no path, while a chosen file that does not exist is reported
// as unreadableFile. The library route reports a vanished pick with another kind,
// mediaNotAvailable.
TEST_F(VideoToAudioScreen, DialogCancelShowsNothingAndAMissingFileShowsTheUnreadableText)
{
    ASSERT_NO_FATAL_FAILURE(pickFile(QString()));
    EXPECT_FALSE(view->state().error());
    EXPECT_FALSE(view->state().videoPath());
    ASSERT_NO_FATAL_FAILURE(pickFile(inputs.filePath(QStringLiteral("gone.mov"))));
    ASSERT_TRUE(view->state().error());
    EXPECT_EQ(view->state().error()->kind(), ProcessingError::Kind::unreadableFile);
}

// Follows one video through three runs, with the history growing from 1 to 2 to 3. Results are not
// overwritten: a retry gets a new file, and a format change drops the shown result without
// removing its record.
TEST_F(VideoToAudioScreen, RunsRecordFormatChangesHideAndRetryWritesAnew)
{
    ASSERT_NO_FATAL_FAILURE(pickFile(clip(QStringLiteral("voice.mov"))));
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_TRUE(view->state().resultPath()) << (view->state().error() ? view->state().error()->what() : "");
    EXPECT_TRUE(QFileInfo(*view->state().resultPath()).fileName().startsWith(QStringLiteral("voice-audio-")));
    EXPECT_TRUE(view->state().resultPath()->endsWith(QStringLiteral(".m4a")));
    ASSERT_NE(view->resultCard(), nullptr);
    // Kept as a list of its own, so after the retry its first item is still the first run's and
    // can be compared with the new path.
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toolID, QStringLiteral("video-to-audio"));

    // A second press during a run is ignored.
    view->state().extract();
    // Proves that the next extract() falls inside a run. The count then goes from 1 to 2; a press
    // that started a run of its own would add another record.
    ASSERT_TRUE(view->state().isProcessing());
    view->state().extract();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, videoToAudioScreenRunTimeoutMs));
    EXPECT_EQ(m_history->items().size(), 2);
    const QString retried = *view->state().resultPath();
    EXPECT_NE(retried, items.first().filePath);

    // The result and its card must be gone as soon as the call returns, with no wait in between,
    // so an .m4a result is never shown under the wav format.
    view->setFormat(AudioExportFormat::wav);
    EXPECT_FALSE(view->state().resultPath());
    EXPECT_EQ(view->resultCard(), nullptr);
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_TRUE(view->state().resultPath());
    EXPECT_TRUE(view->state().resultPath()->endsWith(QStringLiteral(".wav")));
    EXPECT_EQ(m_history->items().size(), 3);

    // A new video hides the card.
    ASSERT_NO_FATAL_FAILURE(pickFile(clip(QStringLiteral("other.mov"))));
    EXPECT_FALSE(view->state().resultPath());
}

// The extraction counts as successful even if it cannot be recorded: the file, the path and the
// card remain, and no error reaches the user.
TEST_F(VideoToAudioScreen, ARefusedRecordSaysNothingAndTheResultStays)
{
    // A short-lived second connection adds the trigger to the same history file. Triggers are part
    // of the stored schema, so inserts made through the fixture's own connection are aborted too.
    SqliteDatabase(historyPath())
        .exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON processed_items BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    ASSERT_NO_FATAL_FAILURE(pickFile(clip(QStringLiteral("voice.mov"))));
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_TRUE(view->state().resultPath());
    EXPECT_NE(view->resultCard(), nullptr);
    EXPECT_FALSE(view->state().error());
    EXPECT_TRUE(QFileInfo::exists(*view->state().resultPath()));
}

TEST_F(VideoToAudioScreen, ASilentVideoShowsItsErrorAndNoCard)
{
    // The clip is made without its tone, so it loads like any other video and the failure appears
    // only when extraction looks for sound.
    const QString quiet = TestClips::clip(inputs.path(), QStringLiteral("quiet.mov"), {.tone = false});
    ASSERT_NO_FATAL_FAILURE(pickFile(quiet));
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_FALSE(view->state().resultPath());
    ASSERT_TRUE(view->state().error());
    EXPECT_EQ(view->state().error()->kind(), ProcessingError::Kind::noAudioTrack);
    EXPECT_EQ(
        view->errorView()->error().errorDescription(), AppLocalization::string(QStringLiteral("error.no-audio-track")));
    // Keeps the two failures apart: a missing sound track must not be described as a bad time
    // range.
    EXPECT_NE(view->state().error()->errorDescription(),
        AppLocalization::string(QStringLiteral("error.invalid-video-range")));
    EXPECT_TRUE(m_history->items().isEmpty());
}

// A library pick replaces the current video only once its copy succeeds. Until then the path, the
// duration, the name label and the file on disk all have to stay as they were.
TEST_F(VideoToAudioScreen, AFailedLibraryCopyKeepsTheVideoAlreadyChosen)
{
    PhotoPickerDialog::queueAnswer({clip(QStringLiteral("library.mp4"), 45)});
    view->chooseFromLibrary();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->state().videoDuration() && !view->state().isBusy(); }, videoToAudioScreenRunTimeoutMs));
    const QString first = *view->state().videoPath();

    // The picked file is gone before it can be copied.
    PhotoPickerDialog::queueAnswer({inputs.filePath(QStringLiteral("vanished.mp4"))});
    view->chooseFromLibrary();
    // The path does not change on this route, so the error is the sign that the attempt has ended.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->state().error() && !view->state().isBusy(); }, videoToAudioScreenRunTimeoutMs));
    EXPECT_EQ(view->state().error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_EQ(view->state().videoPath(), first);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(view->state().videoDuration(), std::optional<QString>(QStringLiteral("00:03")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("video-to-audio-name"))->text(), QFileInfo(first).fileName());
    // Shows that the kept copy is still usable and that the earlier error does not block a run.
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_TRUE(view->state().resultPath());

    // A file pick then takes the library copy's place, and the copy goes.
    ASSERT_NO_FATAL_FAILURE(pickFile(clip(QStringLiteral("file.mov"))));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).absolutePath()));
}

} // namespace
