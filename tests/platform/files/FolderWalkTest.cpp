// The fts walker of the disk tools, on trees made by the tests and on the real /proc.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FolderWalk.h"

namespace {

void writeWalkFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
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
