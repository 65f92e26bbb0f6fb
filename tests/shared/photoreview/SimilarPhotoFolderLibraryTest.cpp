// The similar-photo scan and deletion over a real folder library: JPEGs dated through exiv2,
// look-alikes seconds apart, a decoy of the same scene 400 s later, and a trash of the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"

namespace {

using Controller = PhotoReviewController<SimilarReviewPolicy>;

// SetUp() lays out a library folder, a trash and a file outside both. Each call of controller()
// opens a new screen over the same folder, index and saved scans, so a later controller finds what
// an earlier one saved. The work runs in the background, and the tests wait for it by running the
// event loop until the controller reports that it is done.
class SimilarPhotoFolderLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes googletest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("library"));
        trash = dir.filePath(QStringLiteral("Trash"));
        PhotoLibraryAuthorization::storeAnswer(true);
        // Scene 1 twice 30 s apart and once more 400 s after the first; scene 2 twice 45 s
        // apart; scene 3 alone.
        photo("s1a.jpg", 1, 0, "10:00:00");
        photo("s1b.jpg", 1, 3, "10:00:30");
        photo("s1c.jpg", 1, 6, "10:06:40");
        photo("s2a.jpg", 2, 0, "11:00:00");
        photo("s2b.jpg", 2, 4, "11:00:45");
        photo("s3.jpg", 3, 0, "12:00:00");
        // The file lies beside the library folder, so from inside the library its relative path is
        // ../x.jpg.
        outside = dir.filePath(QStringLiteral("x.jpg"));
        PhotoLibraryFixture::writeImage(outside);
    }

    // A blocky scene drawn from `seed`, brightened by `lift`, taken at `time` on 1 May 2024.
    void photo(const char *name, quint32 seed, int lift, const char *time)
    {
        const QString path = root + QLatin1Char('/') + QString::fromUtf8(name);
        QDir().mkpath(root);
        QImage image(180, 160, QImage::Format_RGB32);
        // The same seed gives the same run of numbers, so photos with one seed show the same
        // blocks and differ only by `lift`.
        QRandomGenerator random(seed);
        QPainter painter(&image);
        // Nine by eight blocks of 20 pixels cover the whole 180 x 160 image. A new QImage is not
        // initialised, so a gap would leave arbitrary pixels.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                // bounded(200) gives 0 to 199 and the largest lift in use is 6, so the grey stays
                // at 205 or below. Nothing is clipped, and every block brightens by the same step.
                const int grey = std::min(255, int(random.bounded(200)) + lift);
                painter.fillRect(x * 20, y * 20, 20, 20, QColor(grey, grey, grey));
            }
        painter.end();
        ASSERT_TRUE(image.save(path, "JPEG", 95));
        // The date is added to the finished file, so the image has to be saved first. Exif writes
        // dates with colons, as in 2024:05:01 10:00:30.
        auto metadata = ImageMetadata::read(path);
        ASSERT_TRUE(metadata.has_value());
        ASSERT_TRUE(metadata->setValue(
            QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2024:05:01 ") + QString::fromUtf8(time)));
        ASSERT_TRUE(metadata->writeTo(path));
    }

    std::unique_ptr<Controller> controller()
    {
        return std::make_unique<Controller>(SimilarReviewPolicy {},
            std::make_unique<PhotoReviewFolderLibrary>(
                root, dir.filePath(QStringLiteral("index.sqlite")), trash, nullptr),
            dir.filePath(QStringLiteral("scans")));
    }

    static std::vector<QString> groupIDs(const Controller &c)
    {
        std::vector<QString> out;
        for (const SimilarPhotoGroup &group : c.items())
            out.push_back(group.id());
        // Sorted, so that the comparisons do not depend on the order in which the screen shows the
        // groups.
        std::sort(out.begin(), out.end());
        return out;
    }

    void scanAll(Controller &c)
    {
        c.scan();
        // qWaitFor runs the event loop, which lets results from the background arrive. A failed
        // check here leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.hasScanTask(); }, 20000));
        ASSERT_FALSE(c.error().has_value());
    }

    QTemporaryDir dir;
    QString root;
    QString trash;
    QString outside;
};

