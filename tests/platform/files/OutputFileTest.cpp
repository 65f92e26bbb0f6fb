// New outputs under temporary names: synced, never replacing, removed on failure, and
// swept when the process that wrote them is gone.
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
#include "platform/files/PartialOwner.h"
#include "support/RunningChild.h"
#include "support/TestFiles.h"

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
    EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("result.jpg")});

    // Something already there is kept, and the temporary file goes.
    OutputFile second(target);
    second.write("second");
    EXPECT_THROW(second.commit(), FileOperationError);
    EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("result.jpg")});
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArrayLiteral("first"));

    // Not committed: removed when it ends.
    {
        OutputFile abandoned(dir.filePath(QStringLiteral("other.jpg")));
        abandoned.write("partial");
    }
    EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("result.jpg")});

    // A name at the byte limit still gets a temporary name within it.
    const QString longName = QString(85, QChar(0x6C49));
    OutputFile longOne(dir.filePath(longName));
    EXPECT_LE(QFileInfo(longOne.temporaryPath()).fileName().toUtf8().size(), FileNameBytes::maximum);
    longOne.write("x");
    longOne.commit();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(longName)));
}

TEST(OutputFile, PartialsOfGoneWritersAreSweptAtOnceAndLiveOnesKept)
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
    const QString killedMark = PartialOwner::markOf(child);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(ready[1]);
    const QStringList left = entries(dir.path());
    ASSERT_EQ(left.size(), 1);
    const QString killed = dir.filePath(left.first());
    EXPECT_TRUE(killed.endsWith(QLatin1Char('.') + killedMark + QStringLiteral(".part"))) << killed.toStdString();

    // Live writers: this process, and another program's run still going on.
    OutputFile own(dir.filePath(QStringLiteral("merged.pdf")));
    own.write("x");
    RunningChild otherRun;
    ASSERT_TRUE(otherRun.started());
    const QString ownMark = PartialOwner::markOfThisProcess();
    ASSERT_FALSE(ownMark.isEmpty());
    // This process's pid with another start time: a writer that had the pid before it.
    const QString reusedPid = ownMark.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-')
        + QString::number(ownMark.section(QLatin1Char('-'), 1).toULongLong() + 1);
    const QString tag = QStringLiteral(".0123456789abcdef0123456789abcdef");
    const QString earlierTag = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

    struct Case
    {
        QString path;
        bool old;
        bool kept;
    };
    const Case cases[] = {
        {killed, false, false},
        {own.temporaryPath(), true, true},
        {dir.filePath(QStringLiteral(".clip.mp4") + tag + QLatin1Char('.') + otherRun.mark() + QStringLiteral(".part")),
            true, true},
        {dir.filePath(QStringLiteral(".clip-2.mp4") + tag + QLatin1Char('.') + reusedPid + QStringLiteral(".part")),
            false, false},
        // Names without a writer's mark keep the age rule.
        {dir.filePath(QStringLiteral(".photo.jpg") + tag + QStringLiteral(".part")), false, true},
        {dir.filePath(QStringLiteral(".photo-2.jpg") + tag + QStringLiteral(".part")), true, false},
        {dir.filePath(QStringLiteral(".video-%1.mp4.part").arg(earlierTag)), true, false},
        {dir.filePath(QStringLiteral(".video-%1.mp4.partial").arg(earlierTag)), false, true},
        // Not ours.
        {dir.filePath(QStringLiteral(".notes.txt.part")), true, true},
        {dir.filePath(QStringLiteral("video-2.mp4")), true, true},
    };
    int gone = 0;
    for (const Case &c : cases) {
        if (!QFileInfo::exists(c.path))
            writeOutputFile(c.path, "x");
        if (c.old)
            ageTestEntry(c.path, 2 * 24 * 3600);
        gone += c.kept ? 0 : 1;
    }
    // A link in a partial's name is never followed.
    QTemporaryDir outside;
    writeOutputFile(outside.filePath(QStringLiteral("keep.txt")), "outside");
    const QString link
        = dir.filePath(QStringLiteral(".link.txt") + tag + QLatin1Char('.') + killedMark + QStringLiteral(".part"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep.txt")), link));
    EXPECT_TRUE(OutputFile::isTemporaryName(QFileInfo(link).fileName()));

    EXPECT_EQ(OutputFile::removeStale(dir.path()), gone);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), c.kept) << c.path.toStdString();
    QFile kept(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArrayLiteral("outside"));
}
