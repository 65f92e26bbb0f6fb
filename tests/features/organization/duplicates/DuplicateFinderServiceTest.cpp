// The duplicate scan, its selection rules and its trash run, on trees made by the tests.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/organization/duplicates/DiskDuplicateFinderService.h"
#include "features/organization/duplicates/DuplicateSelection.h"
#include "platform/files/FolderWalk.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/settings/Settings.h"

namespace {

// Creates missing parent folders and truncates a file that is already there, so calling it again
// on one path rewrites that file. The file is closed on return. The check is an EXPECT because
// ASSERT needs a function that returns void.
QString writeFinderFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// Sets the modification time to `seconds` after the epoch.
void setModified(const QString &path, qint64 seconds)
{
    // The first entry is the access time, the second the modification time; both get the same
    // value.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // The flag stamps a symbolic link itself instead of the file it points to.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Keeps the order of the group's files, which one test checks. Callers that only care which files
// are in the group sort the result.
QStringList duplicateFinderServicePathsOf(const DuplicateGroup &group)
{
    QStringList paths;
    for (const DiskFileItem &file : group.files)
        paths << file.url;
    return paths;
}

// One call of the progress callback, stored so that tests can check how many came and what the
// last one said.
struct Report
{
    double fraction;
    QString status;
};

// GoogleTest builds a new fixture for each test, so the folder, the digest count and the reports
// start empty every time. Within one test they add up over several scans.
class DuplicateScan : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Shared, so that every copy of the hasher counts into the same number, and atomic, so that
    // the count holds even if digests are computed on several threads.
    std::shared_ptr<std::atomic_int> hashes = std::make_shared<std::atomic_int>(0);
    QList<Report> reports;

    // Fixes the language because the tests compare status texts word for word; the setting is
    // removed afterwards so that it does not leak into other tests.
    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans")); }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // The real digest, counted.
    DiskDuplicateFinderService::Hasher countingHasher() const
    {
        return [count = hashes](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
            // Counted before the digest is computed, so a file whose digest fails is counted too.
            ++*count;
            return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
        };
    }

    QList<DuplicateGroup> scan(qint64 minimum = DiskDuplicateFinderService::screenMinimumFileSize,
        DiskDuplicateFinderService::Hasher hasher = {}, const CancellationToken &cancel = {})
    {
        // Without a hasher of its own a test gets the counting one. A hasher passed in replaces
        // it, and `hashes` then stays as it was.
        const DiskDuplicateFinderService service(hasher ? hasher : countingHasher());
        return service.scanFolder(
            dir.path(), minimum,
            [this](double fraction, const QString &status) {
                reports.append({fraction, status});
            },
            cancel);
    }
};

} // namespace

TEST_F(DuplicateScan, DistinctSizesReadNoContentAndReportOnlyTheWalk)
{
    // The sizes run from 1024 to 1173 bytes, each used once. A file with a size of its own cannot
    // have a copy, so no content has to be read.
    for (int i = 0; i < 150; ++i)
        writeFinderFile(path(QStringLiteral("d%1/f%2").arg(i % 7).arg(i)), QByteArray(1024 + i, 'x'));
    EXPECT_TRUE(scan().isEmpty());
    EXPECT_EQ(hashes->load(), 0);
    // The single report comes at the 100th file of the walk; the 50 files after it bring no other.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().fraction, 0.1);
    EXPECT_EQ(reports.first().status, QStringLiteral("已检索 100 个文件…"));
}

TEST_F(DuplicateScan, GroupsIdenticalContentAndHashesEverySameSizeFile)
{
    const QByteArray content(2048, 'a');
    QByteArray decoy = content;
    // Same size as the copies and different only in the last byte, so neither the size nor the
    // beginning of the file tells it apart.
    decoy[2047] = 'b';
    writeFinderFile(path(QStringLiteral("a.bin")), content);
    writeFinderFile(path(QStringLiteral("sub/b.bin")), content);
    writeFinderFile(path(QStringLiteral("sub/deeper/c.bin")), content);
    writeFinderFile(path(QStringLiteral("decoy.bin")), decoy);
    writeFinderFile(path(QStringLiteral("lonely.bin")), QByteArray(4096, 'z'));

    const QList<DuplicateGroup> groups = scan();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().files.size(), 3);
    EXPECT_EQ(groups.first().duplicateCount(), 2);
    // Three files of 2048 bytes, one of which is kept: 2 * 2048 = 4096.
    EXPECT_EQ(groups.first().wastedBytes(), 4096);
    EXPECT_EQ(groups.first().fileSize, 2048);
    // A SHA-256 digest is 32 bytes, written as 64 hex digits.
    EXPECT_EQ(groups.first().hash.size(), 64);
    EXPECT_EQ(groups.first().id, groups.first().hash);
    EXPECT_FALSE(duplicateFinderServicePathsOf(groups.first()).contains(path(QStringLiteral("decoy.bin"))));
    // The three copies and the decoy share a size and are all hashed. The 4096 byte file is alone
    // with its size and is not.
    EXPECT_EQ(hashes->load(), 4);
    // One report for each digest. Five files are too few for the walk to add a report of its own.
    ASSERT_EQ(reports.size(), 4);
    EXPECT_EQ(reports.last().fraction, 1.0);
    EXPECT_EQ(reports.last().status, QStringLiteral("正在比对特征 (4/4)…"));
    EXPECT_GT(reports.first().fraction, 0.2);
}

