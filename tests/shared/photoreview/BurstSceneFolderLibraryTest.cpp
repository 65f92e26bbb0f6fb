// The burst and scene scans over a real folder library: JPEGs dated with sub-seconds, camera
// bursts in Apple maker notes, a rapid run, clips made by the ffmpeg program, and the trash.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"

namespace {

// Gives each test its own library folder, index, saved scans and trash below one temporary
// directory. photo() and photos() fill the library, controller() opens it, and scan() runs a scan
// to its end.
class BurstSceneFolderLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("library"));
        trash = dir.filePath(QStringLiteral("Trash"));
        // Access is stored as granted before a controller exists, because a scan without access
        // ends in an error instead of reading the folder.
        PhotoLibraryAuthorization::storeAnswer(true);
    }

    // One photo at `time` ("HH:mm:ss") and `subSecond`, of camera burst `burst` when given.
    void photo(const char *name, const char *time, const char *subSecond, const char *burst, QColor colour)
    {
        // The fraction of a second is a tag of its own: time "10:00:00" with sub-second "400"
        // means 10:00:00.4. Without it the shots of one second could not be told apart.
        QList<QPair<QString, QString>> exif {
            {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2024:05:01 ") + QString::fromUtf8(time)},
            {QStringLiteral("Exif.Photo.SubSecTimeOriginal"), QString::fromUtf8(subSecond)}};
        // A null `burst` leaves out both the make and the maker note, so such a photo can join a
        // group only through its capture time.
        if (burst)
            exif << QPair<QString, QString>(QStringLiteral("Exif.Image.Make"), QStringLiteral("Apple"))
                 << QPair<QString, QString>(QStringLiteral("Exif.Photo.MakerNote"),
                        PhotoLibraryFixture::exifBytes(PhotoLibraryFixture::appleMakerNote(QByteArray(burst))));
        PhotoLibraryFixture::writeImage(root + QLatin1Char('/') + QString::fromUtf8(name), exif, colour);
    }

    // Lays out the groups the tests count on: burst A with three shots, burst B with four, the
    // pair r1 and r2 taken 1.5 seconds apart without a burst identifier, and one photo hours away
    // from the rest. Changing a name or a time here changes the expected sizes in several tests.
    void photos()
    {
        photo("a1.jpg", "10:00:00", "100", "BURST-A", Qt::red);
        photo("a2.jpg", "10:00:00", "400", "BURST-A", Qt::darkRed);
        photo("a3.jpg", "10:00:00", "700", "BURST-A", Qt::magenta);
        // The four shots get the sub-seconds 100, 300, 500 and 700, and the hues 0, 40, 80 and 120
        // so that their pictures differ.
        for (int i = 0; i < 4; ++i)
            photo(QStringLiteral("b%1.jpg").arg(i + 1).toUtf8().constData(), "11:00:00",
                QByteArray::number(100 + 200 * i).constData(), "BURST-B", QColor::fromHsv(40 * i, 200, 200));
        photo("r1.jpg", "12:00:00", "200", nullptr, Qt::blue);
        photo("r2.jpg", "12:00:01", "700", nullptr, Qt::darkBlue);
        photo("single.jpg", "15:00:00", "000", nullptr, Qt::green);
    }

    // Each call builds a new controller and a new library over the same index and scan folder.
    // Whatever a second controller shows without scanning must therefore have come from disk,
    // which is how the tests imitate a restart.
    template <typename Policy> std::unique_ptr<PhotoReviewController<Policy>> controller(Policy policy)
    {
        return std::make_unique<PhotoReviewController<Policy>>(std::move(policy),
            std::make_unique<PhotoReviewFolderLibrary>(
                root, dir.filePath(QStringLiteral("index.sqlite")), trash, nullptr),
            dir.filePath(QStringLiteral("scans")));
    }

    // Returns nothing because the fatal assertions of GoogleTest need a void function. A failure
    // leaves only this helper, and the calling test goes on.
    template <typename Controller> static void scan(Controller &c)
    {
        c.scan();
        // The wait keeps the event loop running, which the scan needs to deliver its pages, and
        // gives up after 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.hasScanTask(); }, 30000));
        ASSERT_FALSE(c.error().has_value());
        ASSERT_TRUE(c.scanProgress().isFullyAnalyzed());
    }

    static std::vector<int> sizes(const std::vector<BurstPhotoGroup> &groups)
    {
        std::vector<int> result;
        for (const BurstPhotoGroup &group : groups)
            result.push_back(int(group.candidates.size()));
        // Sorted, so that the comparison does not depend on the order in which the controller
        // lists its groups.
        std::sort(result.begin(), result.end());
        return result;
    }

    QTemporaryDir dir;
    QString root;
    QString trash;
};

