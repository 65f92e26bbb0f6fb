// The delete action and its targets, on a folder library and a trash made by the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include "PhotoLibraryFixture.h"
#include "shared/photolibrary/PhotoLibraryActions.h"
#include "platform/files/FileOperationError.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "support/SecondFileSystem.h"

using PhotoLibraryFixture::writeImage;

namespace {

QSet<QString> photoLibraryActionsSet(std::initializer_list<const char *> names)
{
    QSet<QString> out;
    for (const char *name : names)
        out.insert(QString::fromUtf8(name));
    return out;
}

// Gives each test a library of five photos, a sixth photo just outside it, and a trash path where
// nothing exists yet. The tests delete through remove and then look at the library, the trash and
// the counters that the dialog has updated.
class PhotoLibraryActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with paths in a
        // folder that was not made.
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("library"));
        trash = dir.filePath(QStringLiteral("data/Trash"));
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
            writeImage(root + QLatin1Char('/') + QString::fromUtf8(name));
        // Lies beside the library, so "../x.jpg" names a real file. When that identifier is turned
        // down, it is not because the file is missing.
        writeImage(dir.filePath(QStringLiteral("x.jpg")));
        index = std::make_unique<PhotoLibraryIndex>(root, dir.filePath(QStringLiteral("cache/index.sqlite")));
        // Has to follow the writing of the images, since the index knows just the files it saw at
        // its last refresh. A test that adds or removes files refreshes again.
        index->refresh();
    }

    bool inLibrary(const QString &name) const { return QFileInfo::exists(root + QLatin1Char('/') + name); }
    // Sorted by name so that it can be compared with a fixed list. A trash folder that does not
    // exist gives an empty list as well.
    QStringList trashInfos() const { return QDir(trash + QStringLiteral("/info")).entryList(QDir::Files, QDir::Name); }
    // Deletes with a dialog that answers `answer` and counts how often it was asked.
    int remove(const QSet<QString> &ids, bool answer = true)
    {
        // When the dialog declines, deleteAssets throws, so the lines after this call are skipped
        // and the exception reaches the test. The counters have been updated by then and can still
        // be checked.
        const PhotoLibraryDeleteResult result = PhotoLibraryActions::deleteAssets(
            ids, *index,
            [&](int count, qint64 bytes) {
                ++asked;
                lastCount = count;
                // The dialog should come up only when there is something to delete, and the
                // fixture's files are not empty.
                EXPECT_GT(bytes, 0);
                return answer;
            },
            trash);
        // Holds for tests in which no file is replaced after the refresh. Changed files have a
        // test of their own below, which calls deleteAssets directly.
        EXPECT_TRUE(result.changed.isEmpty());
        return result.deleted;
    }

    QTemporaryDir dir;
    QString root;
    QString trash;
    // A pointer because the index needs the paths that SetUp works out. Declared after dir, it is
    // destroyed first, before the folder that holds its database is removed.
    std::unique_ptr<PhotoLibraryIndex> index;
    // Adds up over all calls of remove in one test. GoogleTest builds a new fixture for each test,
    // so it starts at zero again.
    int asked = 0;
    // Number of files the dialog was told about, which can exceed the number of assets: a Live
    // pair is one asset asked for but two files.
    int lastCount = 0;
};

} // namespace

