// The video-to-GIF screen's state without widgets, over clips made by the test and a real
// history file: examining a movie, the clip settings, runs, failures and closing during a run.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/videotogif/VideoToGIFState.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Runs VideoToGIFState directly against real clips and a real history, with the event loop turned
// by the waits of the fixture. A case loads a clip, adjusts the settings, starts a run and then
// compares the result, the error and the recorded item. The cases follow what survives each step:
// a changed setting or a failed load takes the result away, a failed run keeps it, and destroying
// the state ends a run that is still going.
constexpr int gifStateTimeoutMs = 60'000;

class VideoToGIFStateTest : public ScreenFixture
{
protected:
    // Built on the history of ScreenFixture, which exists once the base constructor has finished.
    std::unique_ptr<VideoToGIFState> state = std::make_unique<VideoToGIFState>(*m_history);
    // Lists what is in the output folder before the case starts, so TearDown can tell the files of
    // this case from those that were there already.
    QStringList gifsBefore = gifFiles();

    void TearDown() override
    {
        // The state goes first, because a run still in progress could otherwise add a file after
        // the folder has been listed.
        state.reset();
        for (const QString &name : gifFiles())
            if (!gifsBefore.contains(name))
                QFile::remove(QDir(VideoToGIFService::outputFolder()).filePath(name));
    }

    // The GIFs and partial files in the output folder.
    static QStringList gifFiles()
    {
        // Hidden has to be asked for, since partial files start with a dot and QDir would leave
        // them out.
        return QDir(VideoToGIFService::outputFolder())
            .entryList({QStringLiteral("gif-*"), QStringLiteral(".gif-*")}, QDir::Files | QDir::Hidden);
    }

    QString clip(const QString &name, int frames, int width = 160, int height = 120)
    {
        const QString path = TestClips::clip(
            m_folder.path(), name, {.width = width, .height = height, .frames = frames, .tone = false});
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    void load(const QString &path)
    {
        state->loadVideo(path);
        // Both helpers check the busy flag straight after the call. If it were set later, the wait
        // could end before the work had begun.
        ASSERT_TRUE(state->isLoadingInput());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isBusy(); }, gifStateTimeoutMs));
    }

    void generate()
    {
        state->generateGIF();
        ASSERT_TRUE(state->isProcessing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isProcessing(); }, gifStateTimeoutMs));
    }
};

TEST_F(VideoToGIFStateTest, ExaminesTheMovieMakesAGifAndRecordsIt)
{
    state->generateGIF();
    EXPECT_FALSE(state->isProcessing()) << "nothing runs without a video";

    const QString source = clip(QStringLiteral("three.mov"), 45);
    ASSERT_NO_FATAL_FAILURE(load(source));
    EXPECT_EQ(state->videoTitle(), QStringLiteral("three.mov"));
    EXPECT_EQ(state->sourceDimensions(), QSize(160, 120));
    EXPECT_EQ(state->sourceSize(), QFileInfo(source).size());
    EXPECT_DOUBLE_EQ(state->trimDuration(), 3);
    EXPECT_EQ(state->estimatedFrames(), 45);
    // The start can go no further than 0.2 s before the end, which leaves room for the shortest
    // clip.
    EXPECT_DOUBLE_EQ(state->startRange().second, state->sourceDuration() - 0.2);

    state->setPreset(GIFQualityPreset::custom);
    state->setCustomFPS(5);
    state->setCustomMaxPixel(240);
    state->setTrimDuration(1);
    // 1 s at 5 frames a second gives 5 frames. The same number is expected from the finished GIF,
    // so estimate and export have to count alike.
    EXPECT_EQ(state->estimatedFrames(), 5);
    // The spy is set up before the run and read before the next setting changes, so it counts the
    // one signal for the new result.
    QSignalSpy results(state.get(), &VideoToGIFState::resultChanged);
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(state->exportResult())
        << (state->error() ? state->error()->errorDescription() : QString()).toStdString();
    EXPECT_EQ(state->exportResult()->frameCount, 5);
    // The limit of 240 pixels lies above the longer side of 160, so the picture keeps its size.
    EXPECT_EQ(state->exportResult()->dimensions, QSize(160, 120)) << "never enlarged";
    EXPECT_FALSE(state->error());
    EXPECT_EQ(state->generateTitle(), AppLocalization::string(QStringLiteral("video-to-gif.generate")));
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().filePath, state->exportResult()->filePath);
    EXPECT_EQ(items.first().toolID, QString::fromLatin1(VideoToGIFState::toolID));
    EXPECT_EQ(results.size(), 1);

    state->setLoopCount(1);
    EXPECT_FALSE(state->exportResult()) << "a setting takes the result away";
    // Clearing the result does not delete the file, because the history still points to it.
    EXPECT_TRUE(QFileInfo::exists(items.first().filePath));
}

TEST_F(VideoToGIFStateTest, AFailedLoadAndAFailedRunSayWhy)
{
    const QString source = clip(QStringLiteral("clip.mp4"), 15);
    ASSERT_NO_FATAL_FAILURE(load(source));
    // 0.4 s at 15 frames a second make 6 frames, which keeps the run short.
    state->setTrimDuration(0.4);
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(state->exportResult());
    const QString first = state->exportResult()->filePath;

    // The state still holds the path, so the run begins and fails on the missing file.
    ASSERT_TRUE(QFile::rename(source, source + QStringLiteral(".away")));
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(state->error());
    EXPECT_TRUE(state->error()->errorDescription().startsWith(
        AppLocalization::format(QStringLiteral("video-to-gif.failed"), {QString()})));
    ASSERT_TRUE(state->exportResult()) << "the earlier GIF stays";
    EXPECT_EQ(state->exportResult()->filePath, first);

    QFile note(m_folder.filePath(QStringLiteral("note.mov")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("no movie");
    note.close();
    ASSERT_NO_FATAL_FAILURE(load(note.fileName()));
    ASSERT_TRUE(state->error());
    EXPECT_TRUE(state->error()->errorDescription().startsWith(
        AppLocalization::format(QStringLiteral("video-to-gif.load-failed"), {QString()})));
    // Unlike a failed run, a failed load drops the earlier GIF, as that belonged to the previous
    // video. The numbers go back to those of an empty screen, with a length of 3 s.
    EXPECT_FALSE(state->exportResult());
    EXPECT_EQ(state->sourceDuration(), 0);
    EXPECT_EQ(state->sourceDimensions(), QSize(0, 0));
    EXPECT_DOUBLE_EQ(state->trimDuration(), 3);
}

TEST_F(VideoToGIFStateTest, ClosingDuringARunStopsItAndRecordsNothing)
{
    // 225 frames are 15 s, and the run takes all of them, so plenty of work is left when the first
    // progress arrives.
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("long.mp4"), 225, 320, 240)));
    state->setTrimDuration(15);
    state->generateGIF();
    // Waiting for progress makes sure that frames are really being written when the state goes,
    // and not just that a run was asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->progress() > 0; }, gifStateTimeoutMs));
    state.reset();
    EXPECT_TRUE(m_history->items().isEmpty());
    // The folder is read without a further wait, so the run has to be stopped and its partial file
    // removed by the time the destructor returns.
    for (const QString &name : gifFiles())
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << "a partial file is left: " << name.toStdString();
}

} // namespace
