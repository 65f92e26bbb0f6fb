/*
 * Drives an image import card through its two ways in: paths given to it directly, which replace
 * the current images, and files handed over by an inbox, which are appended. Staging runs in the
 * background, so a test starts it, waits until the card is idle and then looks at the sessions
 * reported, the feedback text and the temporary root. The fixture owns the inbox, the folders and
 * the list of reported sessions, and the cards made by its helper write into that list. The budget
 * arithmetic is checked apart, without a card.
 */
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <limits>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/AppTheme.h"
#include "shared/components/MacImageImportCard.h"
#include "support/TestEnvironment.h"

namespace {

class ImportCard : public ::testing::Test
{
protected:
    // The pictures and the staging root lie in separate folders, so that an empty root proves that
    // no session folder is left.
    QTemporaryDir sources;
    QTemporaryDir root;
    MacFileImportInbox inbox;
    // Each report of the card is kept with its append flag: false for a replacement, true for an
    // addition. Holding the shared pointer keeps the session alive while a test reads its URLs.
    QList<std::pair<std::shared_ptr<DesktopImageImportSession>, bool>> imported;

    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }

    // Writes small PNG files named img-0.png, img-1.png and so on. A second call in the same test
    // writes over the same names. The hue moves by 30 degrees, so the colours repeat after twelve
    // pictures.
    QStringList images(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = sources.filePath(QStringLiteral("img-%1.png").arg(i));
            QImage image(16, 12, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 30 % 360, 200, 200));
            EXPECT_TRUE(image.save(path));
            paths << path;
        }
        return paths;
    }

    // The card points to the fixture's inbox and its callback captures the fixture, so it must not
    // outlive the test body. The key given here is the one a hand-over has to be enqueued under to
    // reach it.
    std::unique_ptr<MacImageImportCard> card(int maximum)
    {
        auto c = std::make_unique<MacImageImportCard>(QStringLiteral("image-compress"), maximum, nullptr, &inbox);
        c->setTemporaryRoot(root.path());
        c->setOnImport([this](std::shared_ptr<DesktopImageImportSession> session, bool append) {
            imported.append({std::move(session), append});
        });
        return c;
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with its
    // own checks.
    static void waitIdle(MacImageImportCard &c)
    {
        ASSERT_TRUE(QTest::qWaitFor([&c] { return !c.isImporting(); }, 30'000));
    }
};

} // namespace

TEST(ImportCardBudgets, APickReplacesAndAHandOverAppends)
{
    struct Case
    {
        int maximum;
        int existingCount;
        qint64 existingBytes;
        bool append;
        qint64 count;
        qint64 bytes;
    };
    // Replacing ignores what is there and gets the full 200 images and 1,000,000,000 bytes.
    // Appending gets the rest: 200 - 50 = 150 images and 1,000,000,000 - 300,000,000 = 700,000,000
    // bytes. Where more is there than allowed, as with 250 images or 1,500,000,000 bytes, the rest
    // is 0 and never negative.
    const Case cases[] = {
        {200, 50, 300'000'000, false, 200, 1'000'000'000},
        {200, 50, 300'000'000, true, 150, 700'000'000},
        {200, 250, 0, true, 0, 1'000'000'000},
        {200, 0, 1'000'000'000, true, 200, 0},
        {200, 0, 1'500'000'000, true, 200, 0},
    };
    for (const Case &c : cases) {
        const auto limits = MacImageImportCard::limits(c.maximum, c.existingCount, c.existingBytes, c.append);
        EXPECT_EQ(limits.maxImageCount, c.count);
        EXPECT_EQ(limits.maxTotalBytes, c.bytes);
        EXPECT_EQ(limits.maxInspectedItems, 10'000);
        EXPECT_EQ(limits.maxFileBytes, 100'000'000);
        EXPECT_EQ(limits.maxPixelCount, 100'000'000);
    }
    // A screen without limits of its own: nothing but the walk through folders is bounded.
    for (const bool append : {false, true}) {
        const auto limits = MacImageImportCard::limits(200, 250, 1'500'000'000, append, true);
        const qint64 none = std::numeric_limits<qint64>::max();
        EXPECT_EQ(limits.maxImageCount, none);
        EXPECT_EQ(limits.maxTotalBytes, none);
        EXPECT_EQ(limits.maxFileBytes, none);
        EXPECT_EQ(limits.maxPixelCount, none);
        EXPECT_EQ(limits.maxInspectedItems, 10'000);
    }
}

TEST_F(ImportCard, PickedImagesAreStagedAndReportedAsAReplacementNamingWhatWasNotTaken)
{
    auto c = card(200);
    c->show();
    QStringList paths = images(3);
    paths << sources.filePath(QStringLiteral("notes.txt"));
    // Opening it for writing is enough to create the file, which stays empty and is no image.
    QFile(paths.last()).open(QIODevice::WriteOnly);
    c->importPaths(paths);
    EXPECT_TRUE(c->isImporting());
    waitIdle(*c);
    ASSERT_EQ(imported.size(), 1);
    EXPECT_FALSE(imported.first().second);
    EXPECT_EQ(imported.first().first->urls().size(), 3);
    const QString notTaken = AppLocalization::format(QStringLiteral("mac.import.not-taken.item.format"),
        {QStringLiteral("notes.txt"), AppLocalization::string(QStringLiteral("mac.import.reason.not-image"))});
    // One feedback line joins two parts: the count, whose plural form follows the 3 images taken,
    // and the names left out with their reason. A file that is merely no image does not count as
    // an import error.
    EXPECT_EQ(c->feedback(),
        AppLocalization::plural(QStringLiteral("mac.import.feedback"), 3, {3, 1, 0}) + QLatin1Char(' ')
            + AppLocalization::format(QStringLiteral("mac.import.not-taken.format"), {notTaken}));
    EXPECT_FALSE(c->hasImportErrors());
    EXPECT_TRUE(DesktopActivityRegistry::shared().isEmpty());
}

TEST_F(ImportCard, AStagingFailureShowsTheLocalizedMessageWithTheFolderName)
{
    auto c = card(200);
    // An ordinary file stands where the staging root should be, so no session folder can be made
    // below it. This fails for root as well, unlike a folder without write permission.
    const QString blocked = sources.filePath(QStringLiteral("not-a-folder"));
    QFile(blocked).open(QIODevice::WriteOnly);
    c->setTemporaryRoot(blocked);
    c->show();
    c->importPaths(images(1));
    waitIdle(*c);
    EXPECT_TRUE(imported.isEmpty());
    EXPECT_TRUE(c->hasImportErrors());
    EXPECT_EQ(c->feedback(),
        AppLocalization::format(QStringLiteral("mac.import.failed.format"), {QStringLiteral("not-a-folder")}));
}

TEST_F(ImportCard, ADragOverTheCardDrawsItsOutline)
{
    auto c = card(200);
    c->resize(500, 260);
    c->show();
    // Samples one pixel in from the left edge and a third of the way down, away from the corners.
    // Each call grabs the card anew.
    const auto edge = [&] {
        const QImage shown = c->grab().toImage();
        return shown.pixelColor(1, shown.height() / 3);
    };
    // Every channel may be off by up to 29, which leaves room for an outline blended with its
    // background.
    const auto teal = [](const QColor &colour) {
        return std::abs(colour.red() - AppTheme::teal().red()) < 30
            && std::abs(colour.green() - AppTheme::teal().green()) < 30
            && std::abs(colour.blue() - AppTheme::teal().blue()) < 30;
    };
    EXPECT_FALSE(teal(edge()));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(images(1).constFirst())});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event's accepted state and the new outline can be checked
    // without waiting.
    QApplication::sendEvent(c.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(teal(edge())) << edge().name().toStdString();

    QDragLeaveEvent leave;
    QApplication::sendEvent(c.get(), &leave);
    EXPECT_FALSE(teal(edge()));
}

TEST_F(ImportCard, AHandOverBeyondTheBudgetStagesNothing)
{
    auto c = card(200);
    // 250 images against a maximum of 200 leave a budget of 0 for anything appended.
    c->setExisting(250, 0);
    c->show();
    // The spy is set up before the files are enqueued, so that the signal cannot be missed.
    QSignalSpy changed(&inbox, &MacFileImportInbox::changed);
    inbox.enqueue(images(2), QStringLiteral("image-compress"));
    ASSERT_TRUE(changed.wait(TestEnvironment::eventWaitMs));
    EXPECT_TRUE(c->isImporting()) << "the card takes the hand-over as soon as it is ready";
    waitIdle(*c);
    EXPECT_TRUE(imported.isEmpty());
    EXPECT_TRUE(c->hasImportErrors());
    EXPECT_TRUE(c->feedback()->contains(AppLocalization::string(QStringLiteral("mac.import.limit"))));
    // Both files are named as left over the limit.
    const QString overLimit = AppLocalization::string(QStringLiteral("mac.import.reason.limit"));
    for (const char *name : {"img-0.png", "img-1.png"})
        EXPECT_TRUE(c->feedback()->contains(AppLocalization::format(
            QStringLiteral("mac.import.not-taken.item.format"), {QString::fromUtf8(name), overLimit})))
            << c->feedback()->toStdString();
    EXPECT_TRUE(QDir(root.path()).isEmpty()) << "an empty session leaves no folder";
}

TEST_F(ImportCard, AHandOverWaitsWhileDisabledAndIsAppended)
{
    auto c = card(200);
    c->setDisabledByScreen(true);
    c->show();
    QSignalSpy changed(&inbox, &MacFileImportInbox::changed);
    inbox.enqueue(images(2), QStringLiteral("image-compress"));
    ASSERT_TRUE(changed.wait(TestEnvironment::eventWaitMs));
    EXPECT_FALSE(c->isImporting());
    EXPECT_TRUE(inbox.isReady(QStringLiteral("image-compress")));
    // Nothing new is enqueued here: enabling the card must itself make it look into the inbox,
    // where the hand-over has stayed ready.
    c->setDisabledByScreen(false);
    waitIdle(*c);
    ASSERT_EQ(imported.size(), 1);
    EXPECT_TRUE(imported.first().second);
}

TEST_F(ImportCard, HidingMidRunCancelsAndLeavesNothing)
{
    auto c = card(200);
    c->show();
    // The pool's threads are held until the card is hidden, so the staging is still queued
    // then however the threads are scheduled, and meets the cancellation when it starts.
    QThreadPool &pool = BackgroundCall::sharedPool();
    const int threads = pool.maxThreadCount();
    QSemaphore holding, released;
    for (int i = 0; i < threads; ++i)
        pool.start([&holding, &released] {
            holding.release();
            released.acquire();
        });
    // Returns only when each task has started and so occupies its thread; until then a free thread
    // could take up the staging before the card is hidden.
    holding.acquire(threads);
    c->importPaths(images(40));
    c->hide();
    released.release(threads);
    waitIdle(*c);
    EXPECT_TRUE(imported.isEmpty());
    EXPECT_EQ(c->feedback(), AppLocalization::string(QStringLiteral("mac.import.cancelled")));
    // Polled, because the folder may still be there for a moment when the card already reports
    // itself idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(root.path()).isEmpty(); }, 10'000))
        << "the session folder is removed";
    EXPECT_TRUE(DesktopActivityRegistry::shared().isEmpty());
}
