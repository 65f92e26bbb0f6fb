// Review screens after the photo library moved to another folder: the saved scans of the old
// folder are forgotten, so nothing of it shows.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "shared/photolibrary/PhotoLibraryFixture.h"
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/SimilarPhotoReviewView.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"

namespace {

// Checks that saved scans do not outlive a move of the photo library, first on the store alone and
// then through whole review screens. The store test saves a finished scan of every kind, hands the
// store a folder and counts the kinds that still have both files. The screen test analyses one
// folder, moves the library with the picker and opens a second screen of the same kind. Both
// screens take their folder from the settings, so the order is fixed: set the folder, scan, close
// the screen, move, open again.
TEST(PhotoReviewLibraryChangeTest, TheStoreForgetsEveryScanOfAnotherLibraryFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scans = dir.filePath(QStringLiteral("scans"));
    const PhotoLibraryScanProgressStore store(scans);
    // Writes a finished scan, 3 of 3, under every kind. The results are empty lists because only
    // the presence of the files is looked at later.
    const auto saveAll = [&] {
        PhotoLibraryScanProgress progress;
        progress.totalCount = 3;
        progress.processedCount = 3;
        progress.started = true;
        progress.unreadable = QSet<QString>();
        progress.failed = false;
        for (const PhotoLibraryScanTask task : PhotoLibraryScanTasks::allCases) {
            store.save(progress, task);
            store.saveResult(std::vector<PhotoQualityCandidate>(), task);
        }
    };
    // Which kinds still have their progress and result.
    const auto kept = [&] {
        // A kind counts only when its progress and its result both exist, so one that lost either
        // of them is counted as forgotten.
        int both = 0;
        for (const PhotoLibraryScanTask task : PhotoLibraryScanTasks::allCases)
            both += QFile::exists(QDir(scans).filePath(store.progressName(task)))
                && QFile::exists(QDir(scans).filePath(store.resultName(task)));
        return both;
    };
    // Taken from the list of kinds, so a kind added there is expected to survive and to be
    // forgotten without a change here.
    const int all = int(PhotoLibraryScanTasks::allCases.size());
    struct Step
    {
        const char *name;
        const char *root;
        int kept;
    };
    // The order matters, as each step is judged against the folder adopted by the one before. The
    // last step expects 0 although the first folder was known earlier: its scans were saved while
    // the second folder was the adopted one.
    const Step steps[] = {
        {"scans from before any library was marked", "/photos/first", all},
        {"the same folder", "/photos/first", all},
        {"the same folder, spelled with a trailing slash", "/photos/first/", all},
        {"another folder", "/photos/second", 0},
        {"back to the first folder", "/photos/first", 0},
    };
    for (const Step &step : steps) {
        // Saved anew before each adoption. Without this the last step would find 0 merely because
        // the step before had emptied the store.
        saveAll();
        store.adopt(QString::fromUtf8(step.root));
        EXPECT_EQ(kept(), step.kept) << step.name;
    }
}

// One kind of review screen, as the router makes it: over the library folder of the settings.
struct ReviewScreenKind
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    // Gives the controller as the base type the screens share, which is enough for progress,
    // totals and the selection.
    std::function<PhotoReviewScanController &(QWidget &)> controller;
    // Only the number of items is handed out, since blur and similar items are reached through the
    // concrete view type.
    std::function<std::size_t(QWidget &)> items;
    // Object name of the widget that carries the screen's empty message.
    QString emptyName;
};

