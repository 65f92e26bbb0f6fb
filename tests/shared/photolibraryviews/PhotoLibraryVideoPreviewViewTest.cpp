// The video page of the asset preview, playing real clips through the player module.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryVideoPreviewView.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/ManualClock.h"
#include "support/TestEnvironment.h"

namespace {

// Milliseconds of real time, for loading and playing actual clips. The manual clock has no effect
// on these waits.
constexpr int loadWait = 15000;

// The clips are written once and shared by the tests, while each test gets its own index database
// and its own clock.
class PhotoLibraryVideoPreviewViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(folder().isValid());
        const QString root = folder().filePath(QStringLiteral("library"));
        ASSERT_TRUE(QDir().mkpath(root));
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/short.mp4"), 2);
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/ten.mp4"), 10);
        QFile broken(root + QStringLiteral("/broken.mp4"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // These 4096 equal bytes are no video container, so the file is found but cannot be
        // loaded. That is a different failure from a missing file.
        broken.write(QByteArray(4096, 'x'));
    }

    void SetUp() override
    {
        // The library folder is shared, but the database goes into this test's own scratch folder,
        // so no index state passes from one test to the next.
        index = std::make_unique<PhotoLibraryIndex>(
            folder().filePath(QStringLiteral("library")), scratch.filePath(QStringLiteral("index.sqlite")));
        index->refresh();
    }

    static QTemporaryDir &folder()
    {
        // The folder is created on first use and removed when the program ends, so it outlasts
        // every test of the suite.
        static QTemporaryDir dir;
        return dir;
    }

    // A shown view of `identifier` whose load has ended (loaded or failed).
    std::unique_ptr<PhotoLibraryVideoPreviewView> shown(const QString &identifier, bool isActive)
    {
        // With the manual clock passed in, the delay that hides the controls runs out when a test
        // advances it, not while a clip loads.
        auto view = std::make_unique<PhotoLibraryVideoPreviewView>(*index, identifier, isActive, nullptr, clock);
        view->resize(640, 400);
        view->show();
        // The helper returns a value, and a fatal ASSERT needs a void function, so a load that
        // does not end is reported with EXPECT and the view is returned anyway.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, loadWait)) << identifier.toStdString();
        return view;
    }

    // The button carries its symbol's name as its accessible name, which lets a test read the icon
    // without comparing pixels. The button must exist, since the result of the search is used
    // unchecked.
    static QString centreSymbol(const PhotoLibraryVideoPreviewView &view)
    {
        return view.findChild<QAbstractButton *>(QStringLiteral("video-centre-button"))->accessibleName();
    }

    // The index is declared after the scratch folder and so is destroyed first, before the folder
    // with its database is removed.
    ManualClock clock;
    QTemporaryDir scratch;
    std::unique_ptr<PhotoLibraryIndex> index;
};

} // namespace

TEST_F(PhotoLibraryVideoPreviewViewTest, PlaysToItsEndAndReplaysFromTheStart)
{
    auto view = shown(QStringLiteral("short.mp4"), true);
    ASSERT_NE(view->player(), nullptr);
    EXPECT_TRUE(view->isPlaying());
    EXPECT_NEAR(view->duration(), 2.0, 0.25);
    EXPECT_TRUE(view->isControlsHideScheduled());
    EXPECT_EQ(centreSymbol(*view), QStringLiteral("pause.circle.fill"));

    // This waits for the 2 s clip to play through in real time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->didReachEnd(); }, loadWait));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(view->showControls());
    EXPECT_EQ(centreSymbol(*view), QStringLiteral("arrow.counterclockwise.circle.fill"));
    EXPECT_FALSE(view->player()->frame().isNull()) << "the picture reached the view";
    // At the end the time stays near 2 s and is not reset, so the replay below has something to go
    // back from.
    EXPECT_GT(view->currentTime(), 1.0);

    // At the end, the toggle means replay. The clip has to return to its start before it plays, so
    // the playing flag is waited for, and a time below 1.0 shows that it did go back.
    view->togglePlayPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isPlaying(); }, loadWait));
    EXPECT_FALSE(view->didReachEnd());
    EXPECT_LT(view->currentTime(), 1.0);
    EXPECT_TRUE(view->player()->isPlaying());
}