TEST_F(SimilarPhotoFolderLibraryTest, LookAlikesWithinTheWindowGroupAndTheLaterDecoyStaysOut)
{
    auto c = controller();
    scanAll(*c);
    EXPECT_TRUE(c->scanProgress().isFullyAnalyzed());
    EXPECT_EQ(c->scanProgress().totalCount, 6);
    // s1c.jpg lies 400 s after s1a.jpg and 370 s after s1b.jpg and joins neither; s3.jpg has no
    // look-alike.
    EXPECT_EQ(
        groupIDs(*c), (std::vector<QString> {QStringLiteral("s1a.jpg-s1b.jpg"), QStringLiteral("s2a.jpg-s2b.jpg")}));
    PhotoLibraryScanProgressStore store(dir.filePath(QStringLiteral("scans")));
    const auto saved = store.result<PhotoLibraryCandidate>(PhotoLibraryScanTask::similarPhotos);
    ASSERT_TRUE(saved.has_value());
    // The saved result holds every scanned photo, also the two that are in no group.
    ASSERT_EQ(saved->size(), 6u);
    // Newest first.
    EXPECT_EQ(saved->front().id, QStringLiteral("s3.jpg"));
    EXPECT_EQ(saved->back().id, QStringLiteral("s1a.jpg"));

    // A second run makes the same groups.
    auto again = controller();
    again->rescan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again->hasScanTask(); }, 20000));
    EXPECT_EQ(groupIDs(*again), groupIDs(*c));
}

TEST_F(SimilarPhotoFolderLibraryTest, DeletionTrashesIntoTheFreedesktopTrashOnce)
{
    auto c = controller();
    scanAll(*c);
    // A second confirmation while the first deletion runs is ignored.
    c->setSelection({QStringLiteral("s1b.jpg"), QStringLiteral("s2b.jpg")});
    // The two byte figures tell the calls apart: 11 in the result below shows that the first
    // deletion ran and the second left no trace.
    c->executeGroupDelete({QStringLiteral("s1b.jpg")}, 11);
    c->executeGroupDelete({QStringLiteral("s2b.jpg")}, 22);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c->isDeleting(); }, 20000));
    EXPECT_FALSE(c->error().has_value());
    EXPECT_TRUE(c->showSafeDeleteBanner());
    EXPECT_EQ(c->lastDeletedCount(), 1);
    EXPECT_EQ(c->lastDeletedBytes(), 11);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/s1b.jpg")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/s2b.jpg")));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/s1b.jpg")));
    // The freedesktop trash keeps the file under files/ and an INI file of the same name under
    // info/, with the original path and the deletion date in its Trash Info section.
    QSettings info(trash + QStringLiteral("/info/s1b.jpg.trashinfo"), QSettings::IniFormat);
    EXPECT_EQ(info.value(QStringLiteral("Trash Info/Path")).toString(), root + QStringLiteral("/s1b.jpg"));
    EXPECT_TRUE(info.contains(QStringLiteral("Trash Info/DeletionDate")));
    // Without s1b.jpg the first group has a single photo left and is no longer listed.
    EXPECT_EQ(groupIDs(*c), (std::vector<QString> {QStringLiteral("s2a.jpg-s2b.jpg")}));
    EXPECT_EQ(c->selectedIDs(), QSet<QString> {QStringLiteral("s2b.jpg")});
}

TEST_F(SimilarPhotoFolderLibraryTest, AnEditedSavedResultNamingAFileOutsideTheLibraryDeletesNothing)
{
    scanAll(*controller());
    PhotoLibraryScanProgressStore store(dir.filePath(QStringLiteral("scans")));
    auto saved = *store.result<PhotoLibraryCandidate>(PhotoLibraryScanTask::similarPhotos);
    // The copy keeps the date and the fingerprint of s3.jpg, so the two look alike and make a
    // group once the scan is restored.
    PhotoLibraryCandidate escape = saved.front();
    escape.id = QStringLiteral("../x.jpg");
    saved.insert(saved.begin(), escape);
    store.saveResult(saved, PhotoLibraryScanTask::similarPhotos);
    auto edited = controller();
    edited->restoreSavedScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edited->isRestoringScan(); }, 20000));
    // The outside name has to reach the list first. Otherwise the deletion below would prove
    // nothing about names that come from a saved file.
    ASSERT_TRUE(std::any_of(edited->items().begin(), edited->items().end(),
        [](const SimilarPhotoGroup &group) { return group.id().contains(QStringLiteral("../x.jpg")); }));
    edited->executeGroupDelete({QStringLiteral("../x.jpg")}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edited->isDeleting(); }, 20000));
    ASSERT_TRUE(edited->error().has_value());
    EXPECT_EQ(edited->error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/files/x.jpg")));
}

} // namespace