// Two image folders under one temporary directory, with helpers to open a screen and to move the
// library. The test itself puts a folder into the settings; the set-up only fills the folders.
class PhotoReviewLibraryChangeScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Access is answered before a screen exists, so the screens find it granted when they are
        // made.
        PhotoLibraryAuthorization::storeAnswer(true);
        first = dir.filePath(QStringLiteral("first"));
        second = dir.filePath(QStringLiteral("second"));
        // Flat images: every one blurry, all alike. The second folder holds more of them.
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            PhotoLibraryFixture::writeImage(first + QLatin1Char('/') + QString::fromUtf8(name));
        // Five images against three in the first folder, so a total of 5 can only be a count of
        // this one.
        for (const char *name : {"m1.jpg", "m2.jpg", "m3.jpg", "m4.jpg", "m5.jpg"})
            PhotoLibraryFixture::writeImage(second + QLatin1Char('/') + QString::fromUtf8(name));
    }

    // Returns a screen that has finished restoring and counting. The wait uses EXPECT because a
    // gtest ASSERT cannot stand in a function that returns a value; after a timeout the screen is
    // still handed back.
    static std::unique_ptr<QWidget> shown(const ReviewScreenKind &kind)
    {
        std::unique_ptr<QWidget> screen = kind.make();
        screen->resize(820, 900);
        screen->show();
        PhotoReviewScanController &c = kind.controller(*screen);
        // The saved scan is restored once the library is counted (both folders hold images).
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isRestoringScan() && c.currentTotalCount() > 0; }, 10000));
        // Lets events already queued reach the widgets, so the checks that follow see the settled
        // screen.
        QCoreApplication::processEvents();
        return screen;
    }

    // The library moved with a picker's folder button, as a person does it.
    static void chooseLibraryFolder(const QString &folder)
    {
        PhotoPickerDialog picker(PhotoLibrary::folder(), 1,
            {QStringLiteral("Pick"), QStringLiteral("Add"), QStringLiteral("Cancel"), {}, {},
                QStringLiteral("Choose Folder"), QStringLiteral("Folder"), {}});
        picker.show();
        // The answer is queued before the click, so it is already waiting when the button asks for
        // a folder.
        FileDialogs::queueFolderAnswer(folder);
        auto *choose = picker.findChild<QAbstractButton *>(QStringLiteral("photo-picker-folder-choose"));
        ASSERT_NE(choose, nullptr);
        QTest::mouseClick(choose, Qt::LeftButton);
        // Compared with the cleaned path, so a difference in spelling alone cannot make the wait
        // time out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return PhotoLibrary::folder() == QDir::cleanPath(folder); }, 10000));
    }

    QTemporaryDir dir;
    QString first;
    QString second;
};

TEST_F(PhotoReviewLibraryChangeScreenTest, AScreenOverAnotherFolderShowsNothingOfTheOldScan)
{
    const ReviewScreenKind kinds[] = {
        {"blur", [] { return std::make_unique<BlurPhotoReviewView>(); },
            [](QWidget &w) -> PhotoReviewScanController & {
                // The cast holds because the same table entry makes the widget and reads it.
                return static_cast<BlurPhotoReviewView &>(w).controller();
            },
            [](QWidget &w) { return static_cast<BlurPhotoReviewView &>(w).controller().items().size(); },
            QStringLiteral("blur-review-empty")},
        {"similar", [] { return std::make_unique<SimilarPhotoReviewView>(); },
            [](QWidget &w) -> PhotoReviewScanController & {
                return static_cast<SimilarPhotoReviewView &>(w).controller();
            },
            [](QWidget &w) { return static_cast<SimilarPhotoReviewView &>(w).controller().items().size(); },
            QStringLiteral("similar-photo-empty")},
    };
    for (const ReviewScreenKind &kind : kinds) {
        // Set again for each kind, as the round before left the library on the second folder.
        Settings::standard().setValue(PhotoLibrary::folderSettingKey, first);
        {
            // The first folder analysed from the header's start button.
            std::unique_ptr<QWidget> screen = shown(kind);
            auto *start = screen->findChild<QAbstractButton *>(QStringLiteral("photo-analysis-primary"));
            ASSERT_NE(start, nullptr) << kind.name;
            QTest::mouseClick(start, Qt::LeftButton);
            PhotoReviewScanController &c = kind.controller(*screen);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !c.hasScanTask(); }, 20000)) << kind.name;
            // The scan task also being gone after a scan that stopped early, the progress has to
            // confirm that the whole folder was analysed.
            ASSERT_TRUE(c.scanProgress().isFullyAnalyzed()) << kind.name;
            // Without items here, the 0 expected after the move would prove nothing.
            ASSERT_GT(kind.items(*screen), 0u) << kind.name;
        }
        // The first screen was destroyed at the end of its block, so whatever the next one shows
        // of the old scan could only come from saved data.
        chooseLibraryFolder(second);

        // Back on the screen: not analysed yet, no old results, no verdict.
        std::unique_ptr<QWidget> screen = shown(kind);
        PhotoReviewScanController &c = kind.controller(*screen);
        EXPECT_EQ(kind.items(*screen), 0u) << kind.name;
        EXPECT_TRUE(c.selectedIDs().isEmpty()) << kind.name;
        // 5 is the second folder's count; 3 would mean the old total was still in use.
        EXPECT_EQ(c.currentTotalCount(), 5) << kind.name;
        auto *header = screen->findChild<PhotoLibraryScanControlHeader *>();
        ASSERT_NE(header, nullptr) << kind.name;
        EXPECT_EQ(header->shownState(), PhotoLibraryScanControlHeader::State::notStarted) << kind.name;
        // The empty message would be a verdict that nothing was found, which an unanalysed folder
        // has not earned. Visibility is asked relative to the screen, so the state of the window
        // itself plays no part.
        EXPECT_FALSE(screen->findChild<QWidget *>(kind.emptyName)->isVisibleTo(screen.get())) << kind.name;
    }
}

} // namespace