TEST_F(PhotoLibraryVideoPreviewViewTest, ControlsHideWhilePlayingAndATapBringsThemBack)
{
    auto view = shown(QStringLiteral("ten.mp4"), true);
    ASSERT_TRUE(view->isPlaying());
    EXPECT_EQ(PhotoLibraryVideoPreviewView::controlsHideDelay, 3500);
    // The two steps pin the exact limit: after 3499 ms the controls are still there, and the
    // 3500th takes them away.
    clock.advance(PhotoLibraryVideoPreviewView::controlsHideDelay - 1);
    EXPECT_TRUE(view->showControls());
    clock.advance(1);
    ASSERT_FALSE(view->showControls());
    EXPECT_TRUE(view->isPlaying());

    view->handleScreenTap();
    EXPECT_TRUE(view->showControls());
    EXPECT_TRUE(view->isControlsHideScheduled());
    // While the clip plays, a second tap hides the controls at once and also cancels the hiding
    // that the first tap had scheduled.
    view->handleScreenTap();
    EXPECT_FALSE(view->showControls());
    EXPECT_FALSE(view->isControlsHideScheduled());

    // Paused, a tap shows the controls with no hiding after it.
    view->handleScreenTap();
    // The tap before this brought the controls back, and the pause then keeps them there. The pair
    // of taps that follows must end with them shown again and no hiding scheduled.
    view->togglePlayPause();
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(view->player()->isPlaying());
    view->handleScreenTap();
    view->handleScreenTap();
    EXPECT_TRUE(view->showControls());
    EXPECT_FALSE(view->isControlsHideScheduled());

    view->toggleMute();
    EXPECT_TRUE(view->isMuted());
    EXPECT_EQ(view->findChild<QAbstractButton *>(QStringLiteral("video-mute"))->accessibleName(),
        QStringLiteral("speaker.slash.fill"));
}

TEST_F(PhotoLibraryVideoPreviewViewTest, ScrubbingSeeksAndResumesOnlyWhatWasPlaying)
{
    auto view = shown(QStringLiteral("ten.mp4"), true);
    ASSERT_TRUE(view->isPlaying());
    ASSERT_NEAR(view->duration(), 10.0, 0.25);
    const double d = view->duration();

    // Started while playing, let go before the end: plays on.
    view->handleScrubChange(50, 200);
    EXPECT_TRUE(view->isScrubbing());
    // A quarter of the track is a quarter of the clip: 50 / 200 of about 10 s is 2.5 s.
    EXPECT_DOUBLE_EQ(view->scrubTime(), d / 4);
    // The player stops during the scrub while the view's own flag stays true. That flag records
    // that playback has to resume after the release.
    EXPECT_FALSE(view->player()->isPlaying());
    EXPECT_TRUE(view->isPlaying()) << "scrubbing leaves the flag alone";
    EXPECT_FALSE(view->isControlsHideScheduled());
    // A position left of the track is held at 0, so the time cannot become negative.
    view->handleScrubChange(-20, 200);
    EXPECT_DOUBLE_EQ(view->scrubTime(), 0);
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("video-elapsed"))->text(), QStringLiteral("00:00"));
    view->handleScrubEnd(50, 200);
    // The time jumps to the released position at once, while the seek is still running. The wait
    // below is for the seek, and the player runs again after it.
    EXPECT_DOUBLE_EQ(view->currentTime(), d / 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isScrubbing(); }, TestEnvironment::eventWaitMs));
    EXPECT_TRUE(view->player()->isPlaying());
    EXPECT_TRUE(view->isControlsHideScheduled());

    // Past the end of the track: the end, and no playing on.
    view->handleScrubChange(150, 200);
    // 260 on a track of 200 is held at the full width, so the time equals the duration exactly and
    // not 1.3 times it.
    view->handleScrubEnd(260, 200);
    EXPECT_DOUBLE_EQ(view->currentTime(), d);
    EXPECT_TRUE(view->didReachEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isScrubbing(); }, TestEnvironment::eventWaitMs));
    EXPECT_FALSE(view->player()->isPlaying());
    EXPECT_FALSE(view->isPlaying());

    // Started while paused: stays paused.
    view->togglePlayPause();
    // The clip stood at its end, so this toggle is a replay that starts with a delay. Waiting for
    // it makes sure that the next toggle pauses a clip that is really playing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isPlaying(); }, TestEnvironment::eventWaitMs));
    view->togglePlayPause();
    view->handleScrubChange(100, 200);
    view->handleScrubEnd(100, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isScrubbing(); }, TestEnvironment::eventWaitMs));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(view->player()->isPlaying());

    // A track without width scrubs nothing.
    view->handleScrubChange(10, 0);
    // A width of 0 would make the position a division by zero, so the call must return before a
    // scrub begins.
    EXPECT_FALSE(view->isScrubbing());
}

