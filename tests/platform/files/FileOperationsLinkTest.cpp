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

struct stat statOf(const QString &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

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
    FileOperations::linkOrCopyFile(source, linked, 0600);
    EXPECT_EQ(statOf(linked).st_ino, statOf(source).st_ino);
    EXPECT_EQ(statOf(source).st_nlink, nlink_t(2));
    EXPECT_EQ(statOf(linked).st_mode & 07777, mode_t(0640));
    EXPECT_EQ(readFile(linked), QByteArray("pixels"));

    // Nothing is replaced, and what is not a regular file is refused.
    EXPECT_THROW(FileOperations::linkOrCopyFile(source, linked, 0600), FileOperationError);
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    EXPECT_THROW(FileOperations::linkOrCopyFile(
                     folder.filePath(QStringLiteral("sub")), folder.filePath(QStringLiteral("sub-staged")), 0600),
        FileOperationError);
    ASSERT_EQ(::symlink("photo.jpg", QFile::encodeName(folder.filePath(QStringLiteral("link.jpg"))).constData()), 0);
    EXPECT_THROW(FileOperations::linkOrCopyFile(folder.filePath(QStringLiteral("link.jpg")),
                     folder.filePath(QStringLiteral("link-staged.jpg")), 0600),
        FileOperationError);
    EXPECT_THROW(FileOperations::linkOrCopyFile(folder.filePath(QStringLiteral("gone.jpg")),
                     folder.filePath(QStringLiteral("gone-staged.jpg")), 0600),
        FileOperationError);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("gone-staged.jpg"))));

    // Shared memory is a file system of its own on Linux: a copy with the given mode.
    QTemporaryDir other(QStringLiteral("/dev/shm/orvanta-link-test-XXXXXX"));
    if (!other.isValid() || statOf(other.path()).st_dev == statOf(folder.path()).st_dev)
        GTEST_SKIP() << "no second file system";
    const QString copied = other.filePath(QStringLiteral("staged.jpg"));
    FileOperations::linkOrCopyFile(source, copied, 0600);
    EXPECT_NE(statOf(copied).st_ino, statOf(source).st_ino);
    EXPECT_EQ(statOf(copied).st_mode & 07777, mode_t(0600));
    EXPECT_EQ(readFile(copied), QByteArray("pixels"));
}

TEST(FileOperationsReadTest, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("log.csv"));
    writeFile(file, QByteArrayLiteral("a,b\n1,2\n"));
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    ASSERT_EQ(::symlink("log.csv", QFile::encodeName(link).constData()), 0);
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = dir.filePath(QStringLiteral("empty"));
    writeFile(empty, {});

    const struct
    {
        QString path;
        qint64 limit;
        std::optional<QByteArray> content;
    } cases[] = {
        {file, 64, QByteArrayLiteral("a,b\n1,2\n")},
        {file, 8, QByteArrayLiteral("a,b\n1,2\n")},
        {file, 7, std::nullopt},
        {link, 64, QByteArrayLiteral("a,b\n1,2\n")},
        {empty, 64, QByteArray()},
        // A FIFO without a writer would block a plain read for ever.
        {fifo, 64, std::nullopt},
        {dir.path(), 64, std::nullopt},
        {dir.filePath(QStringLiteral("missing")), 64, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileOperations::readRegularFile(c.path, c.limit), c.content)
            << c.path.toStdString() << " " << c.limit;
}
