// Splitting real files into checksummed parts and rebuilding them, with the manifest's format,
// tampered parts, cancellation, files that are not regular and the hidden folders runs leave.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "core/localization/AppLocalization.h"
#include "core/models/HealthJsonError.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/filesplitter/FileSplitterService.h"
#include "features/conversion/filesplitter/SplitManifest.h"
#include "platform/crypto/Sha256.h"
#include "platform/files/PartialOwner.h"
#include "support/RunningChild.h"
#include "support/TestFiles.h"
#include "support/TestTexts.h"

namespace {

// The same seed gives the same bytes, so failures can be repeated. Every byte is overwritten,
// which is why the array may start uninitialized.
QByteArray bytes(qint64 size, quint32 seed = 7)
{
    QByteArray data(int(size), Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &c : data)
        c = char(random.bounded(256));
    return data;
}

// Hashes the data in memory with Qt, as a lower-case hex value to hold against the digest in the
// manifest.
QString sha(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Inputs and exports are separate folders, so a listing of exports shows just what the service
// left there.
class Splitting : public ::testing::Test
{
protected:
    QTemporaryDir inputs;
    QTemporaryDir exports;
    CancellationToken cancel;

    // The default buffer of 4 bytes makes a 10-byte part take several reads, 4 + 4 + 2, so part
    // borders fall inside a buffer. Each service gets the fixture's token: once a test cancels it,
    // later runs need a service built another way.
    FileSplitterService service(qint64 buffer = 4) const
    {
        return FileSplitterService(FileExportService(exports.path()), buffer, cancel);
    }

    QString write(const QString &name, const QByteArray &data) const
    {
        const QString path = inputs.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // Everything in the export folder, hidden entries too.
    QStringList leftovers() const
    {
        return QDir(exports.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Returns the ProcessingError that the call threw, or nullopt if it returned normally. An
    // unrelated exception passes through and fails the test.
    template <typename Call> static std::optional<ProcessingError> processingError(Call call)
    {
        try {
            call();
        } catch (const ProcessingError &error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST(SplitManifest, EncodesKeysInOrderAndDecodesStrictly)
{
    SplitManifest manifest;
    manifest.originalFileName = s("报告 v2.pdf");
    manifest.totalSizeBytes = 9;
    manifest.totalParts = 1;
    manifest.masterSha256 = s("ab");
    manifest.parts = {{1, 1, s("报告 v2.pdf.part001"), 9, s("cd")}};
    // The encoding is compared byte for byte: fixed key order, no spaces, and the Chinese name as
    // plain UTF-8 without escapes.
    const QByteArray golden = QString::fromUtf8(
        "{\"OriginalFileName\":\"报告 v2.pdf\",\"TotalSizeBytes\":9,\"TotalParts\":1,\"MasterSha256\":\"ab\","
        "\"Parts\":[{\"PartIndex\":1,\"TotalParts\":1,\"PartFilePath\":\"报告 v2.pdf.part001\",\"PartSizeBytes\":9,"
        "\"ChecksumSha256\":\"cd\"}]}")
                                  .toUtf8();
    EXPECT_EQ(manifest.encode(), golden);
    EXPECT_EQ(SplitManifest::decode(golden), manifest);

    // Position 1 is just after the opening brace. An unknown key is ignored, even with a null
    // value.
    QByteArray extra = golden;
    extra.insert(1, "\"Note\":null,");
    EXPECT_EQ(SplitManifest::decode(extra), manifest);
    // A known key is strict about its type: a string, a fraction and null are each refused for a
    // count.
    for (const char *bad : {"\"TotalParts\":\"1\"", "\"TotalParts\":1.5", "\"TotalParts\":null"}) {
        QByteArray broken = golden;
        // "TotalParts":1 also occurs inside the part entry. Matching it together with the
        // MasterSha256 key that follows changes the top-level count alone.
        broken.replace("\"TotalParts\":1,\"MasterSha256\"", QByteArray(bad) + ",\"MasterSha256\"");
        EXPECT_THROW(SplitManifest::decode(broken), HealthJsonError) << bad;
    }
}

TEST(SplitManifest, NamesAndMatching)
{
    // Besides empty and dot names, both kinds of separator are refused, as are control characters
    // and invisible ones: U+202E reverses the text direction and U+200B has no width.
    for (const QString &name :
        {QString(), s("."), s(".."), s("a/b"), s("a\\b"), s("a\tb"), s("a\nb"), s("a\u202eb"), s("a\u200bb")})
        EXPECT_FALSE(SplitManifest::validName(name)) << name.toStdString();
    EXPECT_TRUE(SplitManifest::validName(s("报告 v2.pdf")));
    // Everything up to the last slash or backslash is dropped, so a path in a manifest cannot lead
    // out of a folder: ../../etc/passwd is reduced to passwd.
    EXPECT_EQ(SplitManifest::matchingName(s("dir\\sub\\a.part001")), s("a.part001"));
    EXPECT_EQ(SplitManifest::matchingName(s("dir/a.part001")), s("a.part001"));
    EXPECT_EQ(SplitManifest::matchingName(s("../../etc/passwd")), s("passwd"));
    // The number is padded to at least three digits and grows beyond that without being cut.
    EXPECT_EQ(SplitManifest::partFileName(s("r"), 1), s("r.part001"));
    EXPECT_EQ(SplitManifest::partFileName(s("r"), 1000), s("r.part1000"));
    EXPECT_EQ(SplitManifest::partFileName(s("r"), 10000), s("r.part10000"));
}

TEST_F(Splitting, PartsAndManifestRebuildTheSourceInAnyOrder)
{
    const QByteArray data = bytes(25);
    const QString source = write(s("data.bin"), data);
    QList<qint64> progressParts;
    // 25 bytes at 10 a part give parts of 10, 10 and 5 bytes. The manifest follows them as the
    // fourth and last output.
    const QStringList outputs = service().splitFile(source, 10, [&](double, qint64 part, qint64 parts) {
        EXPECT_EQ(parts, 3);
        progressParts << part;
    });
    ASSERT_EQ(outputs.size(), 4);
    EXPECT_TRUE(outputs.last().endsWith(s("data.bin.split-manifest.json")));
    EXPECT_TRUE(QFileInfo(outputs.first()).absolutePath().contains(s("/split-")));
    EXPECT_EQ(read(outputs[0]) + read(outputs[1]) + read(outputs[2]), data);
    EXPECT_EQ(read(outputs[2]).size(), 5);
    EXPECT_EQ(progressParts.last(), 3);
    const SplitManifest manifest = SplitManifest::decode(read(outputs.last()));
    // The master digest covers the whole source, while each part entry has the digest of its own
    // file.
    EXPECT_EQ(manifest.masterSha256, sha(data));
    EXPECT_EQ(manifest.parts[1].checksumSha256, sha256Hex(outputs[1]));

    // Reversing puts the manifest first and the parts as 3, 2, 1, so the merge has to find the
    // manifest and take the order from it.
    QStringList shuffled = outputs;
    std::reverse(shuffled.begin(), shuffled.end());
    const QString merged = service().mergeParts(shuffled);
    EXPECT_EQ(QFileInfo(merged).fileName(), s("data.bin"));
    EXPECT_TRUE(QFileInfo(merged).absolutePath().contains(s("/merged-")));
    EXPECT_EQ(read(merged), data);

    // Upper-case digests verify too.
    QByteArray upper = read(outputs.last());
    // Only the part digests are turned to upper case. The master digest stays as it was written.
    for (const SplitManifest::Part &part : manifest.parts)
        upper.replace(part.checksumSha256.toLatin1(), part.checksumSha256.toUpper().toLatin1());
    QFile::remove(outputs.last());
    QFile rewritten(outputs.last());
    ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly));
    rewritten.write(upper);
    rewritten.close();
    EXPECT_EQ(read(service().mergeParts(outputs)), data);
}

TEST_F(Splitting, PartCountsAtTheirBounds)
{
    const QString exact = write(s("exact"), bytes(10));
    // The manifest adds one to each count: 10 bytes at 10 or 11 a part give one part, and 11 bytes
    // at 10 give two.
    EXPECT_EQ(service().splitFile(exact, 10).size(), 2);
    EXPECT_EQ(service().splitFile(exact, 11).size(), 2);
    EXPECT_EQ(service().splitFile(write(s("one-more"), bytes(11)), 10).size(), 3);

    // 10'000 parts is the largest count accepted. One-byte parts reach it with a small file.
    const QString many = write(s("many"), bytes(10'000));
    const QStringList parts = service(1 << 20).splitFile(many, 1);
    ASSERT_EQ(parts.size(), 10'001);
    EXPECT_TRUE(parts[9'999].endsWith(s("many.part10000")));

    // Emptied and created again so that the listing below shows only what the refused split left.
    QDir(exports.path()).removeRecursively();
    QDir().mkpath(exports.path());
    const auto tooMany = processingError([&] { service().splitFile(write(s("too-many"), bytes(10'001)), 1); });
    ASSERT_TRUE(tooMany);
    EXPECT_EQ(tooMany->payload(), AppLocalization::string(s("split.too-many-parts")));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

    // An empty source, a part size of zero and a negative one are all reported as missing input,
    // before anything is written to the export folder.
    for (const auto &[path, size] :
        std::vector<std::pair<QString, qint64>> {{write(s("empty"), {}), 10}, {exact, 0}, {exact, -1}}) {
        const auto error = processingError([&] { service().splitFile(path, size); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ProcessingError::Kind::noInput);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Splitting, TamperedPartsLeaveNothingBehind)
{
    const QByteArray data = bytes(30);
    const QStringList outputs = service().splitFile(write(s("t.bin"), data), 10);
    const QString folder = QFileInfo(outputs.first()).absolutePath();
    // Gives each case its own copy of the three parts and the manifest. The originals stay
    // unchanged in the export folder, so its listing can be compared after each case.
    const auto copyAll = [&](const QString &name) {
        QDir().mkpath(inputs.filePath(name));
        QStringList copies;
        for (const QString &path : outputs) {
            const QString copy = QDir(inputs.filePath(name)).filePath(QFileInfo(path).fileName());
            EXPECT_TRUE(QFile::copy(path, copy));
            copies << copy;
        }
        return copies;
    };
    const auto before = [&] { return leftovers(); };
    const QStringList kept = before();

    // Without a kind, the error must be invalidOperation with the text of textKey. If named is
    // set, that text must also contain the name of the picked file at that index.
    struct Case
    {
        const char *name;
        std::function<QStringList(QStringList)> tamper;
        std::optional<ProcessingError::Kind> kind;
        const char *textKey;
        // The picked file the text names, if any.
        qsizetype named = -1;
    };
    // Reading leaves the position at the end, so the file is emptied and rewound before writing.
    // Without the seek the new content would start after a gap of zero bytes.
    const auto edit = [](const QString &path, const std::function<void(QByteArray &)> &change) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray all = file.readAll();
        change(all);
        file.resize(0);
        file.seek(0);
        file.write(all);
    };
    const std::vector<Case> cases = {
        {"flipped byte",
            [&](QStringList p) {
                // Flipping one bit keeps the size at 10 bytes, so only the digest can reveal it.
                edit(p[1], [](QByteArray &b) { b[3] = char(b[3] ^ 1); });
                return p;
            },
            std::nullopt, "split.part.checksum-mismatch", 1},
        {"appended byte",
            [&](QStringList p) {
                // The part grows from 10 to 11 bytes. The message is the same as for changed
                // content.
                edit(p[2], [](QByteArray &b) { b.append('x'); });
                return p;
            },
            std::nullopt, "split.part.checksum-mismatch", 2},
        {"missing part",
            [](QStringList p) {
                p.removeAt(1);
                return p;
            },
            std::nullopt, "split.integrity.failed"},
        {"one name twice",
            [&](QStringList p) {
                // Part 2 is replaced by a copy of part 1 from another folder. The paths differ but
                // the file names are equal, and parts are matched by name.
                p[1] = copyAll(s("other"))[0];
                return p;
            },
            std::nullopt, "split.integrity.failed"},
        {"extra file",
            [&](QStringList p) {
                p << write(s("extra.txt"), "x");
                return p;
            },
            std::nullopt, "split.integrity.failed"},
        {"no manifest",
            [](QStringList p) {
                p.removeLast();
                return p;
            },
            std::nullopt, "split.manifest.required"},
        {"two manifests",
            [&](QStringList p) {
                // The second manifest is an exact copy, yet two are refused in the same way as
                // none.
                p << copyAll(s("second")).last();
                return p;
            },
            std::nullopt, "split.manifest.required"},
        {"index gap",
            [&](QStringList p) {
                // Three entries remain but their indexes run 1, 2, 4, so a check of the count
                // alone would miss it.
                edit(p.last(), [](QByteArray &b) { b.replace("\"PartIndex\":3", "\"PartIndex\":4"); });
                return p;
            },
            std::nullopt, "split.integrity.failed"},
    };
    for (const Case &test : cases) {
        // The folder is named after the case, because QFile::copy does not overwrite and two cases
        // sharing a folder would fail to copy.
        const QStringList picked
            = test.tamper(copyAll(QString::fromLatin1(test.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        const auto error = processingError([&] { service().mergeParts(picked); });
        ASSERT_TRUE(error) << test.name;
        if (test.kind) {
            EXPECT_EQ(error->kind(), *test.kind) << test.name;
        } else {
            EXPECT_EQ(error->kind(), ProcessingError::Kind::invalidOperation) << test.name;
            const QString key = QString::fromLatin1(test.textKey);
            EXPECT_EQ(error->payload(),
                test.named < 0 ? AppLocalization::string(key)
                               : AppLocalization::format(key, {QFileInfo(picked[test.named]).fileName()}))
                << test.name;
        }
        // The listing includes hidden entries, so neither a finished nor a half-written merge
        // folder may remain.
        EXPECT_EQ(leftovers(), kept) << test.name;
    }
    EXPECT_EQ(QFileInfo(folder).fileName().left(6), s("split-"));
}

TEST_F(Splitting, ManifestSizeBound)
{
    const QStringList outputs = service().splitFile(write(s("m.bin"), bytes(8)), 4);
    QByteArray manifest = read(outputs.last());
    // The limit itself is accepted, and one byte more is refused.
    for (const qint64 size : {SplitManifest::maximumFileBytes, SplitManifest::maximumFileBytes + 1}) {
        QByteArray padded = manifest;
        // The added key costs 9 bytes besides its filler: 7 for "Pad":" and 2 for the closing
        // quote and comma. Decoding ignores unknown keys, so the padded manifest stays valid and
        // only its size is tested.
        padded.insert(1, "\"Pad\":\"" + QByteArray(int(size - manifest.size() - 9), 'x') + "\",");
        ASSERT_EQ(padded.size(), size);
        QFile file(outputs.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(padded);
        file.close();
        const auto error = processingError([&] { service().mergeParts(outputs); });
        if (size == SplitManifest::maximumFileBytes) {
            EXPECT_FALSE(error);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), ProcessingError::Kind::unreadableFile);
            // The error carries the full path of the manifest, not a localized text.
            EXPECT_EQ(error->payload(), outputs.last());
        }
    }
}

TEST_F(Splitting, ChangedSourcesCancellationAndFifosLeaveNothing)
{
    const QString source = write(s("grow.bin"), bytes(40));
    const auto grown = processingError([&] {
        // The source should give four parts of 10 bytes. It grows while part 2 is reported, and
        // the split must fail even though the first 40 bytes are unchanged.
        service().splitFile(source, 10, [&](double, qint64 part, qint64) {
            if (part == 2) {
                QFile file(source);
                file.open(QIODevice::Append);
                file.write("more");
            }
        });
    });
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->kind(), ProcessingError::Kind::unreadableFile);
    const QString shrink = write(s("shrink.bin"), bytes(40));
    const auto shrunk = processingError([&] {
        // Cutting the file to 15 bytes ends it in the middle of part 2, so parts 3 and 4 have no
        // data to read.
        service().splitFile(shrink, 10, [&](double, qint64 part, qint64) {
            if (part == 2)
                QFile(shrink).resize(15);
        });
    });
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

    const QString stop = write(s("stop.bin"), bytes(40));
    // This cancels the fixture's shared token, so from here on the test builds its services
    // directly and does not use service().
    EXPECT_THROW(service().splitFile(stop, 10,
                     [&](double, qint64 part, qint64) {
                         if (part == 2)
                             cancel.cancel();
                     }),
        CancellationError);
    EXPECT_TRUE(leftovers().isEmpty());
    // The merge gets a token of its own, which is cancelled at its first progress report.
    CancellationToken mergeCancel;
    const QStringList parts = FileSplitterService(FileExportService(exports.path()), 4).splitFile(stop, 10);
    // The finished split is still in the export folder, so the later checks compare with this
    // listing and do not expect an empty folder.
    const QStringList before = leftovers();
    EXPECT_THROW(FileSplitterService(FileExportService(exports.path()), 4, mergeCancel)
                     .mergeParts(parts, [&](double, qint64, qint64) { mergeCancel.cancel(); }),
        CancellationError);
    EXPECT_EQ(leftovers(), before);

    const QString fifo = inputs.filePath(s("pipe"));
    // Opening a FIFO for reading normally blocks until a writer appears. The service must
    // therefore return an error here and not hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto fromFifo
        = processingError([&] { FileSplitterService(FileExportService(exports.path()), 4).splitFile(fifo, 10); });
    ASSERT_TRUE(fromFifo);
    EXPECT_EQ(fromFifo->kind(), ProcessingError::Kind::unreadableFile);
    QStringList withFifo = parts;
    // The FIFO has the name of the first part, so it matches the manifest and differs only in its
    // file type.
    const QString fifoPart = QDir(inputs.path()).filePath(QFileInfo(parts[0]).fileName());
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoPart).constData(), 0600), 0);
    withFifo[0] = fifoPart;
    const auto partFifo
        = processingError([&] { FileSplitterService(FileExportService(exports.path()), 4).mergeParts(withFifo); });
    ASSERT_TRUE(partFifo);
    EXPECT_EQ(partFifo->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_EQ(leftovers(), before);
}

TEST_F(Splitting, PartsReadBackWithTheSystemTools)
{
    // Three full parts of 1 MiB and a last one of 17 bytes, so with the manifest there are five
    // outputs.
    const QByteArray data = bytes(3 * 1024 * 1024 + 17);
    const QStringList outputs = service(1 << 20).splitFile(write(s("real.bin"), data), 1024 * 1024);
    ASSERT_EQ(outputs.size(), 5);
    const SplitManifest manifest = SplitManifest::decode(read(outputs.last()));
    QProcess sum;
    // mid(0, 4) leaves the manifest out. sha256sum prints one line for each file in the order
    // given, starting with the digest.
    sum.start(s("sha256sum"), outputs.mid(0, 4));
    ASSERT_TRUE(sum.waitForFinished(30'000));
    const QStringList lines
        = QString::fromUtf8(sum.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].section(QLatin1Char(' '), 0, 0), manifest.parts[i].checksumSha256);
    QProcess cat;
    // Joining the parts in order gives the source back without the service or the manifest.
    cat.start(s("cat"), outputs.mid(0, 4));
    ASSERT_TRUE(cat.waitForFinished(30'000));
    EXPECT_EQ(cat.readAllStandardOutput(), data);
}

TEST_F(Splitting, HiddenFoldersGoAtTheNextRunOnlyWhenTheirRunIsGone)
{
    // A second live process stands for another instance of the program, and its mark must protect
    // its folder.
    RunningChild otherInstance;
    ASSERT_TRUE(otherInstance.started());
    // The mark of a process that has already ended.
    const QString gone = goneProcessMark();
    ASSERT_FALSE(gone.isEmpty());
    const QString own = PartialOwner::markOfThisProcess();
    ASSERT_FALSE(own.isEmpty());
    const QDir folder(exports.path());
    // old sets the folder back by two days before the run, and kept says whether it should still
    // exist afterwards.
    struct Case
    {
        QString name;
        bool old;
        bool kept;
    };
    // With a mark, the owner decides and age does not count: a folder of an ended process goes
    // even when new, and one of a live process stays even when two days old. Without a mark, the
    // two-day-old folder goes and the new one stays.
    const Case cases[] = {
        {s(".split-A1.") + gone + s(".partial"), false, false},
        {s(".merged-A2.") + gone + s(".partial"), false, false},
        {s(".merged-B1.") + own + s(".partial"), true, true},
        {s(".split-B2.") + otherInstance.mark() + s(".partial"), true, true},
        // Named before runs marked theirs: the age rule.
        {s(".split-0F2E-left.partial"), true, false},
        {s(".merged-0F2E-new.partial"), false, true},
    };
    for (const Case &c : cases) {
        writeTestFile(folder.filePath(c.name + s("/data.bin.part001")), "part");
        // Aged after its file is written, since adding an entry would renew the folder's
        // modification time.
        if (c.old)
            ageTestEntry(folder.filePath(c.name), 2 * 24 * 3600);
    }
    // Links in a hidden folder's name: what they lead to stays whole.
    QTemporaryDir outside;
    writeTestFile(outside.filePath(s("keep/inner.txt")), "outside");
    // Both links qualify for removal by name, one under the age rule and the other through its
    // ended owner.
    const QStringList links = {s(".split-x.partial"), s(".merged-y.") + gone + s(".partial")};
    for (const QString &name : links) {
        ASSERT_TRUE(QFile::link(outside.path(), folder.filePath(name)));
        ageTestEntry(folder.filePath(name), 2 * 24 * 3600);
    }

    // An ordinary split triggers the cleanup. 12 bytes at 10 a part give two parts and the
    // manifest.
    const QStringList outputs = service().splitFile(write(s("next.bin"), bytes(12)), 10);
    EXPECT_EQ(outputs.size(), 3);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(folder.filePath(c.name)), c.kept) << c.name.toStdString();
    // The file lies one level down, so a removal that went through the link and into its
    // subfolders would show here.
    EXPECT_EQ(read(outside.filePath(s("keep/inner.txt"))), QByteArrayLiteral("outside"));
}

TEST_F(Splitting, ARunInTheSameFolderLeavesAnotherRunsFolderAlone)
{
    // A second run starts while the first is between its parts, as from another window.
    const QByteArray data = bytes(30);
    const QString source = write(s("first.bin"), data);
    // Another seed gives the second file different content, so parts mixed up between the runs
    // would be noticed.
    const QString other = write(s("second.bin"), bytes(12, 9));
    QStringList inner;
    const QStringList outputs = service().splitFile(source, 10, [&](double, qint64, qint64) {
        // The nested split runs inside the first progress report. Its result fills inner, so later
        // reports do not start another one.
        if (inner.isEmpty())
            inner = service().splitFile(other, 10);
    });
    // The nested run does its cleanup while the first run's folder is unfinished. That folder
    // belongs to this live process, so it must survive and still yield three parts and a manifest.
    ASSERT_EQ(outputs.size(), 4);
    EXPECT_EQ(read(outputs[0]) + read(outputs[1]) + read(outputs[2]), data);
    EXPECT_EQ(read(service().mergeParts(outputs)), data);
    EXPECT_EQ(inner.size(), 3);
}
