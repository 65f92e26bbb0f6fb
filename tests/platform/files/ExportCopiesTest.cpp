// Copies saved into a chosen folder: temporary names, no overwriting, all or nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/ExportCopies.h"

namespace {

QString writeExportFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

struct NameCase
{
    const char *name;
    int attempt;
    const char *expected;
};

class CandidateNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(CandidateNames, NumberGoesBeforeTheLastExtension)
{
    EXPECT_EQ(ExportCopies::candidateName(QLatin1String(GetParam().name), GetParam().attempt),
        QLatin1String(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, CandidateNames,
    ::testing::Values(NameCase {"photo.png", 1, "photo.png"}, NameCase {"photo.png", 2, "photo 2.png"},
        NameCase {"photo.png", 11, "photo 11.png"}, NameCase {"archive.tar.gz", 2, "archive.tar 2.gz"},
        NameCase {"README", 3, "README 3"}, NameCase {".hidden", 2, ".hidden 2"}));

TEST(ExportCopies, KeepsAFileOfTheSameNameAndNumbersTheCopy)
{
    QTemporaryDir source;
    QTemporaryDir target;
    const QString result = writeExportFile(source.filePath(QStringLiteral("result.png")), "new picture");
    writeExportFile(target.filePath(QStringLiteral("result.png")), "older picture");

    const ExportCopies::Result copied = ExportCopies::copyInto({result}, target.path());
    ASSERT_TRUE(copied.succeeded) << copied.failure.toStdString();
    EXPECT_EQ(copied.writtenPaths, QStringList {target.filePath(QStringLiteral("result 2.png"))});
    EXPECT_EQ(read(target.filePath(QStringLiteral("result.png"))), "older picture");
    EXPECT_EQ(read(target.filePath(QStringLiteral("result 2.png"))), "new picture");
    EXPECT_EQ(read(result), "new picture");
    // No temporary file is left.
    EXPECT_EQ(entries(target.path()), (QStringList {QStringLiteral("result 2.png"), QStringLiteral("result.png")}));
}

TEST(ExportCopies, NumbersSourcesThatShareAName)
{
    QTemporaryDir one;
    QTemporaryDir two;
    QTemporaryDir target;
    const QStringList sources {writeExportFile(one.filePath(QStringLiteral("page.pdf")), "first"),
        writeExportFile(two.filePath(QStringLiteral("page.pdf")), "second")};
    const ExportCopies::Result copied = ExportCopies::copyInto(sources, target.path());
    ASSERT_TRUE(copied.succeeded);
    EXPECT_EQ(read(target.filePath(QStringLiteral("page.pdf"))), "first");
    EXPECT_EQ(read(target.filePath(QStringLiteral("page 2.pdf"))), "second");
}

TEST(ExportCopies, AFailedCopyLeavesNothingBehind)
{
    QTemporaryDir source;
    QTemporaryDir target;
    writeExportFile(target.filePath(QStringLiteral("keep.txt")), "mine");
    const QStringList sources {writeExportFile(source.filePath(QStringLiteral("a.txt")), "a"),
        source.filePath(QStringLiteral("vanished.txt"))};
    const ExportCopies::Result copied = ExportCopies::copyInto(sources, target.path());
    EXPECT_FALSE(copied.succeeded);
    EXPECT_TRUE(copied.writtenPaths.isEmpty());
    EXPECT_FALSE(copied.failure.isEmpty());
    EXPECT_EQ(entries(target.path()), QStringList {QStringLiteral("keep.txt")});
}

TEST(ExportCopies, FailsForAFolderThatCannotBeWritten)
{
    QTemporaryDir source;
    const QString file = writeExportFile(source.filePath(QStringLiteral("a.txt")), "a");
    EXPECT_FALSE(ExportCopies::copyInto({file}, source.filePath(QStringLiteral("missing"))).succeeded);
    EXPECT_FALSE(ExportCopies::copyInto({file}, file).succeeded);
    // /proc refuses new files, even to root.
    EXPECT_FALSE(ExportCopies::copyInto({file}, QStringLiteral("/proc")).succeeded);
}

TEST(ExportCopies, CopiesOnlyRegularFilesAndFoldersAndNeverWaitsOnAFifo)
{
    struct Case
    {
        const char *what;
        QString fifoIn; // relative to the source folder
        QString source; // what is shared, relative to the source folder
        bool succeeded;
    };
    const QList<Case> cases = {
        {"a FIFO shared", QStringLiteral("pipe"), QStringLiteral("pipe"), false},
        {"a FIFO inside a shared folder", QStringLiteral("folder/pipe"), QStringLiteral("folder"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir source;
        QTemporaryDir target;
        ASSERT_TRUE(QDir().mkpath(source.filePath(QStringLiteral("folder"))));
        writeExportFile(source.filePath(QStringLiteral("folder/a.txt")), "a");
        const QByteArray fifo = QFile::encodeName(source.filePath(c.fifoIn));
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);

        std::atomic<bool> done = false;
        ExportCopies::Result copied;
        std::thread copying([&] {
            copied = ExportCopies::copyInto({source.filePath(c.source)}, target.path());
            done = true;
        });
        // A reader waiting on the FIFO lets a writer open it; one that copied it would wait for ever.
        bool readerWaited = false;
        while (!done) {
            const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                readerWaited = true;
                ::close(writer);
            }
            std::this_thread::yield();
        }
        copying.join();
        EXPECT_FALSE(readerWaited);
        EXPECT_EQ(copied.succeeded, c.succeeded);
        if (c.succeeded)
            EXPECT_EQ(entries(target.filePath(QStringLiteral("folder"))), QStringList {QStringLiteral("a.txt")});
        else
            EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}
