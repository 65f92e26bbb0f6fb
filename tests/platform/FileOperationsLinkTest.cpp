// Staging a file under a second name: a hard link on one file system, else a copy.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"

namespace {

// lstat describes a symbolic link itself, not its target. A failure is recorded but does not stop
// the test, and the caller then gets a zeroed struct.
struct stat statOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// A failed ASSERT leaves only this helper, not the calling test. The file is flushed and closed
// when it goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so compare the result with non-empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FileOperationsLinkTest, OneFileSystemSharesTheFileAnotherGetsACopy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("photo.jpg"));
    writeFile(source, "pixels");
    ::chmod(QFile::encodeName(source).constData(), 0640);

    const QString linked = folder.filePath(QStringLiteral("staged.jpg"));
    // The mode asked for differs from the source's 0640 on purpose, so the resulting mode tells a
    // link from a copy.
    FileOperations::linkOrCopyFile(source, linked, 0600);
    EXPECT_EQ(statOf(linked).st_ino, statOf(source).st_ino);
    // Two names now lead to one inode: the source and the staged file.
    EXPECT_EQ(statOf(source).st_nlink, nlink_t(2));
    // A hard link shares its permissions with the source, so the 0600 must not be applied: it
    // would change the original too. The mask drops the file type bits.
    EXPECT_EQ(statOf(linked).st_mode & 07777, mode_t(0640));
    EXPECT_EQ(readFile(linked), QByteArray("pixels"));

    // Nothing is replaced, and what is not a regular file is refused.
    EXPECT_THROW(FileOperations::linkOrCopyFile(source, linked, 0600), FileOperationError);
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    EXPECT_THROW(FileOperations::linkOrCopyFile(folder.filePath(QStringLiteral("sub")),
                     folder.filePath(QStringLiteral("sub-staged")), 0600),
        FileOperationError);
    // The link's relative target is the regular file next to it, so a refusal shows that the link
    // itself is judged and not what it points to.
    ASSERT_EQ(::symlink("photo.jpg", QFile::encodeName(folder.filePath(QStringLiteral("link.jpg"))).constData()), 0);
    EXPECT_THROW(FileOperations::linkOrCopyFile(folder.filePath(QStringLiteral("link.jpg")),
                     folder.filePath(QStringLiteral("link-staged.jpg")), 0600),
        FileOperationError);
    EXPECT_THROW(FileOperations::linkOrCopyFile(folder.filePath(QStringLiteral("gone.jpg")),
                     folder.filePath(QStringLiteral("gone-staged.jpg")), 0600),
        FileOperationError);
    // A failed call must not leave an empty file under the new name.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("gone-staged.jpg"))));

    // Shared memory is a file system of its own on Linux: a copy with the given mode.
    QTemporaryDir other(QStringLiteral("/dev/shm/orvanta-link-test-XXXXXX"));
    // Without a second device the copy cannot be provoked. The link checks above have already run
    // by then.
    if (!other.isValid() || statOf(other.path()).st_dev == statOf(folder.path()).st_dev)
        GTEST_SKIP() << "no second file system";
    const QString copied = other.filePath(QStringLiteral("staged.jpg"));
    FileOperations::linkOrCopyFile(source, copied, 0600);
    EXPECT_NE(statOf(copied).st_ino, statOf(source).st_ino);
    // A copy has an inode of its own, so here the requested 0600 applies and not the source's
    // 0640.
    EXPECT_EQ(statOf(copied).st_mode & 07777, mode_t(0600));
    EXPECT_EQ(readFile(copied), QByteArray("pixels"));
}