TEST_F(DuplicateScan, FirstBlocksDropCandidatesButNeverChangeTheGroups)
{
    QByteArray content;
    // 5000 pieces of five digits make 25000 bytes. No two pieces are equal, because 10007 is prime
    // and i stays below it, so a block read from the wrong place would not match by chance.
    for (int i = 0; i < 5000; ++i)
        content.append(QByteArray::number(i * 7919 % 10007).rightJustified(5, '0'));
    QByteArray tailDecoy = content;
    // The digits never contain an x, so this surely changes the byte. This decoy agrees with the
    // copies up to its last byte, while the head decoy differs at its first.
    tailDecoy[tailDecoy.size() - 1] = 'x';
    QByteArray headDecoy = content;
    headDecoy[0] = 'x';
    writeFinderFile(path(QStringLiteral("a/copy.bin")), content);
    writeFinderFile(path(QStringLiteral("b/copy.bin")), content);
    writeFinderFile(path(QStringLiteral("tail-decoy.bin")), tailDecoy);
    writeFinderFile(path(QStringLiteral("head-decoy.bin")), headDecoy);
    // These begin exactly like the large files but have another size, so they must form a group of
    // their own.
    writeFinderFile(path(QStringLiteral("small/one.bin")), content.left(3000));
    writeFinderFile(path(QStringLiteral("small/two.bin")), content.left(3000));
    // A pair with equal sizes and nothing else in common: candidates by size that must end in no
    // group.
    writeFinderFile(path(QStringLiteral("other/one.bin")), QByteArray(8192, 'p'));
    writeFinderFile(path(QStringLiteral("other/two.bin")), QByteArray(8192, 'q'));

    const auto pathSets = [](const QList<DuplicateGroup> &groups) {
        QList<QStringList> sets;
        for (const DuplicateGroup &group : groups) {
            QStringList paths = duplicateFinderServicePathsOf(group);
            // Only the paths inside a group are sorted. The order of the groups stays part of the
            // comparison: the 25000 byte pair comes before the 3000 byte pair.
            paths.sort();
            sets.append(paths);
        }
        return sets;
    };
    QList<Report> builtInReports;
    // Built without a hasher, so the service uses its own way of comparing. The scan after it
    // digests whole files through the counting hasher and serves as the reference for the same
    // tree.
    const QList<DuplicateGroup> builtIn = DiskDuplicateFinderService().scanFolder(dir.path(),
        DiskDuplicateFinderService::screenMinimumFileSize, [&builtInReports](double fraction, const QString &status) {
            builtInReports.append({fraction, status});
        });
    const QList<DuplicateGroup> wholeFiles = scan();

    const QList<QStringList> expected {{path(QStringLiteral("a/copy.bin")), path(QStringLiteral("b/copy.bin"))},
        {path(QStringLiteral("small/one.bin")), path(QStringLiteral("small/two.bin"))}};
    EXPECT_EQ(pathSets(builtIn), expected);
    EXPECT_EQ(pathSets(wholeFiles), expected);
    ASSERT_EQ(builtIn.size(), 2);
    EXPECT_EQ(builtIn.first().hash, wholeFiles.first().hash);
    // Every candidate is accounted for, whether dropped early or hashed.
    ASSERT_FALSE(builtInReports.isEmpty());
    EXPECT_EQ(builtInReports.last().fraction, 1.0);
    // Four files of 25000 bytes, two of 3000 and two of 8192 make the 8.
    EXPECT_EQ(builtInReports.last().status, QStringLiteral("正在比对特征 (8/8)…"));
}

