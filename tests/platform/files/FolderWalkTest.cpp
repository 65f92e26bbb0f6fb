// The folder walker of the disk tools, on trees made by the tests and on the real /proc.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/files/FolderWalk.h"
#include "support/SecondFileSystem.h"

namespace {

void writeWalkFile(const QString &path, qsizetype bytes = 1)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// Paths relative to `root` of what the walk reports below it, sorted, folders with a "/".
QStringList walked(const QString &root, const FolderWalk::Options &options,
    const std::function<FolderWalk::Step(const FolderWalk::Entry &)> &visit = {})
{
    QStringList seen;
    FolderWalk::walk(root, options, [&](const FolderWalk::Entry &entry) {
        if (entry.level > 0) {
            const QString suffix = entry.kind == FolderWalk::Kind::folder ? QStringLiteral("/")
                : entry.kind == FolderWalk::Kind::link                    ? QStringLiteral("@")
                : entry.kind == FolderWalk::Kind::other                   ? QStringLiteral("|")
                                                                          : QString();
            seen << QDir(root).relativeFilePath(entry.path) + suffix;
        }
        return visit ? visit(entry) : FolderWalk::Step::go;
    });
    seen.sort();
    return seen;
}

} // namespace

TEST(FolderWalk, ReportsEntriesAsLstatSeesThemAndSkipsWhatItMust)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeWalkFile(root + QStringLiteral("/a.txt"));
    writeWalkFile(root + QStringLiteral("/.hidden/b.txt"));
    writeWalkFile(root + QStringLiteral("/.dot"));
    writeWalkFile(root + QStringLiteral("/Foo.app/Contents/c.txt"));
    writeWalkFile(root + QStringLiteral("/x.app"));
    writeWalkFile(root + QStringLiteral("/sub/proc-like/d.txt"));
    writeWalkFile(root + QStringLiteral("/sub/skipped/e.txt"));
    ASSERT_EQ(::symlink("sub", QFile::encodeName(root + QStringLiteral("/link")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe")).constData(), 0600), 0);

    FolderWalk::Options options;
    options.isPackage = FolderWalk::packageExtensions({QStringLiteral("app")});
    options.isPseudoFileSystem
        = [](const FolderWalk::Entry &folder) { return folder.name == QLatin1String("proc-like"); };
    const auto skip = [](const FolderWalk::Entry &entry) {
        return entry.name == QLatin1String("skipped") ? FolderWalk::Step::skipDescendants : FolderWalk::Step::go;
    };
    EXPECT_EQ(walked(root, options, skip),
        (QStringList {QStringLiteral("Foo.app/"), QStringLiteral("a.txt"), QStringLiteral("link@"),
            QStringLiteral("pipe|"), QStringLiteral("sub/"), QStringLiteral("sub/skipped/"), QStringLiteral("x.app")}));

    options.skipHidden = false;
    const QStringList all = walked(root, options);
    EXPECT_TRUE(all.contains(QStringLiteral(".hidden/b.txt")));
    EXPECT_TRUE(all.contains(QStringLiteral(".dot")));
    EXPECT_TRUE(all.contains(QStringLiteral("sub/skipped/e.txt")));
    EXPECT_FALSE(all.contains(QStringLiteral("Foo.app/Contents/")));
}

TEST(FolderWalk, NeverEntersKernelFileSystemsAndReportsAMissingRoot)
{
    // Below the root folder "/" paths take one slash.
    QStringList topLevel;
    EXPECT_TRUE(FolderWalk::walk(QStringLiteral("/"), {}, [&](const FolderWalk::Entry &entry) {
        if (entry.level == 1)
            topLevel << entry.path;
        return entry.level == 0 ? FolderWalk::Step::go : FolderWalk::Step::skipDescendants;
    }));
    EXPECT_TRUE(topLevel.contains(QStringLiteral("/usr")));
    EXPECT_FALSE(topLevel.contains(QStringLiteral("/proc"))) << "a kernel file system";
    for (const QString &path : std::as_const(topLevel))
        EXPECT_FALSE(path.startsWith(QLatin1String("//"))) << path.toStdString();

    int visited = 0;
    EXPECT_TRUE(FolderWalk::walk(QStringLiteral("/proc"), {}, [&](const FolderWalk::Entry &) {
        ++visited;
        return FolderWalk::Step::go;
    }));
    EXPECT_EQ(visited, 0);

    QTemporaryDir dir;
    QList<int> errors;
    FolderWalk::Options options;
    options.onError = [&](const QString &, int error) { errors << error; };
    EXPECT_FALSE(FolderWalk::walk(dir.filePath(QStringLiteral("missing")), options,
        [](const FolderWalk::Entry &) { return FolderWalk::Step::go; }));
    EXPECT_EQ(errors, QList<int> {ENOENT});
}

namespace {

int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

TEST(FolderWalk, LeavesOutSmallFilesLinksAndOthersWhenAskedAndStillEntersFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeWalkFile(root + QStringLiteral("/small.txt"));
    writeWalkFile(root + QStringLiteral("/a/b/tiny.txt"), 4095);
    for (const QString &name : {QStringLiteral("/big.bin"), QStringLiteral("/a/b/big.bin"),
             QStringLiteral("/Pkg.app/big.bin"), QStringLiteral("/.hidden/big.bin")})
        writeWalkFile(root + name, 4096);
    ASSERT_EQ(::symlink("big.bin", QFile::encodeName(root + QStringLiteral("/a/link")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/a/pipe")).constData(), 0600), 0);

    FolderWalk::Options options;
    options.isPackage = FolderWalk::packageExtensions({QStringLiteral("app")});
    options.leaveOutFilesBelow = 4096;
    EXPECT_EQ(walked(root, options),
        (QStringList {QStringLiteral("Pkg.app/"), QStringLiteral("a/"), QStringLiteral("a/b/"),
            QStringLiteral("a/b/big.bin"), QStringLiteral("big.bin")}));
    // A file given as the root is reported only when it is large enough.
    int reported = 0;
    FolderWalk::walk(root + QStringLiteral("/small.txt"), options, [&](const FolderWalk::Entry &) {
        ++reported;
        return FolderWalk::Step::go;
    });
    EXPECT_EQ(reported, 0);
}

TEST(FolderWalk, WalksTreesDeeperThanItHoldsFoldersOpenAndClosesEveryFolderItOpened)
{
    QTemporaryDir dir;
    QString deepest = dir.path();
    for (int level = 0; level < 90; ++level)
        deepest += QStringLiteral("/d");
    writeWalkFile(deepest + QStringLiteral("/end.txt"));
    const int before = openDescriptorCount();

    int deepestLevel = 0;
    int mostOpen = 0;
    const auto visit = [&](const FolderWalk::Entry &entry) {
        deepestLevel = std::max(deepestLevel, entry.level);
        mostOpen = std::max(mostOpen, openDescriptorCount());
        return FolderWalk::Step::go;
    };
    EXPECT_TRUE(FolderWalk::walk(dir.path(), {}, visit));
    EXPECT_EQ(deepestLevel, 91);
    // One descriptor per folder for the first levels, none below them.
    EXPECT_LE(mostOpen, before + 66);
    EXPECT_EQ(openDescriptorCount(), before);

    // A visitor that stops the walk deep inside leaves no folder open either.
    EXPECT_THROW(FolderWalk::walk(dir.path(), {},
                     [](const FolderWalk::Entry &entry) {
                         if (entry.level == 70)
                             throw std::runtime_error("stop");
                         return FolderWalk::Step::go;
                     }),
        std::runtime_error);
    EXPECT_EQ(openDescriptorCount(), before);
}

// A bind mount of the walked folder inside itself shows the same folder again under another
// mount: the walk leaves it out instead of going round, while a bind mount of another folder
// of the same file system is walked like any folder.
TEST(FolderWalk, ABindMountOfAFolderBeingWalkedIsNotEnteredAgain)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/tree");
    writeWalkFile(root + QStringLiteral("/a/file.txt"));
    writeWalkFile(dir.path() + QStringLiteral("/other/seen.txt"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/a/loop")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/bound")));
    const SecondFileSystem loop(root + QStringLiteral("/a/loop"), root);
    if (!loop.isMounted())
        GTEST_SKIP() << loop.reason().toStdString();
    const SecondFileSystem bound(root + QStringLiteral("/bound"), dir.path() + QStringLiteral("/other"));
    ASSERT_TRUE(bound.isMounted()) << bound.reason().toStdString();
    EXPECT_EQ(walked(root, {}),
        (QStringList {QStringLiteral("a/"), QStringLiteral("a/file.txt"), QStringLiteral("bound/"),
            QStringLiteral("bound/seen.txt")}));
}