TEST_F(PhotoLibraryVideoPreviewViewTest, AScrubEndsWithThePlayerItSeeks)
{
    auto view = shown(QStringLiteral("ten.mp4"), true);
    ASSERT_TRUE(view->isPlaying());
    // Let go, then hidden before the seek completes: the next visit is not left scrubbing.
    view->handleScrubChange(50, 200);
    view->handleScrubEnd(100, 200);
    view->hide();
    // Hiding the view drops the player, and with it the seek that would have ended the scrub. The
    // hide must therefore clear the flag itself, which is checked here without a wait.
    EXPECT_FALSE(view->isScrubbing());
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isPlaying(); }, loadWait));
    const double shownAt = view->currentTime();
    // Playing alone would not prove that the scrub is over, so the shown time must also advance by
    // more than 0.3 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->currentTime() > shownAt + 0.3; }, TestEnvironment::eventWaitMs))
        << "the elapsed time follows the playback";
    EXPECT_FALSE(view->isScrubbing());
}

TEST_F(PhotoLibraryVideoPreviewViewTest, OnlyTheCurrentPagePlaysAndNeverResumesByItself)
{
    auto idle = shown(QStringLiteral("short.mp4"), false);
    ASSERT_NE(idle->player(), nullptr);
    EXPECT_FALSE(idle->isPlaying());
    // Automatic play belongs to the moment a load lands on an active page. This page finished
    // loading while inactive, so becoming active afterwards does not start it.
    idle->setActive(true);
    // Its load has ended: no later answer of the playback can start it, only the ones queued.
    QCoreApplication::processEvents();
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_FALSE(idle->player()->isPlaying());

    auto current = shown(QStringLiteral("ten.mp4"), true);
    ASSERT_TRUE(current->isPlaying());
    // Leaving the page stops the flag and the player together, shows the controls and cancels
    // their hiding, so a page paged away from rests in a plain paused state.
    current->setActive(false);
    EXPECT_FALSE(current->isPlaying());
    EXPECT_FALSE(current->player()->isPlaying());
    EXPECT_TRUE(current->showControls());
    EXPECT_FALSE(current->isControlsHideScheduled());
}

TEST_F(PhotoLibraryVideoPreviewViewTest, ALoadLandingAfterLeavingPlaysNothing)
{
    // Paged away while loading: the load lands on an inactive page.
    PhotoLibraryVideoPreviewView pagedAway(*index, QStringLiteral("short.mp4"), true);
    pagedAway.show();
    // No events have been processed since show(), so the load cannot have landed yet. The test
    // depends on this, because the page has to be left during the load.
    ASSERT_TRUE(pagedAway.isLoading());
    pagedAway.setActive(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pagedAway.isLoading(); }, loadWait));
    // Becoming inactive does not cancel the load: the player is made and ready, but stays paused.
    ASSERT_NE(pagedAway.player(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pagedAway.isPlaying());
    EXPECT_FALSE(pagedAway.player()->isPlaying());

    // Closed while loading: the load is dropped. A page loading the same file beside it shows
    // when that load would have landed.
    PhotoLibraryVideoPreviewView closed(*index, QStringLiteral("short.mp4"), true);
    PhotoLibraryVideoPreviewView beside(*index, QStringLiteral("short.mp4"), false);
    closed.show();
    beside.show();
    // Unlike paging away, hiding gives up the load, so no player may turn up later.
    closed.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !beside.isLoading(); }, loadWait));
    ASSERT_NE(beside.player(), nullptr);
    // Answers still waiting in the queue are delivered first. Without this, a late load could
    // arrive after the checks and go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.player(), nullptr);
    EXPECT_FALSE(closed.isPlaying());

    // Shown again, it loads again and plays by itself.
    closed.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isPlaying(); }, loadWait));
}

TEST_F(PhotoLibraryVideoPreviewViewTest, AVideoThatCannotPlayShowsTheErrorCardWithRetry)
{
    const QString fallback = AppLocalization::string(QStringLiteral("photo.video-load-failed"));
    // The first name is a file without a video in it, and the second was never written to the
    // library. Both must end in the same card.
    for (const char *name : {"broken.mp4", "gone.mp4"}) {
        auto view = shown(QString::fromUtf8(name), true);
        EXPECT_EQ(view->player(), nullptr) << name;
        ASSERT_TRUE(view->loadError().has_value()) << name;
        EXPECT_FALSE(view->loadError()->errorDescription().isEmpty()) << name;
        // The wording is fixed for the missing file alone. For the broken one, the test asks just
        // for a description that is not empty.
        if (QByteArray(name) == "gone.mp4") {
            EXPECT_EQ(view->loadError()->errorDescription(), fallback);
        }
        EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("video-error-card"))->isVisible()) << name;

        auto *retry = view->findChild<QAbstractButton *>(QStringLiteral("video-retry"));
        ASSERT_NE(retry, nullptr);
        QTest::mouseClick(retry, Qt::LeftButton);
        // Nothing about the file has changed, so the retry has to end in an error again and not
        // stay loading. If the load has already failed when the click returns, the wait ends at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, loadWait));
        EXPECT_TRUE(view->loadError().has_value()) << name;
    }
}