TEST_F(BurstSceneFolderLibraryTest, EachModeFindsItsGroupsAndKeepsItsOwnScan)
{
    photos();
    struct Case
    {
        BurstDiscoveryMode mode;
        std::vector<int> sizes;
    };
    // The camera bursts give the sizes 3 and 4 in both modes. Only the second mode adds the pair
    // r1 and r2, and single.jpg belongs to no group in either.
    const Case cases[] = {
        {BurstDiscoveryMode::nativeOnly, {3, 4}},
        {BurstDiscoveryMode::includingRapidShots, {2, 3, 4}},
    };
    // Both modes are scanned before either is restored. If they shared one saved scan, the second
    // would replace the first and the sizes below would not match.
    for (const Case &c : cases) {
        auto first = controller(BurstReviewPolicy {c.mode});
        scan(*first);
        EXPECT_EQ(sizes(first->items()), c.sizes) << BurstDiscoveryModes::rawValue(c.mode).toStdString();
    }
    // After a restart each mode shows its own saved groups, without scanning.
    for (const Case &c : cases) {
        auto again = controller(BurstReviewPolicy {c.mode});
        again->restoreSavedScan();
        // The saved groups may appear only after the event loop has run, so the test waits for
        // them instead of reading at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !again->items().empty(); }, 20000));
        EXPECT_EQ(sizes(again->items()), c.sizes);
        EXPECT_TRUE(again->scanProgress().isFullyAnalyzed());
    }
}

TEST_F(BurstSceneFolderLibraryTest, CopiedPhotosWithoutACaptureDateNeverFormARapidRun)
{
    // Pictures copied together: no capture date, file times a second apart.
    const QDateTime copiedAt(QDate(2024, 6, 1), QTime(9, 0, 0), Qt::UTC);
    // One second between the files is less than the 1.5 seconds between r1 and r2, which do form a
    // run. If file times counted as capture times, these three would be grouped as well.
    for (int i = 0; i < 3; ++i) {
        const QString path = root + QStringLiteral("/copied-%1.jpg").arg(i);
        PhotoLibraryFixture::writeImage(path, {}, QColor::fromHsv(90 * i, 180, 200));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set after the image is written, since writing gives the file the current time.
        ASSERT_TRUE(file.setFileTime(copiedAt.addSecs(i), QFileDevice::FileModificationTime));
    }
    // These two carry capture dates and must be found, which proves that the scan looked for rapid
    // runs at all.
    photo("r1.jpg", "12:00:00", "200", nullptr, Qt::blue);
    photo("r2.jpg", "12:00:01", "700", nullptr, Qt::darkBlue);
    auto c = controller(BurstReviewPolicy {BurstDiscoveryMode::includingRapidShots});
    scan(*c);
    ASSERT_EQ(c->items().size(), 1u);
    QStringList members;
    for (const PhotoQualityCandidate &candidate : c->items().front().candidates)
        members.append(candidate.assetID);
    members.sort();
    EXPECT_EQ(members, (QStringList {QStringLiteral("r1.jpg"), QStringLiteral("r2.jpg")}));
}

