// The review scan and deletion over a real folder library, its index and a trash of the test.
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

// A candidate for a saved result, with a sharpness close to zero like that of a blurred photo.
PhotoQualityCandidate photoReviewFolderLibrarySaved(const QString &id)
{
    PhotoQualityCandidate candidate;
    candidate.assetID = id;
    candidate.score.sharpness = 0.001;
    return candidate;
}

// Sets up three images in the library, one image next to it and a symbolic link inside that points
// out to that image. The controller works on the folder through the real index and a trash below
// the same temporary directory.
class PhotoReviewFolderLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("library"));
        trash = dir.filePath(QStringLiteral("Trash"));
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            PhotoLibraryFixture::writeImage(root + QLatin1Char('/') + QString::fromUtf8(name));
        outside = dir.filePath(QStringLiteral("x.jpg"));
        PhotoLibraryFixture::writeImage(outside);
        // The link has an ordinary name inside the library, but its content lies outside.
        ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/link.jpg")));
        PhotoLibraryAuthorization::storeAnswer(true);
        controller = std::make_unique<BlurReviewController>(BlurReviewPolicy {},
            std::make_unique<PhotoReviewFolderLibrary>(
                root, dir.filePath(QStringLiteral("index.sqlite")), trash, nullptr),
            dir.filePath(QStringLiteral("scans")));
    }

    QTemporaryDir dir;
    QString root;
    QString trash;
    QString outside;
    std::unique_ptr<BlurReviewController> controller;
};

TEST_F(PhotoReviewFolderLibraryTest, AScanScoresEveryImageOfTheFolder)
{
    controller->scan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->hasScanTask(); }, 20000));
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_TRUE(controller->scanProgress().isFullyAnalyzed());
    // Three and not four: link.jpg is not counted as an image of the library.
    EXPECT_EQ(controller->scanProgress().totalCount, 3);
    // Flat images have no edges at all: every one is a candidate.
    EXPECT_EQ(controller->items().size(), 3u);
}

TEST_F(PhotoReviewFolderLibraryTest, SavedIdentifiersResolveOnlyInsideTheLibrary)
{
    // Writes a finished scan into the folder the controller restores from, with three identifiers
    // that lead outside: through the parent folder, by an absolute path and through the link.
    PhotoLibraryScanProgressStore store(dir.filePath(QStringLiteral("scans")));
    PhotoLibraryScanProgress progress;
    // The total equals the three images in the folder. A saved total above the present count would
    // make the restore drop the scan, and nothing would be left to delete.
    progress.totalCount = 3;
    progress.processedCount = 3;
    progress.started = true;
    progress.unreadable = QSet<QString>();
    store.save(progress, PhotoLibraryScanTask::blurryPhotos);
    store.saveResult(
        std::vector {photoReviewFolderLibrarySaved(QStringLiteral("../x.jpg")), photoReviewFolderLibrarySaved(outside),
            photoReviewFolderLibrarySaved(QStringLiteral("link.jpg"))},
        PhotoLibraryScanTask::blurryPhotos);
    controller->restoreSavedScan();
    // The restored list still shows all three entries; it is the deletion that refuses them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->items().size() == 3; }, 20000));
    controller->selectAll();
    controller->deleteSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isDeleting(); }, 20000));
    ASSERT_TRUE(controller->error().has_value());
    EXPECT_EQ(controller->error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/link.jpg")).isSymLink());
    // The trash folder was not even created, so nothing was moved before the error.
    EXPECT_FALSE(QFileInfo::exists(trash));

    // The same controller then deletes an ordinary file, which shows that the refusal came from
    // the identifiers and not from the trash or the folder.
    controller->dismissError();
    controller->setSelection({QStringLiteral("a.jpg")});
    controller->deleteSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isDeleting(); }, 20000));
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_TRUE(controller->showSafeDeleteBanner());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/a.jpg")));
    // The trash keeps a record beside each file, in the freedesktop.org layout of `files` and
    // `info`.
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/info/a.jpg.trashinfo")));
}

} // namespace
