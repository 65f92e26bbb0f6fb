// The video-to-audio screen's state without widgets, over clips made by the test, a real
// history file and the real extraction.
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "features/conversion/videotoaudio/VideoToAudioState.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Exercises the state object directly, with signals and getters in place of widgets. A pick or an
// extraction starts background work and returns, and waitIdle() spins the event loop until
// isBusy() falls, after which the path, duration, result or error can be read. The duration
// formatter is static and is tested on its own, without the fixture. Every extraction that
// succeeds adds one record to the shared history, and a failed one adds none.
constexpr int videoToAudioStateTimeoutMs = 60'000;

class VideoToAudioStateRun : public ScreenFixture
{
protected:
    QTemporaryDir inputs;
    std::unique_ptr<VideoToAudioState> state = std::make_unique<VideoToAudioState>(*m_history);

    // The state is built on the fixture's history, so it goes first.
    void TearDown() override { state.reset(); }

    // isBusy() covers duration reading, library copying and extraction, so one helper serves them
    // all. It has to follow the call that starts the work, as an idle state ends the wait
    // immediately.
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state->isBusy(); }, videoToAudioStateTimeoutMs));
    }
};

} // namespace

// Seconds are cut, not rounded, and minutes run past 59: 65.9 gives 65, so 01:05; 3725 is 62 * 60
// + 5, so 62:05; 6000 is 100 whole minutes and widens the field to three digits. NaN, infinity and
// 1e19, which is beyond the 64-bit integer range, have no text at all.
TEST(VideoToAudioStateDuration, MinutesAreNotFoldedIntoHours)
{
    const std::pair<double, const char *> cases[] = {
        {3, "00:03"},
        {65.9, "01:05"},
        {3725, "62:05"},
        {6000, "100:00"},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
        {1e19, nullptr},
    };
    for (const auto &[seconds, shown] : cases) {
        SCOPED_TRACE(seconds);
        // A null entry in the table stands for an empty optional, which differs from an empty
        // string.
        EXPECT_EQ(VideoToAudioState::durationText(seconds),
            shown ? std::optional(QString::fromLatin1(shown)) : std::optional<QString>());
    }
}

// A picked file is used where it lies, so videoPath() is the clip's own absolute path, unlike the
// copy a library pick makes.
TEST_F(VideoToAudioStateRun, AFileIsReadInPlaceExtractedRecordedAndAFormatChangeEmptiesTheResult)
{
    const QString clip = TestClips::clip(inputs.path(), QStringLiteral("voice.mov"), {.frames = 45});
    ASSERT_FALSE(clip.isEmpty());
    state->useFile(clip);
    EXPECT_TRUE(state->isBusy()) << "the duration is read off the GUI thread";
    waitIdle();
    EXPECT_EQ(state->videoPath(), QFileInfo(clip).absoluteFilePath());
    EXPECT_EQ(state->videoDuration(), std::optional<QString>(QStringLiteral("00:03")));

    // The spy is attached after the file has loaded, so the count of 1 belongs to the extraction
    // alone: one signal per finished run.
    QSignalSpy results(state.get(), &VideoToAudioState::resultChanged);
    state->extract();
    EXPECT_TRUE(state->isProcessing());
    waitIdle();
    ASSERT_TRUE(state->resultPath()) << (state->error() ? state->error()->what() : "");
    EXPECT_EQ(results.count(), 1);
    EXPECT_TRUE(QFileInfo(*state->resultPath()).fileName().startsWith(QStringLiteral("voice-audio-")));
    EXPECT_TRUE(state->resultPath()->endsWith(QStringLiteral(".m4a")));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, QStringLiteral("video-to-audio"));
    EXPECT_FALSE(state->error());

    // Drops the shown result at once, while the first record stays; the second run therefore
    // brings the history to 2.
    state->setFormat(AudioExportFormat::wav);
    EXPECT_FALSE(state->resultPath());
    state->extract();
    waitIdle();
    ASSERT_TRUE(state->resultPath());
    EXPECT_TRUE(state->resultPath()->endsWith(QStringLiteral(".wav")));
    EXPECT_EQ(m_history->items().size(), 2);
}

TEST_F(VideoToAudioStateRun, FailuresSetTheErrorAndRecordNothing)
{
    state->useFile(inputs.filePath(QStringLiteral("gone.mov")));
    // No wait comes first: a missing file is refused before useFile() returns, and no path is set.
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_FALSE(state->videoPath());
    state->clearError();
    EXPECT_FALSE(state->error());

    const QString quiet = TestClips::clip(inputs.path(), QStringLiteral("quiet.mov"), {.tone = false});
    ASSERT_FALSE(quiet.isEmpty());
    // Loading a silent clip works; the missing track is found by extract(), so each step needs its
    // own wait.
    state->useFile(quiet);
    waitIdle();
    state->extract();
    waitIdle();
    EXPECT_FALSE(state->resultPath());
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->kind(), ProcessingError::Kind::noAudioTrack);
    EXPECT_TRUE(m_history->items().isEmpty());
}

// The state owns the folder of its current library copy. The folder goes after a later import
// succeeds or when the state is destroyed, but not when an import fails.
TEST_F(VideoToAudioStateRun, ALibraryCopyGoesWithTheNextPickAndWithTheState)
{
    const QString source = TestClips::clip(inputs.path(), QStringLiteral("library.mp4"));
    ASSERT_FALSE(source.isEmpty());
    state->importLibraryVideo(source);
    EXPECT_TRUE(state->isBusy());
    waitIdle();
    ASSERT_TRUE(state->videoPath());
    const QString first = *state->videoPath();
    EXPECT_NE(first, source);
    EXPECT_TRUE(QFileInfo::exists(first));

    // A vanished pick keeps the copy already made.
    state->importLibraryVideo(inputs.filePath(QStringLiteral("vanished.mp4")));
    waitIdle();
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_EQ(state->videoPath(), first);
    EXPECT_TRUE(QFileInfo::exists(first));

    state->importLibraryVideo(source);
    waitIdle();
    ASSERT_TRUE(state->videoPath());
    const QString second = *state->videoPath();
    // The same source imported again gets a path of its own, so removing the first copy cannot
    // touch the second.
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).absolutePath()));
    // second was copied out beforehand, because the path inside the state is gone after this.
    state.reset();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(second).absolutePath()));
}
