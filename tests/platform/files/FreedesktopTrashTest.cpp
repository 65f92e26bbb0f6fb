// The freedesktop trash wrapper and the descriptor-walking removal, on folders made by the tests.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/ScannedEntry.h"
#include "support/SecondFileSystem.h"

namespace {

QString writeTrashFile(const QString &path, const QByteArray &bytes = "data")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(FreedesktopTrash, MovesEntriesInWithTheirInfoUnderFreeNames)
{
    QTemporaryDir dir;
    const QString trash = dir.filePath(QStringLiteral("data/Trash"));
    const QString first = writeTrashFile(dir.filePath(QStringLiteral("a/My Setup.dmg")));
    const QString second = writeTrashFile(dir.filePath(QStringLiteral("b/My Setup.dmg")), "other");
    const QString folder
        = writeTrashFile(dir.filePath(QStringLiteral("c/project/main.c"))).section(QLatin1Char('/'), 0, -2);

    EXPECT_EQ(FreedesktopTrash::moveToTrash(first, trash), trash + QStringLiteral("/files/My Setup.dmg"));
    EXPECT_EQ(FreedesktopTrash::moveToTrash(second, trash), trash + QStringLiteral("/files/My Setup.dmg.2"));
    EXPECT_EQ(FreedesktopTrash::moveToTrash(folder, trash), trash + QStringLiteral("/files/project"));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/project/main.c")));

    QFile info(trash + QStringLiteral("/info/My Setup.dmg.2.trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray text = info.readAll();
    EXPECT_TRUE(text.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(second, "/") + "\nDeletionDate="));
    EXPECT_EQ(QFileInfo(trash + QStringLiteral("/files")).permissions() & QFile::ReadOther, 0);

    EXPECT_THROW(FreedesktopTrash::moveToTrash(dir.filePath(QStringLiteral("missing")), trash), FileOperationError);
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/info/missing.trashinfo")));

    EXPECT_EQ(FreedesktopTrash::infoPathFor(trash + QStringLiteral("/files/project")),
        trash + QStringLiteral("/info/project.trashinfo"));
    EXPECT_EQ(FreedesktopTrash::infoPathFor(trash + QStringLiteral("/files/project/main.c")), QString());
}

TEST(FreedesktopTrash, EntriesWithLongNamesGetShortenedNamesThatLeaveRoomForTheInfo)
{
    QTemporaryDir dir;
    const QString trash = dir.filePath(QStringLiteral("data/Trash"));
    // 252 bytes: a valid name, but with ".trashinfo" it would pass 255 bytes.
    const QString name = QString(82, QChar(0x957F)) + QStringLiteral("n.iso");
    const QString first = writeTrashFile(dir.filePath(QStringLiteral("a/") + name));
    const QString second = writeTrashFile(dir.filePath(QStringLiteral("b/") + name), "other");

    for (const QString &original : {first, second}) {
        const QString entry = FreedesktopTrash::moveToTrash(original, trash);
        EXPECT_FALSE(QFileInfo::exists(original));
        EXPECT_TRUE(QFileInfo(entry).isFile());
        EXPECT_TRUE(name.startsWith(QFileInfo(entry).fileName().section(QLatin1Char('.'), 0, 0)));
        const QString info = FreedesktopTrash::infoPathFor(entry);
        EXPECT_LE(QFileInfo(info).fileName().toUtf8().size(), 255);
        QFile file(info);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << info.toStdString();
        EXPECT_TRUE(file.readAll().contains("Path=" + QUrl::toPercentEncoding(original, "/") + '\n'));
    }
}

TEST(FreedesktopTrash, EntriesOnAnotherMountGoToThatMountsOwnTrash)
{
    QTemporaryDir dir;
    const QString top = dir.filePath(QStringLiteral("mount"));
    ASSERT_TRUE(QDir().mkpath(top));
    const SecondFileSystem mount(top);
    if (!mount.isMounted())
        GTEST_SKIP() << mount.reason().toStdString();
    const QString home = dir.filePath(QStringLiteral("data/Trash"));
    const QString uid = QString::number(::getuid());
    const QString sharedTrash = top + QStringLiteral("/.Trash");
    const QString userTrash = top + QStringLiteral("/.Trash-") + uid;

    struct Case
    {
        const char *what;
        std::function<void()> prepare;
        QString trash;
    };
    const Case cases[] = {
        {"no shared trash", [] {}, userTrash},
        {"a sticky shared trash",
            [&] {
                ASSERT_TRUE(QDir().mkpath(sharedTrash));
                ASSERT_EQ(::chmod(QFile::encodeName(sharedTrash).constData(), 01777), 0);
            },
            sharedTrash + QLatin1Char('/') + uid},
        {"a shared trash without the sticky bit",
            [&] {
                ASSERT_TRUE(QDir().mkpath(sharedTrash));
                ASSERT_EQ(::chmod(QFile::encodeName(sharedTrash).constData(), 0777), 0);
            },
            userTrash},
        {"a shared trash that is a link to a sticky folder",
            [&] {
                const QString elsewhere = top + QStringLiteral("/elsewhere");
                ASSERT_TRUE(QDir().mkpath(elsewhere));
                ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 01777), 0);
                ASSERT_TRUE(QFile::link(elsewhere, sharedTrash));
            },
            userTrash},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        test.prepare();
        const QString original = writeTrashFile(top + QStringLiteral("/photos/2024/a b.jpg"));
        const QString entry = FreedesktopTrash::moveToTrash(original, home);
        EXPECT_EQ(entry, test.trash + QStringLiteral("/files/a b.jpg"));
        EXPECT_FALSE(QFileInfo::exists(original));
        EXPECT_TRUE(QFileInfo(entry).isFile());
        struct stat folder
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(test.trash).constData(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 07777, 0700u);
        EXPECT_EQ(folder.st_uid, ::getuid());
        QFile info(FreedesktopTrash::infoPathFor(entry));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        // Relative to the mount, as a mount's trash records it.
        EXPECT_TRUE(info.readAll().startsWith("[Trash Info]\nPath=photos/2024/a%20b.jpg\nDeletionDate="));
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/files/a b.jpg")));
        for (const QString &name : QDir(top).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (QFileInfo(top + QLatin1Char('/') + name).isSymLink())
                QFile::remove(top + QLatin1Char('/') + name);
            else
                QDir(top + QLatin1Char('/') + name).removeRecursively();
        }
    }
}