TEST(PhotoLibraryDeleteTarget, IdsCountMembersWhileEqualityComparesThem)
{
    QSet<QString> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.insert(QString::number(i));
    // The identifier is built from the kind, the title if there is one, and the number of members,
    // not their names.
    EXPECT_EQ(PhotoLibraryDeleteTarget::all(twelve).id(), QStringLiteral("all-12"));
    EXPECT_EQ(
        PhotoLibraryDeleteTarget::group(QStringLiteral("March"), photoLibraryActionsSet({"1", "2", "3", "4", "5"}))
            .id(),
        QStringLiteral("group-March-5"));
    // A hyphen in the title is not escaped, so the identifier cannot be split back into its parts
    // reliably.
    EXPECT_EQ(PhotoLibraryDeleteTarget::group(QStringLiteral("A-B"), photoLibraryActionsSet({"1", "2"})).id(),
        QStringLiteral("group-A-B-2"));

    // Two sets of equal size share the identifier all-2 but are different targets. Code that must
    // know whether the same photos are meant has to compare targets, not identifiers.
    const auto first = PhotoLibraryDeleteTarget::all(photoLibraryActionsSet({"a", "b"}));
    const auto second = PhotoLibraryDeleteTarget::all(photoLibraryActionsSet({"c", "d"}));
    EXPECT_EQ(first.id(), second.id());
    EXPECT_NE(first, second);
    EXPECT_EQ(first, PhotoLibraryDeleteTarget::all(photoLibraryActionsSet({"b", "a"})));
    const auto march = PhotoLibraryDeleteTarget::group(QStringLiteral("March"), photoLibraryActionsSet({"a"}));
    const auto april = PhotoLibraryDeleteTarget::group(QStringLiteral("April"), photoLibraryActionsSet({"a"}));
    EXPECT_NE(march.id(), april.id());
    EXPECT_NE(march, april);
    // Same members and an empty title, yet the kinds differ, and that alone makes the targets
    // unequal.
    EXPECT_NE(PhotoLibraryDeleteTarget::all(photoLibraryActionsSet({"a"})),
        PhotoLibraryDeleteTarget::group(QString(), photoLibraryActionsSet({"a"})));
}

TEST_F(PhotoLibraryActionsTest, NothingToDeleteNeverAsksNorMoves)
{
    EXPECT_EQ(remove({}), 0);
    // A name the library does not hold, a real file reached by climbing out of the root, and an
    // absolute path: none is an asset of the index, so they drop out before the dialog.
    EXPECT_EQ(remove(photoLibraryActionsSet({"gone.jpg", "../x.jpg", "/etc/hostname"})), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("x.jpg"))));
    // Even the trash folder is not created when nothing is left to move.
    EXPECT_FALSE(QFileInfo::exists(trash));
}

