// The deletion's confirmation box in front of the trash, answered by the test.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "PhotoLibraryFixture.h"
#include "core/localization/AppLocalization.h"
#include "features/organization/photolibrary/PhotoLibraryActions.h"
#include "features/organization/photolibraryviews/PhotoLibraryDeleteConfirmation.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"

// Runs one delete request three times against a temporary library and trash, with the box's answer
// queued in advance through MessageBoxes. The local run helper blocks until the callback arrives
// and returns its count and error. Cancel must leave the files alone and report a decline as an
// error, Yes must move both files to the trash, and a request that matches no file must finish
// with no box at all. Each phase builds on the state the previous one left.
TEST(PhotoLibraryDeleteConfirmation, AsksWithCountAndSizeThenTrashesOrDeclines)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/a.jpg"));
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/b.jpg"));
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    const QString trash = dir.filePath(QStringLiteral("Trash"));
    // The third id points outside the library root and matches no indexed file, so three ids are
    // requested but the box and the result both speak of 2.
    const QSet<QString> ids { QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("../x.jpg") };

    struct Result
    {
        bool done = false;
        // Starts at -1 so that a real answer of 0 deleted files can be told from no answer.
        int deleted = -1;
        std::exception_ptr error;
    };
    const auto run = [&](const QSet<QString> &which) {
        Result result;
        PhotoLibraryDeleteConfirmation::confirmAndDelete(nullptr, which, index, trash, [&](int deleted, std::exception_ptr error) {
            result = { true, deleted, error };
        });
        // Keeps the event loop turning, so the callback may come during the call or later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.done; }));
        return result;
    };

    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    const Result declined = run(ids);
    ASSERT_TRUE(declined.error);
    EXPECT_THROW(std::rethrow_exception(declined.error), PhotoLibraryDeleteDeclined);
    const auto boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 1);
    // Planned while both files are still in place, so the size equals the one the box had to show.
    const qint64 bytes = PhotoLibraryActions::plan(ids, index).bytes;
    EXPECT_EQ(boxes[0].text, AppLocalization::format(QStringLiteral("photo.delete-confirm.format"),
                                 { 2, ByteCountFormatter::string(bytes, AppLocalization::selectedLocale()) }));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/a.jpg")));

    MessageBoxes::queueAnswer(QMessageBox::Yes);
    const Result confirmed = run(ids);
    EXPECT_FALSE(confirmed.error);
    EXPECT_EQ(confirmed.deleted, 2);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a.jpg")));
    EXPECT_EQ(QDir(trash + QStringLiteral("/info")).entryList(QDir::Files).size(), 2);
    // Empties the list of answered boxes; otherwise the check after the third run would still find
    // this one.
    MessageBoxes::takeAnsweredBoxes();

    const Result none = run({ QStringLiteral("gone.jpg") });
    EXPECT_EQ(none.deleted, 0);
    EXPECT_TRUE(MessageBoxes::takeAnsweredBoxes().isEmpty());
    EXPECT_EQ(MessageBoxes::queuedAnswerCount(), 0);
}
