// The confirmations of destructive steps, each opened for real from its screen: Return and
// Escape both leave everything in place, and the destructive button is drawn as one.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "core/services/health/HealthTestSupport.h"
#include "features/health/HealthDataCard.h"
#include "features/health/HealthLogModel.h"
#include "features/health/HealthTimelineCard.h"
#include "features/organization/photolibrary/PhotoLibraryFixture.h"
#include "features/organization/photolibraryviews/PhotoLibraryDeleteConfirmation.h"
#include "features/organization/photoreview/BurstPhotoReviewView.h"
#include "features/organization/photoreview/FakeReviewLibrary.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "support/MemoryHealthStore.h"

namespace {

// The message box shown now, if any.
QMessageBox *destructiveConfirmationShown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    return nullptr;
}

void destructiveConfirmationSettle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// One destructive confirmation: `open` shows it from its screen, `intact` says whether nothing
// was destroyed yet.
struct DestructiveCase
{
    const char *name;
    std::function<void()> open;
    std::function<bool()> intact;
};

class DestructiveConfirmationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Settings::standard().setValue(HealthLogModel::syncSettingKey, false);
    }

    QTemporaryDir dir;
    MemoryHealthStore *memory = new MemoryHealthStore;
    HealthKitService healthKit {std::unique_ptr<SystemHealthStore>(memory)};
};

TEST_F(DestructiveConfirmationsTest, ReturnAndEscapeDestroyNothing)
{
    using namespace HealthTestSupport;
    // The health log, which has no trash: two readings.
    HealthStore store(dir.filePath(QStringLiteral("health")));
    ASSERT_TRUE(store.add(entry(pressure(120, 80), utc("2024-05-01T08:00:00Z"))));
    ASSERT_TRUE(store.add(entry(pressure(125, 82), utc("2024-05-02T08:00:00Z"))));
    HealthLogModel model(HealthLogModel::Environment {
        &store, &healthKit, &Settings::standard(), [] { return QDateTime::currentDateTime(); }});
    HealthDataCard dataCard(model);
    dataCard.show();
    HealthTimelineCard timelineCard(model);
    timelineCard.show();

    // The burst review over a saved scan with one photo picked.
    const BlurPhotoReviewEnvironment environment {dir.filePath(QStringLiteral("library")),
        dir.filePath(QStringLiteral("index.sqlite")), dir.filePath(QStringLiteral("scans")),
        dir.filePath(QStringLiteral("Trash"))};
    std::vector<PhotoQualityCandidate> members(2);
    members[0].assetID = QStringLiteral("a1");
    members[1].assetID = QStringLiteral("a2");
    {
        PhotoLibraryScanProgressStore scans(environment.storeFolder);
        scans.save(startedProgress(2, 2), PhotoLibraryScanTask::nativeBurstPhotos);
        scans.saveResult(std::vector<BurstPhotoGroup> {BurstPhotoGroup::make(
                             members, QStringLiteral("a2"), BurstPhotoGroupSource::nativeBurst)},
            PhotoLibraryScanTask::nativeBurstPhotos);
    }
    auto reviewState = std::make_shared<FakeReviewState>();
    reviewState->images = 2;
    BurstPhotoReviewView burst(environment,
        std::make_unique<BurstReviewController>(
            BurstReviewPolicy {}, std::make_unique<FakeReviewLibrary>(reviewState), environment.storeFolder));
    burst.show();
    settle();
    burst.controller().toggle(QStringLiteral("a1"));

    // A folder library of two photos and its trash.
    const QString photos = dir.filePath(QStringLiteral("photos"));
    PhotoLibraryFixture::writeImage(photos + QStringLiteral("/a.jpg"));
    PhotoLibraryFixture::writeImage(photos + QStringLiteral("/b.jpg"));
    PhotoLibraryIndex index(photos, dir.filePath(QStringLiteral("photos.sqlite")));
    index.refresh();
    QObject context;

    // The removals of the disk tools, the recent files and the health check ask through the
    // prompt.
    int promptConfirmed = 0;

    const DestructiveCase cases[] = {
        {"health log: delete all", [&] { dataCard.askToClear(); }, [&] { return store.entries().size() == 2; }},
        {"health log: delete a reading", [&] { timelineCard.askToDelete(store.entries().first()); },
            [&] { return store.entries().size() == 2; }},
        {"burst review: delete the picked photos", [&] { burst.requestDeleteAll(); },
            [&] { return reviewState->deleteRequests.empty(); }},
        {"photo library: move to the trash",
            [&] {
                PhotoLibraryDeleteConfirmation::confirmAndDelete(&dataCard,
                    {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, index, dir.filePath(QStringLiteral("Trash2")),
                    &context, [](const PhotoLibraryDeleteResult &, std::exception_ptr) {});
            },
            [&] { return QFileInfo::exists(photos + QStringLiteral("/a.jpg")); }},
        {"disk tools, recent files and health check: remove",
            [&] {
                PromptDialogs::confirm(&dataCard,
                    {QStringLiteral("Remove?"), QStringLiteral("Gone for good."), QStringLiteral("Remove"),
                        QStringLiteral("Cancel")},
                    [&](bool confirmed) { promptConfirmed += confirmed ? 1 : 0; });
            },
            [&] { return promptConfirmed == 0; }},
    };
    for (const DestructiveCase &c : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            c.open();
            destructiveConfirmationSettle();
            QMessageBox *box = destructiveConfirmationShown();
            ASSERT_NE(box, nullptr) << c.name;
            auto *destroy = box->findChild<QPushButton *>(QStringLiteral("destructive"));
            EXPECT_NE(destroy, nullptr) << c.name;
            EXPECT_EQ(box->buttonRole(destroy), QMessageBox::DestructiveRole) << c.name;
            QTest::keyClick(box, key);
            destructiveConfirmationSettle();
            EXPECT_EQ(destructiveConfirmationShown(), nullptr) << c.name << " stays open after " << int(key);
            ASSERT_TRUE(c.intact()) << c.name << " destroyed by " << (key == Qt::Key_Return ? "Return" : "Escape");
        }
    }
}

} // namespace