TEST_F(PhotoLibraryActionsTest, TrashesTheFoundAssetsWithRestorableEntries)
{
    // Removed before the refresh, so the index no longer lists these two. Of the six identifiers
    // passed below, three remain, and the dialog is told of three.
    QFile::remove(root + QStringLiteral("/d.jpg"));
    QFile::remove(root + QStringLiteral("/e.jpg"));
    index->refresh();

    EXPECT_EQ(remove(photoLibraryActionsSet({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "../x.jpg"})), 3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lastCount, 3);
    EXPECT_FALSE(
        inLibrary(QStringLiteral("a.jpg")) || inLibrary(QStringLiteral("b.jpg")) || inLibrary(QStringLiteral("c.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("x.jpg"))));
    ASSERT_EQ(trashInfos(),
        QStringList(
            {QStringLiteral("a.jpg.trashinfo"), QStringLiteral("b.jpg.trashinfo"), QStringLiteral("c.jpg.trashinfo")}));
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile info(trash + QStringLiteral("/info/") + QString::fromUtf8(name) + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        // The trash entry records the path with links resolved, so the expected one must start
        // from the canonical root, or the test would fail where the temporary folder lies behind a
        // link.
        const QString original = QDir(root).canonicalPath() + QLatin1Char('/') + QString::fromUtf8(name);
        // The path is percent-encoded except for its slashes. Including the line break makes sure
        // that the entry ends there and is not just the start of a longer path.
        EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(original, "/") + "\n")) << name;
        EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/") + QString::fromUtf8(name)));
    }
}

TEST_F(PhotoLibraryActionsTest, ADeclineThrowsAndMovesNothing)
{
    EXPECT_THROW(remove(photoLibraryActionsSet({"a.jpg", "b.jpg"}), false), PhotoLibraryDeleteDeclined);
    // Counted although remove threw, which shows that the exception came after the question and
    // not instead of it.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(inLibrary(QStringLiteral("a.jpg")) && inLibrary(QStringLiteral("b.jpg")));
    EXPECT_TRUE(trashInfos().isEmpty());
}

TEST_F(PhotoLibraryActionsTest, AFailedMovePutsTheTrashedFilesBack)
{
    // The third file vanishes after the dialog, so its move fails after two have gone.
    const auto vanishThird = [&](int, qint64) { return QFile::remove(root + QStringLiteral("/c.jpg")); };
    // QFile::remove returns true once c.jpg is gone, and that value also serves as the user's
    // consent, so the deletion goes ahead with a file missing.
    EXPECT_THROW(PhotoLibraryActions::deleteAssets(
                     photoLibraryActionsSet({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}), *index, vanishThird, trash),
        FileOperationError);
    EXPECT_TRUE(
        inLibrary(QStringLiteral("a.jpg")) && inLibrary(QStringLiteral("b.jpg")) && inLibrary(QStringLiteral("d.jpg")));
    // Undoing the moves has to clear the info entries as well as the files, or the trash would
    // list photos that are back in the library.
    EXPECT_TRUE(trashInfos().isEmpty());
    EXPECT_TRUE(QDir(trash + QStringLiteral("/files")).isEmpty());
}

TEST_F(PhotoLibraryActionsTest, ALivePairGoesTogether)
{
    writeImage(root + QStringLiteral("/live.jpg"));
    PhotoLibraryFixture::writeVideo(root + QStringLiteral("/live.mov"), 1);
    index->refresh();
    // The rest of the test depends on this pairing. Without it live.mov would be a separate asset
    // and stay behind.
    ASSERT_EQ(index->asset(QStringLiteral("live.jpg"))->livePairIdentifier, QStringLiteral("live.mov"));

    // The result counts the one asset asked for, while the dialog is told of both files that will
    // go.
    EXPECT_EQ(remove(photoLibraryActionsSet({"live.jpg"})), 1);
    EXPECT_EQ(lastCount, 2);
    EXPECT_FALSE(inLibrary(QStringLiteral("live.jpg")) || inLibrary(QStringLiteral("live.mov")));
    EXPECT_EQ(trashInfos(), QStringList({QStringLiteral("live.jpg.trashinfo"), QStringLiteral("live.mov.trashinfo")}));
}

TEST(PhotoLibraryActionsOtherMount, AssetsOnAnotherFileSystemGoToThatMountsTrash)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // Declared after dir and before the index, so on leaving the test the index goes first, then
    // the mount, and the folder holding the mount point last.
    const SecondFileSystem mount(disk);
    // Mounting is not possible in every environment, so the test is skipped with the reason given
    // and does not fail there.
    if (!mount.isMounted())
        GTEST_SKIP() << mount.reason().toStdString();
    const QString root = disk + QStringLiteral("/library");
    writeImage(root + QStringLiteral("/a.jpg"));
    writeImage(root + QStringLiteral("/b.jpg"));
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    const QString homeTrash = dir.filePath(QStringLiteral("data/Trash"));

    EXPECT_EQ(PhotoLibraryActions::deleteAssets(
                  photoLibraryActionsSet({"a.jpg", "b.jpg"}), index, [](int, qint64) { return true; }, homeTrash),
        PhotoLibraryDeleteResult({2, {}}));
    // The trash at the top of a mount carries the user's number in its name. Files go there
    // because a rename cannot cross from one file system to another.
    const QString mountTrash = disk + QStringLiteral("/.Trash-") + QString::number(::getuid());
    EXPECT_EQ(QDir(mountTrash + QStringLiteral("/files")).entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(QDir(mountTrash + QStringLiteral("/info")).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a.jpg")));
    EXPECT_TRUE(QDir(homeTrash + QStringLiteral("/files")).isEmpty());
}

namespace {

// Puts another file at `path` under a new inode, of other content and size, as a copy or a sync would.
void photoLibraryActionsReplace(const QString &path)
{
    // Written beside the old file while that one still exists, so the two cannot share an inode.
    // Removing the old file first could let the system hand out its number again.
    const QString side = path + QStringLiteral(".new");
    QFile file(side);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'r'));
    file.close();
    ASSERT_EQ(std::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData()), 0);
}

} // namespace