TEST_F(BurstSceneFolderLibraryTest, DeletingTwoOfAGroupOfThreeDropsTheGroupAndTrashesBoth)
{
    photos();
    auto c = controller(BurstReviewPolicy {BurstDiscoveryMode::nativeOnly});
    scan(*c);
    ASSERT_EQ(c->items().size(), 2u);
    // Removing a1 and a3 leaves a2 alone, and one photo is no group, so all of burst A must leave
    // the list while burst B stays.
    const QSet<QString> two {QStringLiteral("a1.jpg"), QStringLiteral("a3.jpg")};
    c->setSelection(two);
    c->executeDelete(two);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c->isDeleting(); }, 20000));
    EXPECT_FALSE(c->error().has_value());
    ASSERT_EQ(c->items().size(), 1u);
    // Four members show that the group left is burst B.
    EXPECT_EQ(c->items().front().candidates.size(), 4u);
    EXPECT_TRUE(c->selectedIDs().isEmpty());
    for (const QString &name : two) {
        EXPECT_FALSE(QFileInfo::exists(root + QLatin1Char('/') + name));
        EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/") + name)) << name.toStdString();
    }
    // The photo that was not selected stays in the library although its group is gone.
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/a2.jpg")));
}

TEST_F(BurstSceneFolderLibraryTest, EachSceneListsItsItemsNewestFirst)
{
    const auto clip = [&](const char *name, double seconds, int day) {
        const QString path = root + QLatin1Char('/') + QString::fromUtf8(name);
        // The folder has to exist before the clip is written into it, and the first clip comes
        // before any photo.
        QDir().mkpath(root);
        PhotoLibraryFixture::writeVideo(path, seconds);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The modification time is what dates a clip here, so it is set last, after the file's
        // content has been written.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 6, day), QTime(9, 0)), QFileDevice::FileModificationTime));
    };
    // The clips are written in an order that differs from their days, so a list in writing order
    // would fail. Only blink.mp4 and short.mp4 are expected as short videos; the 6 and 12 second
    // clips lie above the limit.
    clip("blink.mp4", 2.0, 1);
    clip("short.mp4", 4.5, 3);
    clip("long.mp4", 12.0, 2);
    clip("Screen Recording 1.mp4", 12.0, 4);
    clip("Screen Recording 2.mp4", 6.0, 5);
    // A still in the same folder, which must appear in neither list.
    photo("single.jpg", "15:00:00", "000", nullptr, Qt::green);

    struct Case
    {
        AlbumSceneFilter filter;
        QStringList ids;
    };
    // Newest first: short.mp4 is from day 3 and blink.mp4 from day 1, and the second recording is
    // a day younger than the first.
    const Case cases[] = {
        {AlbumSceneFilter::shortVideos, {QStringLiteral("short.mp4"), QStringLiteral("blink.mp4")}},
        {AlbumSceneFilter::screenRecordings,
            {QStringLiteral("Screen Recording 2.mp4"), QStringLiteral("Screen Recording 1.mp4")}},
    };
    for (const Case &c : cases) {
        auto scene = controller(SceneReviewPolicy {c.filter});
        scan(*scene);
        QStringList ids;
        for (const AlbumSceneAsset &item : scene->items())
            ids.append(item.id);
        EXPECT_EQ(ids, c.ids) << AlbumSceneFilters::rawValue(c.filter).toStdString();
    }
    // A new controller that only restores, so duration and byte count below are read from the
    // saved scan.
    auto shortVideos = controller(SceneReviewPolicy {AlbumSceneFilter::shortVideos});
    shortVideos->restoreSavedScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortVideos->items().size() == 2; }, 20000));
    // 4.5 seconds at 5 frames per second would be 22.5 frames, so the real length can be off by
    // part of a frame of 0.2 seconds.
    EXPECT_NEAR(shortVideos->items().front().duration, 4.5, 0.2); // whole frames at 5 per second
    EXPECT_GT(shortVideos->items().front().byteCount, 0);
}

} // namespace