TEST_F(DuplicateScan, FilesComparedByteForByteSplitWhereTheyDiffer)
{
    // The indices 0 to 65, the expected group of the last case, in which the first 66 files are
    // plain copies of the base.
    QList<int> manyCopies;
    for (int i = 0; i < 66; ++i)
        manyCopies << i;
    // Each case: the files' contents as variants of one base (-1: the base, else the offset of
    // a changed byte), then the expected groups as indices into them.
    const struct
    {
        qsizetype size;
        QList<qsizetype> variants;
        // In the first case files 0 and 2 are the base, and files 1 and 3 share the byte changed
        // at 200 KiB. Files 4 and 5 each have a change no other file has, so they appear in no
        // group.
        QList<QList<int>> groups;
    } cases[] = {
        // Past the first read, in the middle and at the last byte; two sets split off one.
        {300 * 1024, {-1, 200 * 1024, -1, 200 * 1024, 300 * 1024 - 1, 5000}, {{0, 2}, {1, 3}}},
        // One copy and a file differing only in its last byte: nothing else to split.
        {150 * 1024, {-1, 150 * 1024 - 1}, {}},
        // More files of one size than are read side by side: their first blocks sort them.
        {6000, QList<qsizetype>(70, 0) << -1 << -1 << 5999 << 5999 << 10, {{70, 71}, {72, 73}}},
        // And more of one first block than that: each hashed whole.
        {6000, QList<qsizetype>(66, -1) << 5999 << 5999, {manyCopies, {66, 67}}},
    };
    for (const auto &c : cases) {
        // The cases share one folder, so it is emptied for each of them. removeRecursively deletes
        // the folder itself as well, hence the mkpath.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        QByteArray base(c.size, Qt::Uninitialized);
        // The first term alone would repeat every 251 bytes. The second shifts the pattern by one
        // every 4099 bytes, so blocks from different parts of the file do not simply look alike.
        for (qsizetype i = 0; i < c.size; ++i)
            base[i] = char((i * 131 + i / 4099) % 251);
        QStringList files;
        QList<QByteArray> contents;
        for (qsizetype i = 0; i < c.variants.size(); ++i) {
            // -1 keeps the base as it is. A positive offset inverts that one byte, which always
            // changes it and always in the same way, so two files with the same offset are
            // identical.
            QByteArray content = base;
            // Variant 0: a file of its own, differing in its first block.
            if (c.variants.at(i) == 0)
                content.replace(0, 8, QByteArray::number(1'000'000 + i));
            else if (c.variants.at(i) > 0)
                content[c.variants.at(i)] = char(~content.at(c.variants.at(i)));
            // The number is padded to three digits, so names sort like indices: f009 comes before
            // f010. The expected paths, listed by index, are then already in sorted order.
            files << writeFinderFile(path(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'))), content);
            contents << content;
        }
        QList<Report> builtInReports;
        const QList<DuplicateGroup> groups
            = DiskDuplicateFinderService().scanFolder(dir.path(), DiskDuplicateFinderService::screenMinimumFileSize,
                [&builtInReports](double fraction, const QString &status) {
                    builtInReports.append({fraction, status});
                });
        QList<QStringList> found;
        for (const DuplicateGroup &group : groups) {
            QStringList paths = duplicateFinderServicePathsOf(group);
            paths.sort();
            found << paths;
            // Recomputed from the bytes kept in memory. The group must carry the SHA-256 of the
            // whole content even when the files were told apart by comparing them directly.
            EXPECT_EQ(group.hash,
                QString::fromLatin1(
                    QCryptographicHash::hash(contents.at(files.indexOf(paths.first())), QCryptographicHash::Sha256)
                        .toHex()));
        }
        // Sorted by first path, because these cases do not check the order of the groups. The
        // expected lists are written in that order already.
        std::sort(found.begin(), found.end());
        QList<QStringList> expected;
        for (const QList<int> &group : c.groups) {
            QStringList paths;
            for (const int index : group)
                paths << files.at(index);
            expected << paths;
        }
        EXPECT_EQ(found, expected) << c.size;
        ASSERT_FALSE(builtInReports.isEmpty());
        // Exactly 1 after the last file, whatever the count (6 * 0.8 / 6 is not 0.8).
        EXPECT_EQ(builtInReports.last().fraction, 1.0) << c.size;
    }
}

TEST_F(DuplicateScan, MinimumSizeIsInclusive)
{
    const struct
    {
        qint64 minimum;
        int size;
        int expectedGroups;
    } cases[] = {{1024, 1024, 1}, {1024, 1023, 0}, {0, 0, 1}};
    // A file exactly at the minimum counts and one a byte smaller does not. With a minimum of 0,
    // two empty files are duplicates as well.
    for (const auto &c : cases) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        writeFinderFile(path(QStringLiteral("one")), QByteArray(c.size, 'q'));
        writeFinderFile(path(QStringLiteral("two")), QByteArray(c.size, 'q'));
        const QList<DuplicateGroup> groups = scan(c.minimum);
        ASSERT_EQ(groups.size(), c.expectedGroups) << c.minimum << " " << c.size;
        if (!groups.isEmpty()) {
            EXPECT_EQ(groups.first().fileSize, c.size);
            // Two files leave one spare copy, so the waste equals one file's size, which is 0 for
            // the empty pair.
            EXPECT_EQ(groups.first().wastedBytes(), qint64(c.size));
        }
    }
}

TEST_F(DuplicateScan, HiddenEntriesLinksSpecialFilesAndPackageInsidesNeverGroup)
{
    const QByteArray content(3000, 'h');
    const QString a = writeFinderFile(path(QStringLiteral("a.txt")), content);
    const QString b = writeFinderFile(path(QStringLiteral("b.txt")), content);
    writeFinderFile(path(QStringLiteral(".hidden.txt")), content);
    writeFinderFile(path(QStringLiteral(".cache/c.txt")), content);
    writeFinderFile(path(QStringLiteral(".DS_Store")), content);
    writeFinderFile(path(QStringLiteral("sub/.DS_Store")), content);
    // A folder with a package suffix counts as one thing, so files inside it are left out. The
    // capital B below shows that the case of the suffix does not matter.
    writeFinderFile(path(QStringLiteral("X.app/Contents/d.txt")), content);
    writeFinderFile(path(QStringLiteral("Y.Bundle/e.txt")), content);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(a).constData(), QFile::encodeName(path(QStringLiteral("link.txt"))).constData()),
        0);
    // Opening a pipe for reading waits for a writer, so a scan that tried to read this one would
    // hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);

    // With a minimum of 0 the size rules nothing out: the pipe and the short link would otherwise
    // already fail the usual minimum, and the test would not show that their kind excludes them.
    const QList<DuplicateGroup> groups = scan(0);
    ASSERT_EQ(groups.size(), 1);
    QStringList found = duplicateFinderServicePathsOf(groups.first());
    found.sort();
    EXPECT_EQ(found, (QStringList {a, b}));
}

