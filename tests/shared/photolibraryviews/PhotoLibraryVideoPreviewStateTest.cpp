// The video page's load, playback, scrub and leaving without a screen, playing real clips
// through the player module.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "PreviewTestLibrary.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "shared/photolibraryviews/PhotoLibraryVideoPreviewState.h"
#include "platform/ui/MediaPlayers.h"

namespace {

// Milliseconds, and an upper bound: the waits return as soon as their signal or condition arrives.
constexpr int videoStateLoadWait = 15000;

class PhotoLibraryVideoPreviewStateTest : public PreviewTestLibraryTest
{
protected:
    // The module's playbacks, their pictures never shown.
    PhotoLibraryVideoPreviewState::PlaybackFactory playbacks()
    {
        // The counter goes up for each playback asked for, before it is made. The lambda points
        // back to the fixture, which outlives the states in the test bodies.
        return [this](const QString &path, VideoPlayback::Events events) {
            ++made;
            return MediaPlayers::createVideoPlayback(path, std::move(events), nullptr);
        };
    }

    int made = 0;
};

} // namespace

TEST_F(PhotoLibraryVideoPreviewStateTest, LoadsPlaysScrubsToTheEndAndLeaves)
{
    PhotoLibraryVideoPreviewState state(index, QStringLiteral("clip.mp4"), true, playbacks());
    EXPECT_TRUE(state.isLoading());
    // The spy must be attached before shown() starts the load, or the signal could be missed. Each
    // later wait needs a fresh emission, so the first load cannot satisfy the wait for the second.
    QSignalSpy loaded(&state, &PhotoLibraryVideoPreviewState::playerLoaded);
    state.shown();
    ASSERT_TRUE(loaded.wait(videoStateLoadWait));
    ASSERT_NE(state.player(), nullptr);
    EXPECT_FALSE(state.isLoading());
    EXPECT_NEAR(state.duration(), 2.0, 0.25);
    EXPECT_TRUE(state.isPlaying()) << "a current page on screen plays by itself";
    EXPECT_TRUE(state.isControlsHideScheduled());

    state.toggleMute();
    EXPECT_TRUE(state.isMuted());
    // A position of 50 on a track 100 wide is half the duration, about 1 s of this 2 s clip.
    state.handleScrubChange(50, 100);
    EXPECT_TRUE(state.isScrubbing());
    EXPECT_FALSE(state.player()->isPlaying());
    EXPECT_NEAR(state.shownTime(), state.duration() / 2, 0.01);
    state.handleScrubEnd(100, 100);
    EXPECT_TRUE(state.didReachEnd());
    EXPECT_FALSE(state.isPlaying()) << "let go at the end, it stays there";
    // The end is reported as soon as the finger lifts, but the scrub lasts until the seek has
    // completed, so this flag has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isScrubbing(); }, videoStateLoadWait));
    EXPECT_FALSE(state.isPlaying());

    state.leave();
    EXPECT_EQ(state.player(), nullptr);
    EXPECT_FALSE(state.isControlsHideScheduled());
    // Back on screen it loads again, sound still off.
    state.shown();
    ASSERT_TRUE(loaded.wait(videoStateLoadWait));
    // Leaving dropped the first player, so coming back asks the factory for a second one. The mute
    // choice survives because the state keeps it, not the player.
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(state.isMuted());
    EXPECT_TRUE(state.isPlaying());
}

TEST_F(PhotoLibraryVideoPreviewStateTest, APageNotCurrentWaitsAndLeavingItsPagePauses)
{
    PhotoLibraryVideoPreviewState state(index, QStringLiteral("clip.mp4"), false, playbacks());
    QSignalSpy loaded(&state, &PhotoLibraryVideoPreviewState::playerLoaded);
    state.shown();
    ASSERT_TRUE(loaded.wait(videoStateLoadWait));
    EXPECT_FALSE(state.isPlaying());
    // Being inactive stops the page from starting by itself, but an explicit toggle still plays
    // it.
    state.togglePlayPause();
    EXPECT_TRUE(state.isPlaying());
    state.handleScreenTap();
    EXPECT_FALSE(state.showControls());
    // It takes a change from active to inactive to pause the page, so it is made active first. The
    // pause also brings back the controls that the tap had hidden.
    state.setActive(true);
    state.setActive(false);
    EXPECT_FALSE(state.isPlaying());
    EXPECT_FALSE(state.player()->isPlaying());
    EXPECT_TRUE(state.showControls());
}

TEST_F(PhotoLibraryVideoPreviewStateTest, WhatCannotPlayEndsInTheLoadError)
{
    const ProcessingError failed
        = ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("photo.video-load-failed")));
    // No file behind the identifier, and no player to make: the error comes at once.
    PhotoLibraryVideoPreviewState gone(index, QStringLiteral("gone.mp4"), true, playbacks());
    // The error is checked without waiting, so it must be set before shown() returns. The factory
    // is not even asked, which leaves the counter at 0.
    gone.shown();
    EXPECT_EQ(gone.loadError(), failed);
    EXPECT_EQ(made, 0);
    PhotoLibraryVideoPreviewState noPlayer(index, QStringLiteral("clip.mp4"), true,
        [](const QString &, VideoPlayback::Events) { return std::unique_ptr<VideoPlayback>(); });
    noPlayer.shown();
    EXPECT_FALSE(noPlayer.isLoading());
    EXPECT_EQ(noPlayer.loadError(), failed);

    PhotoLibraryVideoPreviewState broken(index, QStringLiteral("broken.mp4"), true, playbacks());
    broken.shown();
    // A file does exist here, so the failure arrives later through the player. The test requires
    // some error, but not a particular one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !broken.isLoading(); }, videoStateLoadWait));
    EXPECT_TRUE(broken.loadError().has_value());
    EXPECT_EQ(broken.player(), nullptr);
    // Playing what is not there does nothing.
    broken.togglePlayPause();
    EXPECT_FALSE(broken.isPlaying());
}
