// The Live Photo page's load and play counter without a screen, over a library made here and
// the standard image requests.
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "PreviewTestLibrary.h"
#include "shared/photolibraryviews/PhotoLibraryLivePhotoPreviewState.h"

namespace {

using PhotoLibraryLivePhotoPreviewStateTest = PreviewTestLibraryTest;

} // namespace

// Follows one state object from request to replay. The counter is the signal to play: arrival
// raises it from 0 to 1, and each replay raises it again.
TEST_F(PhotoLibraryLivePhotoPreviewStateTest, ArrivesPlaysOnceAndReplaysOnEachAsk)
{
    PhotoLibraryLivePhotoPreviewState state(index, QStringLiteral("live.jpg"));
    // Both spies are attached before loading, so no early signal is missed.
    QSignalSpy arrived(&state, &PhotoLibraryLivePhotoPreviewState::livePhotoArrived);
    QSignalSpy replayed(&state, &PhotoLibraryLivePhotoPreviewState::replayed);
    state.loadLivePhoto();
    EXPECT_TRUE(state.isWaiting());
    ASSERT_TRUE(arrived.wait(15000));
    EXPECT_FALSE(state.isWaiting());
    ASSERT_TRUE(state.livePhoto().has_value());
    EXPECT_FALSE(state.livePhoto()->still.isNull());
    EXPECT_TRUE(state.livePhoto()->moviePath.endsWith(QStringLiteral("/live.mov")));
    EXPECT_EQ(state.playbackTrigger(), 1);
    state.replay();
    // Arrival announces its own playback through the same signal, so one replay makes two
    // emissions, the last carrying 2.
    ASSERT_EQ(replayed.size(), 2);
    EXPECT_EQ(replayed.last().first().toInt(), 2);
}

TEST_F(PhotoLibraryLivePhotoPreviewStateTest, WithoutAPairOrWhenLeftNothingArrives)
{
    PhotoLibraryLivePhotoPreviewState plain(index, QStringLiteral("plain.jpg"));
    plain.loadLivePhoto();
    // Without a paired movie the load ends inside the call, so there is no wait to sit out.
    EXPECT_FALSE(plain.isWaiting());
    EXPECT_FALSE(plain.livePhoto().has_value());
    EXPECT_EQ(plain.playbackTrigger(), 0);

    PhotoLibraryLivePhotoPreviewState left(index, QStringLiteral("live.jpg"));
    QSignalSpy arrived(&left, &PhotoLibraryLivePhotoPreviewState::livePhotoArrived);
    left.loadLivePhoto();
    // Left before the event loop has run, so the first request is dropped before its result can be
    // delivered.
    left.leave();
    EXPECT_FALSE(left.isWaiting());
    // Loading again after leaving brings it, once.
    left.loadLivePhoto();
    ASSERT_TRUE(arrived.wait(15000));
    // Two loads, one arrival: the abandoned request neither reports nor raises the counter.
    EXPECT_EQ(arrived.size(), 1);
    EXPECT_EQ(left.playbackTrigger(), 1);
}

TEST_F(PhotoLibraryLivePhotoPreviewStateTest, AnUnreadableStillEndsTheWaitWithNothing)
{
    // Overwrites the still with bytes that are no image while its movie stays, so the load starts
    // as for any pair and fails only on decoding.
    QFile still(library.path(QStringLiteral("live.jpg")));
    ASSERT_TRUE(still.open(QIODevice::WriteOnly | QIODevice::Truncate));
    still.write(QByteArray(512, 'x'));
    still.close();
    PhotoLibraryLivePhotoPreviewState state(index, QStringLiteral("live.jpg"));
    state.loadLivePhoto();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isWaiting(); }, 15000));
    EXPECT_FALSE(state.livePhoto().has_value());
    // A failed load must not raise the counter, as that would ask for playback with nothing to
    // play.
    EXPECT_EQ(state.playbackTrigger(), 0);
}
