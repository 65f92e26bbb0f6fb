#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files/DirectorySize.h"
#include "support/SecondFileSystem.h"

namespace {

void directorySizeWrite(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

qint64 directorySizeAllocated(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? DirectorySize::sizeOnDisk(info) : -1;
}

} // namespace

// Files below the folder count, hidden entries and what a link reaches do not.
TEST(DirectorySize, CountsTheVisibleFilesBelowTheFolder)
{
    QTemporaryDir folder;
    directorySizeWrite(folder.filePath(QStringLiteral("a")), 1000);
    directorySizeWrite(folder.filePath(QStringLiteral("sub/b")), 24);
    directorySizeWrite(folder.filePath(QStringLiteral(".hidden")), 50);
    directorySizeWrite(folder.filePath(QStringLiteral(".cache/c")), 50);
    QTemporaryDir outside;
    directorySizeWrite(outside.filePath(QStringLiteral("big")), 500'000);
    ASSERT_TRUE(QFile::link(outside.path(), folder.filePath(QStringLiteral("link"))));

    EXPECT_EQ(DirectorySize::ofFiles(folder.path()), 1024);
    EXPECT_EQ(DirectorySize::onDisk(folder.path()),
        directorySizeAllocated(folder.filePath(QStringLiteral("a")))
            + directorySizeAllocated(folder.filePath(QStringLiteral("sub/b")))
            + directorySizeAllocated(folder.filePath(QStringLiteral("link"))));
    for (const QString &missing : {folder.filePath(QStringLiteral("missing")), folder.filePath(QStringLiteral("a"))}) {
        EXPECT_EQ(DirectorySize::ofFiles(missing), 0);
        EXPECT_EQ(DirectorySize::onDisk(missing), 0);
    }
}

// A folder bind-mounted inside the folder (the same device) counts once, as does one bound from
// a sibling: what another mount shows is not the folder's.
TEST(DirectorySize, ABindMountBelowTheFolderIsNotCountedAgain)
{
    QTemporaryDir folder;
    directorySizeWrite(folder.filePath(QStringLiteral("data/a")), 100'000);
    const qint64 alone = DirectorySize::onDisk(folder.path());
    ASSERT_GT(alone, 0);
    QDir().mkpath(folder.filePath(QStringLiteral("data/loop")));
    QDir().mkpath(folder.filePath(QStringLiteral("copy")));
    const SecondFileSystem loop(folder.filePath(QStringLiteral("data/loop")), folder.path());
    if (!loop.isMounted())
        GTEST_SKIP() << loop.reason().toStdString();
    const SecondFileSystem copy(folder.filePath(QStringLiteral("copy")), folder.filePath(QStringLiteral("data")));
    ASSERT_TRUE(copy.isMounted()) << copy.reason().toStdString();
    ASSERT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("copy/a"))));
    EXPECT_EQ(DirectorySize::onDisk(folder.path()), alone);
    EXPECT_EQ(DirectorySize::ofFiles(folder.path()), 100'000);
}