// Only what the index saw is trashed: a library folder swapped for a link to an outside folder
// holding a file of the same name, or a photo replaced by another file, before the deletion or
// while the user is asked, is left where it is and named; the other assets of the deletion go.
TEST(PhotoLibraryActionsChanges, TrashesOnlyWhatTheIndexSawAndNamesTheRest)
{
    enum class Change { none, folderBecomesLink, photoReplaced, liveVideoReplaced };
    struct Case
    {
        const char *name;
        Change change;
        // False applies the change before deleteAssets is called, true from within the dialog. The
        // second needs a check made after the user has answered.
        bool whileAsked;
        // Identifiers as the index knows them, with the folder: trip/t.jpg.
        QStringList changed;
        // Names as they stand in the trash, without the folder: trip/t.jpg arrives there as t.jpg.
        // They are listed in sorted order to match the directory listing.
        QStringList trashed;
    };
    const QStringList all {
        QStringLiteral("a.jpg"), QStringLiteral("live.jpg"), QStringLiteral("live.mov"), QStringLiteral("t.jpg")};
    const QStringList tripChanged {QStringLiteral("trip/t.jpg")};
    const QStringList allButTrip {QStringLiteral("a.jpg"), QStringLiteral("live.jpg"), QStringLiteral("live.mov")};
    const Case cases[] = {
        {"unchanged", Change::none, false, {}, all},
        {"folder now a link", Change::folderBecomesLink, false, tripChanged, allButTrip},
        {"folder now a link while asked", Change::folderBecomesLink, true, tripChanged, allButTrip},
        {"photo replaced", Change::photoReplaced, false, tripChanged, allButTrip},
        {"photo replaced while asked", Change::photoReplaced, true, tripChanged, allButTrip},
        {"Live video replaced while asked", Change::liveVideoReplaced, true, {QStringLiteral("live.jpg")},
            {QStringLiteral("a.jpg"), QStringLiteral("t.jpg")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new library for each case, since the deletion uses up the files of the one before.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("library"));
        const QString trash = dir.filePath(QStringLiteral("data/Trash"));
        // Bears the same name as the photo in trip, so once trip is a link the old path still
        // leads to an existing file, and a check for existence alone would not notice.
        const QString outside = dir.filePath(QStringLiteral("outside/t.jpg"));
        writeImage(root + QStringLiteral("/a.jpg"));
        writeImage(root + QStringLiteral("/trip/t.jpg"));
        writeImage(root + QStringLiteral("/live.jpg"));
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/live.mov"), 1);
        writeImage(outside, {}, Qt::red);
        PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("cache/index.sqlite")));
        // Comes before any change, so that the index holds the state that the deletion has to
        // compare with.
        index.refresh();

        const auto change = [&] {
            if (c.change == Change::folderBecomesLink) {
                ASSERT_TRUE(QDir(root + QStringLiteral("/trip")).removeRecursively());
                ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), root + QStringLiteral("/trip")));
            } else if (c.change == Change::photoReplaced) {
                photoLibraryActionsReplace(root + QStringLiteral("/trip/t.jpg"));
            } else if (c.change == Change::liveVideoReplaced) {
                photoLibraryActionsReplace(root + QStringLiteral("/live.mov"));
            }
        };
        if (!c.whileAsked)
            change();
        const PhotoLibraryDeleteResult result = PhotoLibraryActions::deleteAssets(
            photoLibraryActionsSet({"a.jpg", "trip/t.jpg", "live.jpg"}), index,
            [&](int, qint64) {
                if (c.whileAsked)
                    change();
                return true;
            },
            trash);

        EXPECT_EQ(result.changed, c.changed);
        // Three assets are asked for, and one that changed is taken off. With the video replaced,
        // live.jpg is named and two are deleted, a.jpg and t.jpg.
        EXPECT_EQ(result.deleted, 3 - int(c.changed.size()));
        EXPECT_EQ(QDir(trash + QStringLiteral("/files")).entryList(QDir::Files, QDir::Name), c.trashed);
        QStringList infos;
        for (const QString &name : c.trashed)
            infos.append(name + QStringLiteral(".trashinfo"));
        EXPECT_EQ(QDir(trash + QStringLiteral("/info")).entryList(QDir::Files, QDir::Name), infos);
        // The outside file is never touched; what changed stays in the library.
        EXPECT_TRUE(QFileInfo::exists(outside));
        for (const QString &identifier : c.changed)
            EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + identifier)) << identifier.toStdString();
        // The pair is held back as a whole: a replaced video keeps its photo in the library too.
        // In the other cases both halves go to the trash.
        EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("/live.mov")), c.change == Change::liveVideoReplaced);
        if (c.trashed.contains(QStringLiteral("t.jpg"))) {
            QFile info(trash + QStringLiteral("/info/t.jpg.trashinfo"));
            ASSERT_TRUE(info.open(QIODevice::ReadOnly));
            // The entry keeps the folder that the name in the trash has lost, which is what allows
            // the photo to be put back into trip.
            const QString original = QDir(root).canonicalPath() + QStringLiteral("/trip/t.jpg");
            EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(original, "/") + "\n"));
        }
    }
}
