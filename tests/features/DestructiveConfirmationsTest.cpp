// The confirmations of destructive steps, each opened for real from its screen: Return and
// Escape both leave everything in place, and the destructive button is drawn as one.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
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
#include "shared/photolibrary/PhotoLibraryFixture.h"
#include "shared/photolibraryviews/PhotoLibraryDeleteConfirmation.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/BurstPhotoReviewView.h"
#include "shared/photoreview/FakeReviewLibrary.h"
#include "features/organization/photoreview/SimilarPhotoReviewView.h"
#include "features/recent/RecentItemsView.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/settings/Settings.h"
#include "platform/threading/Clock.h"
#include "support/MemoryHealthStore.h"
#include "support/ScreenFixture.h"

namespace {

// The message box shown now, if any.
QMessageBox *destructiveConfirmationShown()
{
    // Walks every top-level window because a message box is a window of its own, whichever screen
    // opened it. The visibility test skips boxes that were dismissed but still exist; without it
    // the check after each key press could find a box that is already closed.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// Runs what is pending in the event queue. Handling one event can post another, such as a show
// followed by a layout and a paint, so a single pass may leave work behind. It does not wait for
// work that takes time; the similar-photo review below uses QTest::qWaitFor for that.
void destructiveConfirmationSettle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// One destructive confirmation: `open` shows it from its screen, `intact` says whether nothing
// was destroyed yet.
struct DestructiveCase
{
    // Printed with a failed check, since all cases run inside one test and the line alone would
    // not tell them apart.
    const char *name;
    // Called once per key, so it must work repeatedly on the same data, and it must return while
    // the box is still up: the test presses the key only afterwards.
    std::function<void()> open;
    // Reads the live state on each call, so it can be asked again after every key.
    std::function<bool()> intact;
};

class DestructiveConfirmationsTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, which puts all of its
        // files under this folder.
        ASSERT_TRUE(m_folder.isValid());
        // Has to come before the test builds its HealthLogModel, which is handed this same
        // settings object.
        Settings::standard().setValue(HealthLogModel::syncSettingKey, false);
    }

    // A plain pointer to the store that healthKit owns: the unique_ptr below takes it over, so it
    // must not be deleted here. It also has to stay declared above healthKit, because members are
    // initialised in declaration order and healthKit's initialiser reads it.
    MemoryHealthStore *memory = new MemoryHealthStore;
    HealthKitService healthKit {std::unique_ptr<SystemHealthStore>(memory)};
};

