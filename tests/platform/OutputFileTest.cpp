// New outputs under temporary names: synced, never replacing, removed on failure, and
// swept when a killed process left them behind.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void writeOutputFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void ageBy(const QString &path, qint64 seconds)
{
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST(OutputFile, CommitsNeverReplacingAndLeavesNothingOnFailure)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("result.jpg"));
    {
        OutputFile file(target);
        EXPECT_TRUE(OutputFile::isTemporaryName(QFileInfo(file.temporaryPath()).fileName()));
        file.write("first");
        file.commit();
    }
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("result.jpg")});

    // Something already there is kept, and the temporary file goes.
    OutputFile second(target);
    second.write("second");
    EXPECT_THROW(second.commit(), FileOperationError);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("result.jpg")});
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArrayLiteral("first"));

    // Not committed: removed when it ends.
    {
        OutputFile abandoned(dir.filePath(QStringLiteral("other.jpg")));
        abandoned.write("partial");
    }
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("result.jpg")});

    // A name at the byte limit still gets a temporary name within it.
    const QString longName = QString(85, QChar(0x6C49));
    OutputFile longOne(dir.filePath(longName));
    EXPECT_LE(QFileInfo(longOne.temporaryPath()).fileName().toUtf8().size(), FileNameBytes::maximum);
    longOne.write("x");
    longOne.commit();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(longName)));
}

TEST(OutputFile, StalePartialsOfAKilledWriterAreSwept)
{
    QTemporaryDir dir;
    // A real writer killed in the middle of its output.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputFile file(dir.filePath(QStringLiteral("video-1.mp4")));
        file.write(QByteArray(4096, 'v'));
        if (::write(ready[1], "w", 1) != 1)
            ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(ready[1]);
    const QStringList left = entries(dir.path());
    ASSERT_EQ(left.size(), 1);
    const QString killed = dir.filePath(left.first());

    const QString earlier = dir.filePath(QStringLiteral(".video-%1.mp4.part")
                                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    const QString fresh = dir.filePath(QStringLiteral(".photo.jpg.0123456789abcdef0123456789abcdef.part"));
    const QString foreign = dir.filePath(QStringLiteral(".notes.txt.part"));
    const QString finished = dir.filePath(QStringLiteral("video-2.mp4"));
    for (const QString &path : {earlier, fresh, foreign, finished})
        writeOutputFile(path, "x");
    for (const QString &path : {killed, earlier, foreign, finished})
        ageBy(path, 2 * 24 * 3600);

    EXPECT_EQ(OutputFile::removeStale(dir.path()), 2);
    QStringList expected{QFileInfo(fresh).fileName(), QFileInfo(foreign).fileName(), QStringLiteral("video-2.mp4")};
    expected.sort();
    QStringList kept = entries(dir.path());
    kept.sort();
    EXPECT_EQ(kept, expected);
}
