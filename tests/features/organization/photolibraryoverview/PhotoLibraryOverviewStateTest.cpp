// The photo library overview's access and counts without a screen, over a library made here.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photolibrary/PhotoLibraryFixture.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewState.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"

namespace {

// The consent answer lives in the application's settings, outside any one state object. It is
// removed before and after each test, or one test's answer would decide the access the next one
// starts with.
class PhotoLibraryOverviewStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey);
        const QString root = dir.filePath(QStringLiteral("library"));
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/new.jpg"),
            {{QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2026:01:20 12:00:00")}});
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/old.jpg"),
            {{QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2020:05:01 08:00:00")}});
        // The clock is fixed so that "recent" does not depend on the day the test runs: new.jpg
        // was taken 11 days before it, old.jpg more than five years before.
        clock.setCurrentDateTime(QDateTime(QDate(2026, 1, 31), QTime(12, 0)));
        // The environment points at the fixture's clock, so a state built from it must not outlive
        // the fixture. The index lies beside the library folder, not in it.
        environment = {root, dir.filePath(QStringLiteral("index.sqlite")), &clock};
    }

    void TearDown() override { Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey); }

    QTemporaryDir dir;
    ManualClock clock;
    PhotoLibraryOverviewEnvironment environment;
};

} // namespace

TEST_F(PhotoLibraryOverviewStateTest, GrantedAccessCountsTheLibrary)
{
    PhotoLibraryOverviewState state(environment);
    EXPECT_EQ(state.authorization(), PhotoLibraryAuthorization::Status::notDetermined);
    // Without a granted answer a recount is refused, and false says that none was started.
    EXPECT_FALSE(state.refreshCounts());
    // Connected before the answer, because granting access starts the first recount by itself.
    QSignalSpy refreshed(&state, &PhotoLibraryOverviewState::countsRefreshed);
    state.answerAccess(true);
    EXPECT_EQ(state.authorization(), PhotoLibraryAuthorization::Status::authorized);
    EXPECT_TRUE(state.isLoadingLibrary());
    EXPECT_FALSE(state.refreshCounts()) << "one recount at a time";
    ASSERT_TRUE(refreshed.wait(30000));
    EXPECT_FALSE(state.isLoadingLibrary());
    EXPECT_EQ(state.photoCount(), 2);
    EXPECT_EQ(state.videoCount(), 0);
    EXPECT_EQ(state.recentCount(), 1);
    // Every scene filter has an entry. 0 means counted and none found, as for short videos; an
    // empty value means there is no count, as for QR codes.
    EXPECT_EQ(state.sceneCounts().size(), 6u);
    EXPECT_EQ(state.sceneCounts().at(AlbumSceneFilter::shortVideos), 0);
    EXPECT_EQ(state.sceneCounts().at(AlbumSceneFilter::qrCodes), std::nullopt);
}

TEST_F(PhotoLibraryOverviewStateTest, DeclinedOrUnreadableCountsNothing)
{
    PhotoLibraryOverviewState declined(environment);
    declined.answerAccess(false);
    EXPECT_EQ(declined.authorization(), PhotoLibraryAuthorization::Status::denied);
    EXPECT_FALSE(declined.isLoadingLibrary());
    EXPECT_FALSE(declined.refreshCounts());

    // An index where a folder stands cannot be opened: every count stays empty.
    PhotoLibraryAuthorization::storeAnswer(true);
    environment.indexPath = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(environment.indexPath));
    PhotoLibraryOverviewState unreadable(environment);
    QSignalSpy refreshed(&unreadable, &PhotoLibraryOverviewState::countsRefreshed);
    // Access is granted, so the recount starts, and it reports its end even though the index
    // cannot be opened. The failure shows only in the empty scene counts, while the photo count
    // reads 0.
    ASSERT_TRUE(unreadable.refreshCounts());
    ASSERT_TRUE(refreshed.wait(30000));
    EXPECT_EQ(unreadable.photoCount(), 0);
    EXPECT_EQ(unreadable.sceneCounts().size(), 6u);
    for (const auto &[filter, count] : unreadable.sceneCounts())
        EXPECT_EQ(count, std::nullopt) << AlbumSceneFilters::rawValue(filter).toStdString();
}

TEST_F(PhotoLibraryOverviewStateTest, LeavingDropsTheRecountUnderWay)
{
    PhotoLibraryAuthorization::storeAnswer(true);
    PhotoLibraryOverviewState state(environment);
    QSignalSpy changed(&state, &PhotoLibraryOverviewState::changed);
    QSignalSpy refreshed(&state, &PhotoLibraryOverviewState::countsRefreshed);
    ASSERT_TRUE(state.refreshCounts());
    // Called before the event loop runs again, while the recount still counts as under way.
    state.leave();
    // A dropped recount sends no refreshed signal, so the loading flag is the thing to wait for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isLoadingLibrary(); }, 30000));
    EXPECT_EQ(refreshed.size(), 0);
    EXPECT_EQ(state.photoCount(), 0);
    // No entries at all, unlike after a failed recount, which leaves six empty ones.
    EXPECT_TRUE(state.sceneCounts().empty());

    // The next recount counts again.
    ASSERT_TRUE(state.refreshCounts());
    // Leaving neither withdraws the access nor blocks later recounts: once the dropped one has
    // ended, a new one is accepted and its result applied.
    ASSERT_TRUE(refreshed.wait(30000));
    EXPECT_EQ(state.photoCount(), 2);
}