TEST_F(DuplicateScan, FilesAreOldestFirstAndEqualDatesKeepWalkOrder)
{
    const QByteArray content(1500, 'm');
    QStringList files;
    for (const char *name : {"p", "q", "r", "s"})
        files << writeFinderFile(path(QString::fromLatin1(name)), content);
    for (const QString &file : std::as_const(files))
        setModified(file, 1'700'000'000);
    // The third file, r, becomes the oldest; the other three keep one common date.
    setModified(files.at(2), 1'600'000'000);

    QStringList walkOrder;
    // The order in which a folder lists its files depends on the file system, so the expected
    // order is taken from the same kind of walk instead of being written down.
    FolderWalk::walk(dir.path(), {}, [&walkOrder](const FolderWalk::Entry &entry) {
        if (entry.kind == FolderWalk::Kind::regularFile)
            walkOrder << entry.path;
        return FolderWalk::Step::go;
    });
    // The expected result is r first, for its age, followed by the equally old files in the order
    // the walk met them.
    walkOrder.removeOne(files.at(2));
    walkOrder.prepend(files.at(2));

    const QList<DuplicateGroup> groups = scan();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(duplicateFinderServicePathsOf(groups.first()), walkOrder);
}

TEST_F(DuplicateScan, AFileGoneBeforeItsDigestLeavesItsGroup)
{
    writeFinderFile(path(QStringLiteral("one")), QByteArray(1200, 'g'));
    writeFinderFile(path(QStringLiteral("two")), QByteArray(1200, 'g'));
    writeFinderFile(path(QStringLiteral("keep1")), QByteArray(1300, 'k'));
    writeFinderFile(path(QStringLiteral("keep2")), QByteArray(1300, 'k'));
    // Deletes the file just before its digest is read, as if another program had removed it
    // between the walk and the reading.
    const auto hasher = [](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
        if (file.name == QLatin1String("one"))
            QFile::remove(file.url);
        return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
    };
    const QList<DuplicateGroup> groups = scan(1024, hasher);
    // The file named two is left without a partner, and a single file is not a group. Only the
    // 1300 byte pair remains.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().fileSize, 1300);
    // The file that could not be read still counts as done, so the progress reaches 4 of 4.
    EXPECT_EQ(reports.last().status, QStringLiteral("正在比对特征 (4/4)…"));
}

TEST_F(DuplicateScan, CancellingDuringDigestsEndsWithoutGroups)
{
    for (int i = 0; i < 4; ++i)
        writeFinderFile(path(QStringLiteral("c%1").arg(i)), QByteArray(70000, 'c'));
    const CancellationToken cancel;
    int chunks = 0;
    // Cancelled inside the first file, between its chunks.
    const auto hasher = [&](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
        // Cancels before passing the call on, because beforeChunk is where the scan notices the
        // cancellation. The first chunk goes through, and the second call throws.
        return DiskDuplicateFinderService::computeFileHash(file, [&] {
            if (++chunks == 2)
                cancel.cancel();
            beforeChunk();
        });
    };
    EXPECT_THROW(scan(1024, hasher, cancel), CancellationError);
    // The count stays at 2: no further chunk of this file and no other file was started.
    EXPECT_EQ(chunks, 2);
}

TEST_F(DuplicateScan, HardLinksAreOneFileNotCopies)
{
    const QString original = writeFinderFile(path(QStringLiteral("original")), QByteArray(5000, 'l'));
    ASSERT_EQ(
        ::link(QFile::encodeName(original).constData(), QFile::encodeName(path(QStringLiteral("linked"))).constData()),
        0);
    writeFinderFile(path(QStringLiteral("copy")), QByteArray(5000, 'l'));
    const QList<DuplicateGroup> groups = scan();
    ASSERT_EQ(groups.size(), 1);
    // Three names but two files on disk, as original and linked share their data. The waste is
    // therefore 5000 bytes, not 10000.
    EXPECT_EQ(groups.first().files.size(), 2);
    EXPECT_EQ(groups.first().wastedBytes(), 5000);
}

TEST_F(DuplicateScan, AnUnwalkableFolderIsAnUnreadableFileError)
{
    // A folder that cannot be walked must throw; an empty list would read as a folder without
    // duplicates. The progress callback may be left empty.
    EXPECT_THROW(DiskDuplicateFinderService().scanFolder(path(QStringLiteral("missing")), 0, {}), ProcessingError);
}

TEST_F(DuplicateScan, TrashFilesCountsMovedAndFailedAndWritesTrashInfo)
{
    const QString a = writeFinderFile(path(QStringLiteral("t/a.dat")), "aaa");
    const QString b = writeFinderFile(path(QStringLiteral("t/b.dat")), "bbb");
    // The missing file comes first to show that a failure does not stop the run: the two files
    // after it are still moved.
    const DiskDuplicateFinderService::TrashResult result
        = DiskDuplicateFinderService().trashFiles({path(QStringLiteral("t/gone.dat")), a, b});
    EXPECT_EQ(result.successCount, 2);
    EXPECT_EQ(result.failedCount, 1);
    EXPECT_EQ(result.failedPaths, QStringList {path(QStringLiteral("t/gone.dat"))});
    const QString trash = FreedesktopTrash::homeTrash();
    for (const QString &moved : {a, b}) {
        EXPECT_FALSE(QFileInfo::exists(moved));
        const QString name = QFileInfo(moved).fileName();
        EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/") + name));
        QFile info(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        // The info file records where the file came from, percent-encoded with the slashes kept,
        // so that it can be restored.
        EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(moved, "/")));
    }
}

TEST_F(DuplicateScan, TrashSelectionSkipsGroupsWhoseKeptCopyChangedAndFilesThatChanged)
{
    const struct
    {
        const char *name;
        // Runs between the selection and the trash run, so the service is handed groups that no
        // longer match the disk.
        std::function<void(const DuplicateGroup &)> change;
        // Two of the three files are selected, so `moved` and `failed` add up to 2 in each case.
        // When the kept copy changed, both are refused, since deleting them could remove the last
        // good copy.
        int moved;
        int failed;
    } cases[] = {
        {"untouched", [](const DuplicateGroup &) {}, 2, 0},
        {"kept deleted", [](const DuplicateGroup &g) { QFile::remove(g.files.at(0).url); }, 0, 2},
        {"kept rewritten", [](const DuplicateGroup &g) { writeFinderFile(g.files.at(0).url, QByteArray(2000, 'x')); },
            0, 2},
        {"selected touched", [](const DuplicateGroup &g) { setModified(g.files.at(1).url, 1'750'000'000); }, 1, 1},
        {"selected replaced",
            [](const DuplicateGroup &g) {
                // The new file has the same path, size and bytes, but it is not the file that was
                // scanned, so it must be refused all the same.
                QFile::remove(g.files.at(2).url);
                writeFinderFile(g.files.at(2).url, QByteArray(2000, 'd'));
            },
            1, 1},
    };
    for (const auto &c : cases) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        // Dates one second apart make f0 the oldest. It stands at index 0 and is the one kept,
        // while f1 and f2, at 1 and 2, are selected.
        for (int i = 0; i < 3; ++i)
            setModified(writeFinderFile(path(QStringLiteral("f%1").arg(i)), QByteArray(2000, 'd')), 1'600'000'000 + i);
        const QList<DuplicateGroup> groups = scan();
        ASSERT_EQ(groups.size(), 1) << c.name;
        const QSet<QString> selected = DuplicateSelection::keepOne(groups, DuplicateSelection::Strategy::keepOldest);
        c.change(groups.first());
        const auto result = DiskDuplicateFinderService().trashSelection(groups, selected);
        EXPECT_EQ(result.successCount, c.moved) << c.name;
        EXPECT_EQ(result.failedCount, c.failed) << c.name;
        EXPECT_EQ(result.movedBytes, 2000 * c.moved) << c.name;
        // A refused file must not have been touched, so it still has to be there.
        for (const QString &failed : result.failedPaths)
            EXPECT_TRUE(QFileInfo::exists(failed)) << c.name;
    }
}

TEST(DuplicateSelectionRules, KeepOneStrategiesAndBadges)
{
    const QDateTime d1 = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    const QDateTime d2 = d1.addDays(3);
    // Builds a group by hand with the files in the given order. That order decides ties, so it is
    // part of each case.
    const auto group = [](const QString &id, QList<DiskFileItem> files) {
        DuplicateGroup g;
        g.id = g.hash = id;
        g.fileSize = 10;
        g.files = std::move(files);
        return g;
    };
    // B and C share the newest date, so keeping the newest has to settle on the earlier of them,
    // B.
    const DuplicateGroup mixed = group(QStringLiteral("m"),
        {DiskFileItem(QStringLiteral("/x/A"), 10, d1), DiskFileItem(QStringLiteral("/x/B"), 10, d2),
            DiskFileItem(QStringLiteral("/x/C"), 10, d2)});
    // With all dates equal, oldest and newest both mean the first file, and only the path length
    // can choose another.
    const DuplicateGroup sameDate = group(QStringLiteral("s"),
        {DiskFileItem(QStringLiteral("/y/long-name"), 10, d1), DiskFileItem(QStringLiteral("/y/P"), 10, d1),
            DiskFileItem(QStringLiteral("/y/Q"), 10, d1)});
    const DuplicateGroup chinese = group(QStringLiteral("c"),
        {DiskFileItem(QStringLiteral("/z/abcd"), 10, d1), DiskFileItem(QStringLiteral("/z/文件夹"), 10, d1)});
    const QList<DuplicateGroup> groups {mixed, sameDate, chinese};

    const struct
    {
        DuplicateSelection::Strategy strategy;
        QStringList kept;
    } cases[] = {
        {DuplicateSelection::Strategy::keepOldest,
            {QStringLiteral("/x/A"), QStringLiteral("/y/long-name"), QStringLiteral("/z/abcd")}},
        {DuplicateSelection::Strategy::keepNewest,
            {QStringLiteral("/x/B"), QStringLiteral("/y/long-name"), QStringLiteral("/z/abcd")}},
        // Equal lengths keep the earlier file; three Chinese characters count three.
        {DuplicateSelection::Strategy::keepShortestPath,
            {QStringLiteral("/x/A"), QStringLiteral("/y/P"), QStringLiteral("/z/文件夹")}},
    };
    for (const auto &c : cases) {
        const QSet<QString> selected = DuplicateSelection::keepOne(groups, c.strategy);
        // Eight files in three groups, one kept in each, leaves 5 selected.
        EXPECT_EQ(selected.size(), 5);
        for (const DuplicateGroup &g : groups) {
            for (const DiskFileItem &file : g.files)
                EXPECT_EQ(selected.contains(file.id), !c.kept.contains(file.id)) << file.id.toStdString();
        }
    }
    EXPECT_EQ(DuplicateSelection::oldestIndex(mixed), 0);
    EXPECT_EQ(DuplicateSelection::newestIndex(mixed), 1);
    EXPECT_EQ(DuplicateSelection::oldestIndex(sameDate), 0);
    EXPECT_EQ(DuplicateSelection::newestIndex(sameDate), 0);
    // An empty group has no oldest file, and the answer is empty rather than an index.
    EXPECT_EQ(DuplicateSelection::oldestIndex(group(QStringLiteral("e"), {})), std::nullopt);
    // Three characters of folder prefix and three Chinese ones make 6, which beats the 7 of
    // /z/abcd. Counted in UTF-8 bytes it would be 12 and lose.
    EXPECT_EQ(DuplicateSelection::graphemeLength(QStringLiteral("/z/文件夹")), 6);
    // An id that belongs to no group adds nothing, so only the 10 bytes of /x/A count.
    EXPECT_EQ(DuplicateSelection::selectedBytes(groups, {QStringLiteral("/x/A"), QStringLiteral("/nowhere")}), 10);
}

TEST(DuplicateSelectionRules, ToggleNeverSelectsAWholeGroup)
{
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    DuplicateGroup three;
    three.id = QStringLiteral("g");
    three.files = {DiskFileItem(QStringLiteral("/a"), 1, date), DiskFileItem(QStringLiteral("/b"), 1, date),
        DiskFileItem(QStringLiteral("/c"), 1, date)};
    QSet<QString> selected;
    using T = DuplicateSelection::Toggle;
    EXPECT_EQ(DuplicateSelection::toggle(selected, QStringLiteral("/a"), three), T::selected);
    EXPECT_EQ(DuplicateSelection::toggle(selected, QStringLiteral("/b"), three), T::selected);
    // With a and b selected, c is the last copy left. Selecting it would delete the whole group,
    // so the call is refused and the selection keeps its two files.
    EXPECT_EQ(DuplicateSelection::toggle(selected, QStringLiteral("/c"), three), T::refused);
    EXPECT_EQ(selected.size(), 2);
    // Deselecting is always open here, and it makes room: with a staying, c can now be selected.
    EXPECT_EQ(DuplicateSelection::toggle(selected, QStringLiteral("/a"), three), T::deselected);
    EXPECT_EQ(DuplicateSelection::toggle(selected, QStringLiteral("/c"), three), T::selected);
    EXPECT_EQ(selected, (QSet<QString> {QStringLiteral("/b"), QStringLiteral("/c")}));
}

TEST(DuplicateSelectionRules, FilesKeptByDefaultAreNeverPreselectedAndLinkedFilesFreeNothing)
{
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    // A file by its name: "L" has other hard links, "P" belongs to a package, "R" sits in a
    // read-only folder; anything else is a plain copy. Group order is oldest first.
    const auto fileNamed = [&date](const QString &name) {
        // Sets by hand the marks that a scan would otherwise record on the file.
        DiskFileItem file(QStringLiteral("/k/") + name, 100, date);
        file.found.linkCount = name.startsWith(QLatin1Char('L')) ? 2 : 1;
        file.packaged = name.startsWith(QLatin1Char('P'));
        file.lockedFolder = name.startsWith(QLatin1Char('R'));
        return file;
    };
    const struct
    {
        QStringList files;
        // What keepOldest is expected to choose. All dates are equal, so the first file counts as
        // the oldest and is kept, unless the group has a file that is kept by default.
        QStringList selected;
        // The bytes the group could give back while one file stays. P1, P2 and c come to 200
        // although only c is selected, since packaged files do take up space. L1 and L2 come to 0,
        // as neither frees anything.
        qint64 wasted;
    } cases[] = {
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {QStringLiteral("b"), QStringLiteral("c")},
            200},
        // The linked file stays in place of the oldest: its data stays anyway.
        {{QStringLiteral("a"), QStringLiteral("L")}, {QStringLiteral("a")}, 100},
        {{QStringLiteral("L1"), QStringLiteral("L2")}, {}, 0},
        {{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("c")}, {QStringLiteral("c")}, 200},
        {{QStringLiteral("a"), QStringLiteral("R")}, {QStringLiteral("a")}, 100},
    };
    for (const auto &c : cases) {
        DuplicateGroup group;
        group.id = c.files.join(QLatin1Char(','));
        group.fileSize = 100;
        for (const QString &name : c.files)
            group.files.append(fileNamed(name));
        QSet<QString> expected;
        for (const QString &name : c.selected)
            expected.insert(QStringLiteral("/k/") + name);
        EXPECT_EQ(DuplicateSelection::keepOne({group}, DuplicateSelection::Strategy::keepOldest), expected)
            << group.id.toStdString();
        EXPECT_EQ(group.wastedBytes(), c.wasted) << group.id.toStdString();
        // A linked file chosen by hand frees nothing either.
        QSet<QString> all;
        // Adds up the files one by one by their own freesSpace answer, as a check on selectedBytes
        // for the whole group: for a and L that is 100, from a alone.
        qint64 freeing = 0;
        for (const DiskFileItem &file : std::as_const(group.files)) {
            all.insert(file.id);
            freeing += file.freesSpace() ? file.size : 0;
        }
        EXPECT_EQ(DuplicateSelection::selectedBytes({group}, all), freeing) << group.id.toStdString();
    }
}

TEST_F(DuplicateScan, RecordsOtherLinksAndPackagedFiles)
{
    // A second folder outside the scanned one. The scan never meets the other name of the linked
    // file and can know of it only from the link count.
    QTemporaryDir outside;
    const QString linked = writeFinderFile(path(QStringLiteral("linked")), QByteArray(4000, 'h'));
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                  QFile::encodeName(outside.filePath(QStringLiteral("elsewhere"))).constData()),
        0);
    writeFinderFile(path(QStringLiteral("copy")), QByteArray(4000, 'h'));
    const QString packaged = writeFinderFile(path(QStringLiteral("lib/tool.so")), QByteArray(3000, 'p'));
    writeFinderFile(path(QStringLiteral("tool-copy.so")), QByteArray(3000, 'p'));
    // A package list with one path on each line. It names lib/tool.so and leaves out the copy, so
    // just one of two identical files belongs to a package.
    writeFinderFile(outside.filePath(QStringLiteral("lists/tool.list")), "/.\n" + QFile::encodeName(packaged) + '\n');

    // The last argument points the service at the test's own package lists, so the outcome does
    // not depend on the packages installed on the machine.
    const DiskDuplicateFinderService service({}, {}, outside.filePath(QStringLiteral("lists")));
    const QList<DuplicateGroup> groups
        = service.scanFolder(dir.path(), DiskDuplicateFinderService::screenMinimumFileSize, {});
    ASSERT_EQ(groups.size(), 2);
    // Keyed by bare file name, which works because the four names in the tree all differ.
    QHash<QString, DiskFileItem> files;
    for (const DuplicateGroup &group : groups) {
        for (const DiskFileItem &file : group.files)
            files.insert(QFileInfo(file.url).fileName(), file);
    }
    EXPECT_EQ(files.value(QStringLiteral("linked")).found.linkCount, 2U);
    // Removing this name would leave the data in place under the other one.
    EXPECT_FALSE(files.value(QStringLiteral("linked")).freesSpace());
    EXPECT_TRUE(files.value(QStringLiteral("copy")).freesSpace());
    EXPECT_TRUE(files.value(QStringLiteral("tool.so")).packaged);
    EXPECT_FALSE(files.value(QStringLiteral("tool-copy.so")).packaged);
    // Each group can give back one file: the 4000 byte copy, and one of the two 3000 byte files.
    EXPECT_EQ(DuplicateSelection::totalWastedBytes(groups), 4000 + 3000);
    // The linked file and the packaged one are kept whatever their age, so the plain copy is
    // selected in both groups.
    EXPECT_EQ(DuplicateSelection::keepOne(groups, DuplicateSelection::Strategy::keepOldest),
        (QSet<QString> {path(QStringLiteral("copy")), path(QStringLiteral("tool-copy.so"))}));
}

TEST_F(DuplicateScan, FilesOfAFolderTheUserCannotWriteAreMarked)
{
    // Root passes the permission checks, so the folder made read-only below would still be
    // writable and no file would be marked.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every folder";
    writeFinderFile(path(QStringLiteral("open/a")), QByteArray(2000, 'w'));
    writeFinderFile(path(QStringLiteral("shut/b")), QByteArray(2000, 'w'));
    // Read and search rights remain, so the scan can list the folder and read b, but nothing in it
    // can be created or removed.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("shut"))).constData(), 0555), 0);
    const QList<DuplicateGroup> groups = scan();
    ::chmod(QFile::encodeName(path(QStringLiteral("shut"))).constData(), 0755);
    // Checked only once the folder is writable again: a failed ASSERT leaves the test at once, and
    // the temporary folder could then not be cleared away.
    ASSERT_EQ(groups.size(), 1);
    for (const DiskFileItem &file : groups.first().files)
        EXPECT_EQ(file.lockedFolder, file.url.contains(QLatin1String("/shut/"))) << file.url.toStdString();
}

TEST(DuplicateSystemFolders, TheRootAndProgramFoldersAreSystemFolders)
{
    const struct
    {
        // Covers a folder itself, folders below it and a trailing slash. /usrlocal merely starts
        // with the same letters as /usr, so the comparison has to respect whole path parts. The
        // root counts by itself, without making everything under it a system folder.
        const char *folder;
        bool system;
    } cases[] = {
        {"/", true},
        {"/usr", true},
        {"/usr/share/doc", true},
        {"/lib64", true},
        {"/etc/", true},
        {"/var/cache", true},
        {"/opt/tool", true},
        {"/boot", true},
        {"/snap", true},
        {"/home/someone/Downloads", false},
        {"/tmp", false},
        {"/usrlocal", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiskDuplicateFinderService::isSystemFolder(QString::fromLatin1(c.folder)), c.system) << c.folder;
}