TEST(FileOperationsRemoveTree, RemovesFoldersAndLinksButNothingALinkPointsTo)
{
    QTemporaryDir dir;
    const QString outside = writeTrashFile(dir.filePath(QStringLiteral("outside/keep.txt")));
    const QString tree = dir.filePath(QStringLiteral("tree"));
    writeTrashFile(tree + QStringLiteral("/a/b/c.txt"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), tree + QStringLiteral("/a/to-outside")));
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/file-link")));
    const QString topLink = dir.filePath(QStringLiteral("top-link"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), topLink));

    FileOperations::removeTree(tree);
    FileOperations::removeTree(topLink);
    EXPECT_FALSE(FileOperations::exists(tree));
    EXPECT_FALSE(FileOperations::exists(topLink));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_THROW(FileOperations::removeTree(tree), FileOperationError);
    EXPECT_NO_THROW(FileOperations::removeTreeQuietly(tree));

    // A scratch folder's remover given a link in the folder's place removes the link alone.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), topLink));
    {
        const ScratchSpace::FolderRemover remover(topLink);
    }
    EXPECT_FALSE(FileOperations::exists(topLink));
    EXPECT_TRUE(QFile::exists(outside));
}

// An entry is removed or trashed only while the way to it and the entry itself are what the scan
// saw: a parent swapped for a link, or a file replaced since, is left alone, and so is what a
// link points to.
TEST(ScannedEntry, ActsOnlyOnWhatTheScanSaw)
{
    enum class Change { none, parentBecomesLink, fileReplaced };
    struct Case
    {
        const char *name;
        Change change;
        bool trash;
        ScannedEntry::Outcome expected;
    };
    const Case cases[] = {
        {"unchanged, removed", Change::none, false, ScannedEntry::Outcome::removed},
        {"unchanged, trashed", Change::none, true, ScannedEntry::Outcome::trashed},
        {"parent now a link, removed", Change::parentBecomesLink, false, ScannedEntry::Outcome::changed},
        {"parent now a link, trashed", Change::parentBecomesLink, true, ScannedEntry::Outcome::changed},
        {"file replaced, removed", Change::fileReplaced, false, ScannedEntry::Outcome::changed},
        {"file replaced, trashed", Change::fileReplaced, true, ScannedEntry::Outcome::changed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("root"));
        const QString trash = dir.filePath(QStringLiteral("Trash"));
        writeTrashFile(root + QStringLiteral("/app/cache/blob"), "scanned");
        writeTrashFile(dir.filePath(QStringLiteral("outside/cache/blob")), "precious");
        const auto file = ScannedEntry::observePath(root, root + QStringLiteral("/app/cache/blob"));
        const auto folder = ScannedEntry::observe(root, {QStringLiteral("app"), QStringLiteral("cache")});
        ASSERT_TRUE(file && folder);
        EXPECT_EQ(file->path(), root + QStringLiteral("/app/cache/blob"));

        if (c.change == Change::parentBecomesLink) {
            ASSERT_TRUE(QDir(root + QStringLiteral("/app")).removeRecursively());
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), root + QStringLiteral("/app")));
        } else if (c.change == Change::fileReplaced) {
            ASSERT_TRUE(QFile::remove(root + QStringLiteral("/app/cache/blob")));
            writeTrashFile(root + QStringLiteral("/app/cache/blob"), "new data");
        }
        const ScannedEntry &target = c.change == Change::parentBecomesLink ? *folder : *file;
        EXPECT_FALSE(target.isGone());
        EXPECT_EQ(c.trash ? target.moveToTrash(trash) : target.remove(), c.expected);
        // Gone once acted on; a link on the way or another file there is not the entry gone.
        EXPECT_EQ(target.isGone(), c.expected != ScannedEntry::Outcome::changed);
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("outside/cache/blob"))));
        EXPECT_EQ(QFileInfo::exists(target.path()), c.expected == ScannedEntry::Outcome::changed);
        EXPECT_EQ(QFileInfo::exists(trash + QStringLiteral("/files/") + target.steps.last()),
            c.expected == ScannedEntry::Outcome::trashed);
    }
    EXPECT_FALSE(ScannedEntry::observePath(QStringLiteral("/tmp/a"), QStringLiteral("/tmp/ab/c")));
    EXPECT_FALSE(ScannedEntry::observePath(QStringLiteral("/tmp/a"), QStringLiteral("/tmp/a")));
}

// A scanned folder that is now a mount point is not emptied: what is mounted there stays.
TEST(ScannedEntry, AMountedFolderIsNotEmptied)
{
    QTemporaryDir dir;
    const QString mounted = dir.filePath(QStringLiteral("root/cache"));
    QDir().mkpath(mounted);
    SecondFileSystem second(mounted);
    if (!second.isMounted())
        GTEST_SKIP() << second.reason().toStdString();
    writeTrashFile(mounted + QStringLiteral("/kept"), "mounted data");
    const auto entry = ScannedEntry::observe(dir.filePath(QStringLiteral("root")), {QStringLiteral("cache")});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->remove(), ScannedEntry::Outcome::failed);
    EXPECT_TRUE(QFile::exists(mounted + QStringLiteral("/kept")));
}