// Builds every screen first, each with something to delete, then runs all confirmations through
// one loop at the end. The screens are locals that stay alive until then, because the cases refer
// to them.
TEST_F(DestructiveConfirmationsTest, ReturnAndEscapeDestroyNothing)
{
    using namespace HealthTestSupport;
    // The health log, which has no trash: two readings.
    HealthStore store(m_folder.filePath(QStringLiteral("health")));
    ASSERT_TRUE(store.add(entry(pressure(120, 80), utc("2024-05-01T08:00:00Z"))));
    ASSERT_TRUE(store.add(entry(pressure(125, 82), utc("2024-05-02T08:00:00Z"))));
    // The model is given pointers to the store, so the store is declared first: locals are
    // destroyed in reverse order, the cards before the model and the model before the store.
    HealthLogModel model(HealthLogModel::Environment {&store, &healthKit, &Settings::standard(), &Clock::system()});
    HealthDataCard dataCard(model);
    dataCard.show();
    HealthTimelineCard timelineCard(model);
    timelineCard.show();

    // The burst review over a saved scan with one photo picked.
    const BlurPhotoReviewEnvironment environment {m_folder.filePath(QStringLiteral("library")),
        m_folder.filePath(QStringLiteral("index.sqlite")), m_folder.filePath(QStringLiteral("scans")),
        m_folder.filePath(QStringLiteral("Trash"))};
    std::vector<PhotoQualityCandidate> members(2);
    members[0].assetID = QStringLiteral("a1");
    members[1].assetID = QStringLiteral("a2");
    {
        // The scan is written before the view is built on the same folder, and the progress and
        // the result are saved under the same task.
        PhotoLibraryScanProgressStore scans(environment.storeFolder);
        scans.save(startedProgress(2, 2), PhotoLibraryScanTask::nativeBurstPhotos);
        scans.saveResult(std::vector<BurstPhotoGroup> {BurstPhotoGroup::make(
                             members, QStringLiteral("a2"), BurstPhotoGroupSource::nativeBurst)},
            PhotoLibraryScanTask::nativeBurstPhotos);
    }
    // Shared with the fake library, which moves into the controller. Keeping this pointer lets the
    // test read deleteRequests later.
    auto reviewState = std::make_shared<FakeReviewState>();
    reviewState->images = 2;
    BurstPhotoReviewView burst(environment,
        std::make_unique<BurstReviewController>(
            BurstReviewPolicy {}, std::make_unique<FakeReviewLibrary>(reviewState), environment.storeFolder));
    burst.show();
    settle();
    // Picks a1, the member that was not named when the group was made.
    burst.controller().toggle(QStringLiteral("a1"));

    // The blur review over a saved scan of two blurry photos, both picked.
    const BlurPhotoReviewEnvironment blurEnvironment {m_folder.filePath(QStringLiteral("blur-library")),
        m_folder.filePath(QStringLiteral("blur-index.sqlite")), m_folder.filePath(QStringLiteral("blur-scans")),
        m_folder.filePath(QStringLiteral("Trash"))};
    auto blurState = std::make_shared<FakeReviewState>();
    {
        std::vector<PhotoQualityCandidate> blurry(2);
        for (int i = 0; i < 2; ++i) {
            // Gives p0.jpg and p1.jpg; the same ids go into the fake library's present set, so
            // scan and library agree.
            blurry[std::size_t(i)].assetID = QStringLiteral("p%1.jpg").arg(i);
            blurry[std::size_t(i)].score.sharpness = 0.0001;
            blurState->present.insert(blurry[std::size_t(i)].assetID);
        }
        PhotoLibraryScanProgressStore scans(blurEnvironment.storeFolder);
        scans.save(startedProgress(2, 2), PhotoLibraryScanTask::blurryPhotos);
        scans.saveResult(blurry, PhotoLibraryScanTask::blurryPhotos);
    }
    blurState->images = 2;
    BlurPhotoReviewView blur(blurEnvironment,
        std::make_unique<BlurReviewController>(
            BlurReviewPolicy {}, std::make_unique<FakeReviewLibrary>(blurState), blurEnvironment.storeFolder));
    blur.show();
    settle();
    blur.controller().selectAll();

    // The similar-photo review over a saved scan of two look-alikes, one picked.
    const BlurPhotoReviewEnvironment similarEnvironment {m_folder.filePath(QStringLiteral("similar-library")),
        m_folder.filePath(QStringLiteral("similar-index.sqlite")), m_folder.filePath(QStringLiteral("similar-scans")),
        m_folder.filePath(QStringLiteral("Trash"))};
    auto similarState = std::make_shared<FakeReviewState>();
    {
        std::vector<PhotoLibraryCandidate> alike(2);
        for (int i = 0; i < 2; ++i) {
            alike[std::size_t(i)].id = QStringLiteral("s%1.jpg").arg(i);
            // Both photos get an equal fingerprint, which makes them look-alikes.
            alike[std::size_t(i)].fingerprint = std::vector<std::uint8_t>(8, 0);
            similarState->present.insert(alike[std::size_t(i)].id);
            similarState->sizes.insert(alike[std::size_t(i)].id, 1000);
        }
        similarState->images = 2;
        PhotoLibraryScanProgressStore scans(similarEnvironment.storeFolder);
        scans.save(startedProgress(2, 2), PhotoLibraryScanTask::similarPhotos);
        scans.saveResult(alike, PhotoLibraryScanTask::similarPhotos);
    }
    SimilarPhotoReviewView similar(similarEnvironment,
        std::make_unique<SimilarReviewController>(
            SimilarReviewPolicy {}, std::make_unique<FakeReviewLibrary>(similarState), similarEnvironment.storeFolder));
    similar.show();
    // Restoring the scan goes on after the view is shown, so this waits up to ten seconds for it
    // to end. The items checked and picked below come from that scan.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !similar.controller().isRestoringScan(); }, 10000));
    settle();
    // Two look-alikes form one group, hence one item rather than two.
    ASSERT_EQ(similar.controller().items().size(), 1u);
    similar.controller().toggle(QStringLiteral("s0.jpg"));

    // A folder library of two photos and its trash.
    const QString photos = m_folder.filePath(QStringLiteral("photos"));
    PhotoLibraryFixture::writeImage(photos + QStringLiteral("/a.jpg"));
    PhotoLibraryFixture::writeImage(photos + QStringLiteral("/b.jpg"));
    PhotoLibraryIndex index(photos, m_folder.filePath(QStringLiteral("photos.sqlite")));
    index.refresh();
    QObject context;

    // Recent files: one recorded output, picked. The disk tools and the health check ask through
    // the same prompt.
    const QString output = m_folder.filePath(QStringLiteral("output.zip"));
    {
        // The block closes the file on leaving, so its ten bytes are written out before the
        // history records it.
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(10, 'x'));
    }
    m_history->record({output}, QStringLiteral("zip-tool"), QDateTime::currentDateTimeUtc(), false);
    RecentItemsView recent(*m_history, [](const QString &, QWidget *parent) { return new QWidget(parent); });
    recent.show();
    destructiveConfirmationSettle();
    recent.state().setSelecting(true);
    for (const ProcessedItem &item : recent.state().availableItems())
        recent.state().toggleSelection(item);
    destructiveConfirmationSettle();
    // Found by object name; stopping on null keeps the case below from clicking a missing button.
    auto *deleteRecent = recent.findChild<QPushButton *>(QStringLiteral("recent-batch-delete"));
    ASSERT_NE(deleteRecent, nullptr);

    // The lambdas capture locals by reference, so the array must not outlive this function.
    const DestructiveCase cases[] = {
        {"health log: delete all", [&] { dataCard.askToClear(); }, [&] { return store.entries().size() == 2; }},
        {"health log: delete a reading", [&] { timelineCard.askToDelete(store.entries().first()); },
            [&] { return store.entries().size() == 2; }},
        {"burst review: delete the picked photos", [&] { burst.requestDeleteAll(); },
            [&] { return reviewState->deleteRequests.empty(); }},
        {"blur review: delete the picked photos", [&] { blur.requestDelete(); },
            [&] { return blurState->deleteRequests.empty(); }},
        {"similar-photo review: delete the picked photos", [&] { similar.requestDeleteAll(); },
            [&] { return similarState->deleteRequests.empty(); }},
        {"photo library: move to the trash",
            [&] {
                // Borrows the health card as the widget to ask from, since no photo library screen
                // is built here.
                PhotoLibraryDeleteConfirmation::confirmAndDelete(&dataCard,
                    {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, index,
                    m_folder.filePath(QStringLiteral("Trash2")), &context,
                    [](const PhotoLibraryDeleteResult &, std::exception_ptr) {});
            },
            [&] { return QFileInfo::exists(photos + QStringLiteral("/a.jpg")); }},
        {"recent files: delete the picked files", [&] { deleteRecent->click(); },
            [&] { return QFileInfo::exists(output) && m_history->items().size() == 1; }},
    };
    for (const DestructiveCase &c : cases) {
        // Seven cases with two keys each make fourteen openings. The Escape round reuses the data
        // that the Return round had to leave alone.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            c.open();
            destructiveConfirmationSettle();
            QMessageBox *box = destructiveConfirmationShown();
            ASSERT_NE(box, nullptr) << c.name;
            auto *destroy = box->findChild<QPushButton *>(QStringLiteral("destructive"));
            EXPECT_NE(destroy, nullptr) << c.name;
            EXPECT_EQ(box->buttonRole(destroy), QMessageBox::DestructiveRole) << c.name;
            // The key goes to the box, not to a button, so Return acts through the dialog's
            // default button and Escape through its escape button.
            QTest::keyClick(box, key);
            destructiveConfirmationSettle();
            // The key is printed as Qt's number: 16777220 for Return, 16777216 for Escape.
            EXPECT_EQ(destructiveConfirmationShown(), nullptr) << c.name << " stays open after " << int(key);
            // Fatal, unlike the checks above: once something is destroyed, later rounds would have
            // nothing left to open, for instance no first reading to ask about.
            ASSERT_TRUE(c.intact()) << c.name << " destroyed by " << (key == Qt::Key_Return ? "Return" : "Escape");
        }
    }
}

} // namespace
