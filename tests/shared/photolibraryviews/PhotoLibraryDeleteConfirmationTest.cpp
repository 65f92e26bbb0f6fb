// The deletion's confirmation box in front of the trash, answered by the test.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "core/localization/AppLocalization.h"
#include "shared/photolibrary/PhotoLibraryActions.h"
#include "shared/photolibraryviews/PhotoLibraryDeleteConfirmation.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "support/TestEnvironment.h"

namespace {

// A library of a.jpg and b.jpg, its index and a trash, in a folder of the test's own.
struct TwoPhotoLibrary
{
    // Members are initialized in this order, and both paths below are made from this folder, so it
    // has to come first. It is also destroyed last, after the index.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("library"));
    QString trash = dir.filePath(QStringLiteral("Trash"));
    std::unique_ptr<PhotoLibraryIndex> index;

    // Writes the photos before the refresh so that the index knows both by the time a test starts.
    TwoPhotoLibrary()
    {
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/a.jpg"));
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/b.jpg"));
        index = std::make_unique<PhotoLibraryIndex>(root, dir.filePath(QStringLiteral("index.sqlite")));
        index->refresh();
    }
};

} // namespace

// Runs three deletions over one library, and their order matters: the declined one must leave the
// files for the confirmed one, and the last asks for something that was never there.
TEST(PhotoLibraryDeleteConfirmation, AsksWithCountAndSizeThenTrashesOrDeclines)
{
    TwoPhotoLibrary library;
    const QString &root = library.root;
    const QString &trash = library.trash;
    PhotoLibraryIndex &index = *library.index;
    // The third name is no item of the library. The box is expected to count 2 and the result to
    // report 2, so it is dropped before the question is asked.
    const QSet<QString> ids {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("../x.jpg")};
    QObject context;

    struct Result
    {
        bool done = false;
        // Starts at -1 so that a reported 0 can be told from no answer at all.
        int deleted = -1;
        std::exception_ptr error;
    };
    // Turns the asynchronous call into a plain one: it runs the event loop until the callback has
    // filled in the result, then returns a copy.
    const auto run = [&](const QSet<QString> &which) {
        Result result;
        PhotoLibraryDeleteConfirmation::confirmAndDelete(nullptr, which, index, trash, &context,
            [&](const PhotoLibraryDeleteResult &trashed, std::exception_ptr error) {
                result = {true, trashed.deleted, error};
            });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.done; }, TestEnvironment::eventWaitMs));
        return result;
    };

    // The answer has to be queued before the call, since the box takes it when it opens.
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    const Result declined = run(ids);
    ASSERT_TRUE(declined.error);
    // Declining arrives as an exception pointer in the callback, and rethrowing it is the way to
    // check its type.
    EXPECT_THROW(std::rethrow_exception(declined.error), PhotoLibraryDeleteDeclined);
    const auto boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 1);
    // Computed while the photos are still in place, because the confirmed run below takes them
    // away.
    const qint64 bytes = PhotoLibraryActions::plan(ids, index).bytes;
    EXPECT_EQ(boxes[0].text,
        AppLocalization::format(QStringLiteral("photo.delete-confirm.format"),
            {2, ByteCountFormatter::string(bytes, AppLocalization::selectedLocale())}));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/a.jpg")));

    MessageBoxes::queueAnswer(QMessageBox::Yes);
    const Result confirmed = run(ids);
    EXPECT_FALSE(confirmed.error);
    EXPECT_EQ(confirmed.deleted, 2);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a.jpg")));
    // The trash keeps one info file for each trashed item.
    EXPECT_EQ(QDir(trash + QStringLiteral("/info")).entryList(QDir::Files).size(), 2);
    // Clears the record of boxes so that the last check sees only those of the next run.
    MessageBoxes::takeAnsweredBoxes();

    // With nothing to delete the callback still comes, with 0 and without a box. No answer is
    // queued for it for that reason.
    const Result none = run({QStringLiteral("gone.jpg")});
    EXPECT_EQ(none.deleted, 0);
    EXPECT_TRUE(MessageBoxes::takeAnsweredBoxes().isEmpty());
    EXPECT_EQ(MessageBoxes::queuedAnswerCount(), 0);
}

TEST(PhotoLibraryDeleteConfirmation, TrashesOffTheGuiThreadAndAnswersOnlyAReceiverThatStillExists)
{
    TwoPhotoLibrary library;
    const QString &root = library.root;
    const QString &trash = library.trash;
    PhotoLibraryIndex &index = *library.index;

    // The pool's one thread is held, so the trashing waits for the test's word.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore hold;
    // Two signals in opposite directions: this one tells the test that the worker occupies the
    // thread, the other lets the worker go.
    QSemaphore holding;
    pool.start([&] {
        holding.release();
        hold.acquire();
    });
    // Without this wait the trashing could be queued while the thread is still free.
    holding.acquire();

    for (const bool keepReceiver : {true, false}) {
        SCOPED_TRACE(keepReceiver ? "receiver kept" : "receiver gone");
        const QString name = keepReceiver ? QStringLiteral("a.jpg") : QStringLiteral("b.jpg");
        // Held by pointer so that the second round can destroy the receiver between the
        // confirmation and the trashing.
        auto context = std::make_unique<QObject>();
        bool done = false;
        int deleted = -1;
        Qt::HANDLE answeredOn = nullptr;
        MessageBoxes::queueAnswer(QMessageBox::Yes);
        PhotoLibraryDeleteConfirmation::confirmAndDelete(
            nullptr, {name}, index, trash, context.get(),
            [&](const PhotoLibraryDeleteResult &trashed, std::exception_ptr) {
                done = true;
                deleted = trashed.deleted;
                answeredOn = QThread::currentThreadId();
            },
            &pool);
        // The answer is in: on the GUI thread nothing has moved yet.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(MessageBoxes::takeAnsweredBoxes().size(), 1);
        EXPECT_FALSE(done);
        // The file being in place here shows that the move is left to the pool and not done in the
        // call itself.
        EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + name));

        if (!keepReceiver)
            context.reset();
        hold.release();
        if (keepReceiver) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
            EXPECT_EQ(deleted, 1);
            // The work ran on the pool's thread, but its answer has to come back on the thread
            // running the test.
            EXPECT_EQ(answeredOn, QThread::currentThreadId());
            // Hold the pool again for the next round.
            pool.start([&] {
                holding.release();
                hold.acquire();
            });
            holding.acquire();
        } else {
            // No callback will come to wait for, so the round waits for the pool and then delivers
            // all posted events. Only after that does an unset flag mean that the answer was
            // dropped.
            ASSERT_TRUE(pool.waitForDone(30000));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            EXPECT_FALSE(done);
        }
        // Holds in both rounds: losing the receiver drops the answer, not the deletion that was
        // already confirmed.
        EXPECT_FALSE(QFileInfo::exists(root + QLatin1Char('/') + name));
    }
}
