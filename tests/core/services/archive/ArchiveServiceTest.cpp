/*
 * Runs the archive service, its result summary and the ZIP reader and writer on files in a
 * temporary folder. Most service tests write input files, zip or extract them, then compare the
 * names and bytes on disk. The results are cross-checked with the system's unzip, zipinfo and zip,
 * so an error made alike by reader and writer does not go unnoticed. Hostile and damaged archives
 * are built byte by byte, because an ordinary tool would not produce them. After a failure the
 * folders are listed again to show that nothing partial is left.
 */
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/services/archive/ArchiveError.h"
#include "core/services/archive/ArchiveResultSummary.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/archive/ZipError.h"
#include "platform/archive/ZipReader.h"
#include "platform/archive/ZipWriter.h"
#include "platform/settings/Settings.h"
#include "support/CraftedZip.h"
#include "support/TestEnvironment.h"
#include "support/UuidPattern.h"

namespace {

// A folder of its own for each test, inside the test run's folder.
class Workspace final
{
public:
    // QTemporaryDir replaces the XXXXXX with random characters, creates the folder and removes it
    // with its contents when the workspace is destroyed.
    Workspace()
        : m_dir(TestEnvironment::rootPath() + QStringLiteral("/archive-XXXXXX"))
    { }
    // Only builds the path and creates nothing, so it also serves for files that are meant to be
    // absent.
    QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    // Creates the folder, and its parents if needed, before returning the path.
    QString folder(const QString &relative) const
    {
        const QString result = path(relative);
        QDir().mkpath(result);
        return result;
    }

private:
    QTemporaryDir m_dir;
};

// Creates the parent folders and replaces an existing file. A failed ASSERT leaves just this
// helper: the test is marked as failed but its remaining lines still run.
void writeArchiveFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

// A file that cannot be opened reads as empty. Comparing with known content that is not empty
// therefore fails for an absent file too.
QByteArray readArchiveFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size is the seed, so the same size gives the same bytes in every run and a failure can be
// repeated. Bytes like these hardly compress, and a shifted or dropped block shows up in a
// comparison.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator {quint32(size)};
    for (char &byte : data)
        byte = char(generator.bounded(256));
    return data;
}

// Every name in a folder, hidden ones included, sorted.
QStringList namesIn(const QString &folder)
{
    // System is needed besides Hidden: without it QDir leaves out named pipes and broken links,
    // and leftovers of that kind would go unseen.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// An exit code of -1 stands for a program that did not start, crashed or ran out of time.
struct ProcessResult
{
    int exitCode = -1;
    QString output;
};

// Runs a system tool with an argument vector (never a shell line).
ProcessResult run(const QString &program, const QStringList &arguments, const QString &workingDirectory = {})
{
    QProcess process;
    // Error output is joined to the normal output, so a failed check can print everything the tool
    // said.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // Waits two minutes at most. waitForFinished() also returns false when the program could not
    // be started, and errorString() then names the reason.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromLocal8Bit(process.readAll()) + process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

// The methods `unzip -v` reports, one per entry.
QStringList unzipMethods(const QString &archive)
{
    const ProcessResult listing = run(QStringLiteral("unzip"), {QStringLiteral("-v"), archive});
    EXPECT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    QStringList methods;
    bool inTable = false;
    for (const QString &line : listing.output.split(QLatin1Char('\n'))) {
        // The table lies between two dashed lines. The first one ends the header; the second comes
        // before the totals, which must not be read as an entry.
        if (line.startsWith(QStringLiteral("--------"))) {
            if (inTable)
                break;
            inTable = true;
            continue;
        }
        if (inTable) {
            // The columns are padded with several spaces, so these are reduced to one before
            // splitting. The method is the second column, after the length.
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            if (columns.size() > 1)
                methods << columns[1];
        }
    }
    return methods;
}

QStringList zipinfoNames(const QString &archive)
{
    const ProcessResult listing = run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    EXPECT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    // The output ends with a line break, which would otherwise add an empty name.
    QStringList names = listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted by character code, as in readerNames(), so both lists can be compared with one
    // expected list whatever the order inside the archive. Capitals come first: "Docs/" stands
    // before "a.txt".
    names.sort();
    return names;
}

// The names as this project's own reader sees them, to be set against those from zipinfo.
QStringList readerNames(const QString &archive)
{
    QStringList names;
    for (const ZipEntryInfo &entry : ZipReader(archive).entries())
        names << entry.name;
    names.sort();
    return names;
}

// unzip -t reads each entry and checks its CRC without writing files. The text is checked as well
// as the exit code.
void expectSystemUnzipAccepts(const QString &archive)
{
    const ProcessResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains(QStringLiteral("No errors detected"))) << test.output.toStdString();
}

// Asks both the system tool and the reader whether the entries are uncompressed.
void expectAllStored(const QString &archive)
{
    const QStringList methods = unzipMethods(archive);
    // A loop over an empty list would pass without checking anything, so an unreadable listing has
    // to fail here.
    EXPECT_FALSE(methods.isEmpty());
    for (const QString &method : methods)
        EXPECT_EQ(method, QStringLiteral("Stored"));
    for (const ZipEntryInfo &entry : ZipReader(archive).entries()) {
        EXPECT_TRUE(entry.stored) << entry.name.toStdString();
        EXPECT_EQ(entry.compressedSize, entry.size) << entry.name.toStdString();
    }
}

// The members are built in the order they are declared, and that order matters: exportFolder is
// created inside workspace, and service is given exportFolder. Moving one of them up would use a
// member that does not exist yet.
class ArchiveServiceTest : public ::testing::Test
{
protected:
    // Error texts follow this setting, so it is fixed instead of depending on the machine. It is
    // removed again afterwards because the settings are shared by the whole test run.
    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }

    Workspace workspace;
    QString exportFolder = workspace.folder(QStringLiteral("exports"));
    ArchiveService service {FileExportService(exportFolder)};
};

} // namespace

TEST_F(ArchiveServiceTest, ZipStoresEverythingAndExtractRestoresIt)
{
    const QByteArray big = randomBytes(300'000);
    writeArchiveFile(workspace.path(QStringLiteral("in/a.txt")), "alpha\n");
    writeArchiveFile(workspace.path(QStringLiteral("in/Docs/sub/b.bin")), big);
    writeArchiveFile(workspace.path(QStringLiteral("in/Docs/.hidden")), "h");
    // An empty folder has no file whose path would imply it, so it survives only if it gets an
    // entry of its own.
    workspace.folder(QStringLiteral("in/Docs/empty"));

    const QString archive
        = service.zip({workspace.path(QStringLiteral("in/a.txt")), workspace.path(QStringLiteral("in/Docs"))},
            QStringLiteral("Pack"));
    EXPECT_EQ(QFileInfo(archive).absolutePath(), exportFolder);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Pack-%1\\.zip$").arg(uuidPattern))
                    .match(QFileInfo(archive).fileName())
                    .hasMatch())
        << archive.toStdString();
    // The archive is the sole item in the export folder, hidden names included, so the staging
    // folder is gone.
    EXPECT_EQ(namesIn(exportFolder), QStringList {QFileInfo(archive).fileName()});

    // Folders have their own entries, ending with a slash. A folder given as input keeps its name
    // as the root of its contents, while a file stands at the top level without its source path.
    const QStringList expected {QStringLiteral("Docs/"), QStringLiteral("Docs/.hidden"), QStringLiteral("Docs/empty/"),
        QStringLiteral("Docs/sub/"), QStringLiteral("Docs/sub/b.bin"), QStringLiteral("a.txt")};
    EXPECT_EQ(readerNames(archive), expected);
    EXPECT_EQ(zipinfoNames(archive), expected);
    expectSystemUnzipAccepts(archive);
    expectAllStored(archive);

    const QString folder = service.extract(archive);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^extracted-%1$").arg(uuidPattern))
                    .match(QFileInfo(folder).fileName())
                    .hasMatch());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), exportFolder);
    EXPECT_EQ(readArchiveFile(folder + QStringLiteral("/a.txt")), QByteArray("alpha\n"));
    EXPECT_EQ(readArchiveFile(folder + QStringLiteral("/Docs/sub/b.bin")), big);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Docs/empty")).isDir());
    // No temporary names are left behind.
    EXPECT_EQ(namesIn(folder + QStringLiteral("/Docs")),
        (QStringList {QStringLiteral(".hidden"), QStringLiteral("empty"), QStringLiteral("sub")}));

    const ArchiveResultSummary summary = ArchiveResultSummary::extractedFolder(folder);
    // Three files were extracted, but .hidden does not count in the summary.
    EXPECT_EQ(summary.fileCount, 2);
    // "alpha\n" is 6 bytes, which with the 300,000 random ones makes 300,006. The byte of .hidden
    // is not included.
    EXPECT_EQ(summary.totalByteCount, 6 + big.size());
    EXPECT_EQ(summary.fileTypes, (QStringList {QStringLiteral("BIN"), QStringLiteral("TXT")}));
    EXPECT_EQ(summary.filePaths,
        (QStringList {folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/Docs/sub/b.bin")}));
}

TEST_F(ArchiveServiceTest, NamesAreDeduplicatedWithoutRegardToCase)
{
    struct Case
    {
        QStringList inputs; // relative paths, each made as a small file
        QStringList names;  // the archive's root entries, sorted
    };
    // The first file keeps its name and later ones get a number before the last extension, hence
    // "A.TAR (1).GZ". Numbers count up over names that differ only in case: after photo.jpg and
    // photo (1).jpg, Photo.JPG becomes "Photo (2).JPG". Each name keeps its own capitals.
    const QList<Case> cases {
        {{QStringLiteral("one/photo.jpg"), QStringLiteral("two/photo.jpg")},
            {QStringLiteral("photo (1).jpg"), QStringLiteral("photo.jpg")}},
        {{QStringLiteral("one/Notes"), QStringLiteral("two/notes")},
            {QStringLiteral("Notes"), QStringLiteral("notes (1)")}},
        {{QStringLiteral("one/photo.jpg"), QStringLiteral("two/photo.jpg"), QStringLiteral("three/Photo.JPG")},
            {QStringLiteral("Photo (2).JPG"), QStringLiteral("photo (1).jpg"), QStringLiteral("photo.jpg")}},
        {{QStringLiteral("one/README"), QStringLiteral("two/README")},
            {QStringLiteral("README"), QStringLiteral("README (1)")}},
        {{QStringLiteral("one/a.tar.gz"), QStringLiteral("two/A.TAR.GZ")},
            {QStringLiteral("A.TAR (1).GZ"), QStringLiteral("a.tar.gz")}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        QStringList paths;
        for (const QString &input : c.inputs) {
            // Each case has a folder of its own, so files from an earlier case cannot be mistaken
            // for the inputs of this one.
            const QString path = workspace.path(QStringLiteral("case%1/%2").arg(i).arg(input));
            // The file holds its own relative path, which tells afterwards which of two equally
            // named inputs an entry came from.
            writeArchiveFile(path, input.toUtf8());
            paths << path;
        }
        const QString archive = service.zip(paths, QStringLiteral("dup"));
        EXPECT_EQ(readerNames(archive), c.names) << "case " << i;
        EXPECT_EQ(zipinfoNames(archive), c.names) << "case " << i;
        expectSystemUnzipAccepts(archive);

        // Each entry holds the file given at that position.
        const QString folder = service.extract(archive);
        EXPECT_EQ(readArchiveFile(folder + QLatin1Char('/') + QFileInfo(c.inputs.first()).fileName()),
            c.inputs.first().toUtf8());
    }
}

TEST_F(ArchiveServiceTest, ArchiveNamesAreSanitized)
{
    // Spaces and line breaks at the ends are cut first, then each forbidden character becomes one
    // hyphen: " :: " is trimmed to "::" and gives "--". If nothing is left after trimming, the
    // name is "archive". Letters outside ASCII are kept.
    const QList<std::pair<QString, QString>> cases {
        {QStringLiteral("My:Files?"), QStringLiteral("My-Files-")},
        {QStringLiteral("   "), QStringLiteral("archive")},
        {QString(), QStringLiteral("archive")},
        {QStringLiteral("a/b\\c*d|e\"f<g>h%i"), QStringLiteral("a-b-c-d-e-f-g-h-i")},
        {QStringLiteral("  Report 2024\n"), QStringLiteral("Report 2024")},
        {QStringLiteral(" :: "), QStringLiteral("--")},
        {QStringLiteral("报告"), QStringLiteral("报告")},
    };
    writeArchiveFile(workspace.path(QStringLiteral("in/x.txt")), "x");
    for (const auto &[named, stem] : cases) {
        const QString archive = service.zip({workspace.path(QStringLiteral("in/x.txt"))}, named);
        // The stem is escaped so that its characters are matched literally. Both values are filled
        // in by one arg() call, so text in the first cannot be taken for a place marker of the
        // second.
        const QRegularExpression pattern(
            QStringLiteral("^%1-%2\\.zip$").arg(QRegularExpression::escape(stem), uuidPattern));
        EXPECT_TRUE(pattern.match(QFileInfo(archive).fileName()).hasMatch())
            << named.toStdString() << " gave " << archive.toStdString();
        EXPECT_TRUE(QFileInfo(archive).isFile());
    }
}

TEST_F(ArchiveServiceTest, AnEmptyListThrowsNoInputAndCreatesNothing)
{
    try {
        service.zip({}, QStringLiteral("nothing"));
        // Reached only if nothing was thrown; it records the failure and returns from the test.
        FAIL() << "expected noInput";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::noInput);
    }
    EXPECT_TRUE(namesIn(exportFolder).isEmpty());
}

TEST_F(ArchiveServiceTest, NoStagingFolderRemainsAfterSuccessOrFailure)
{
    writeArchiveFile(workspace.path(QStringLiteral("in/a.txt")), "a");
    const QString archive = service.zip({workspace.path(QStringLiteral("in/a.txt"))}, QStringLiteral("ok"));
    EXPECT_EQ(namesIn(exportFolder), QStringList {QFileInfo(archive).fileName()});

    // The absent file comes second, so the first one can already have been copied into the staging
    // folder when the error occurs. That is the state the clean-up has to deal with.
    const QString missing = workspace.path(QStringLiteral("in/missing.txt"));
    try {
        service.zip({workspace.path(QStringLiteral("in/a.txt")), missing}, QStringLiteral("fails"));
        FAIL() << "expected a copy error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile);
        // The error names the input that could not be read, not its place in the staging folder.
        EXPECT_EQ(error.payload(), missing);
    }
    // Only the first archive: no staging folder, no second archive.
    EXPECT_EQ(namesIn(exportFolder), QStringList {QFileInfo(archive).fileName()});
}

TEST_F(ArchiveServiceTest, ALongNameIsShortenedToFitTheFileSystem)
{
    writeArchiveFile(workspace.path(QStringLiteral("in/a.txt")), "a");
    // 300 bytes of UTF-8 either way; the three-byte characters must not be split.
    for (const QString &named : {QString(300, QLatin1Char('n')), QString(100, QChar(0x957F))}) {
        const QString archive = service.zip({workspace.path(QStringLiteral("in/a.txt"))}, named);
        const QString name = QFileInfo(archive).fileName();
        // Common file systems allow 255 bytes for a name. The unique part and the extension count
        // too, so it is the stem that has to give way.
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        // The stem may hold nothing but the repeated character. A character cut in the middle
        // would decode to something else and break the match.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1+-%2\\.zip$").arg(QString(named.at(0)), uuidPattern))
                        .match(name)
                        .hasMatch())
            << name.toStdString();
        EXPECT_EQ(readerNames(archive), QStringList {QStringLiteral("a.txt")});
    }
}

TEST_F(ArchiveServiceTest, ZippingAParentOfTheExportFolderLeavesTheStagingFolderOut)
{
    writeArchiveFile(workspace.path(QStringLiteral("a.txt")), "a");
    // The workspace contains the export folder, and with it the staging folder into which the copy
    // is being made. Without an exception the copy would take in its own output.
    const QString archive = service.zip({workspace.path()}, QStringLiteral("self"));
    for (const QString &name : readerNames(archive))
        EXPECT_FALSE(name.contains(QStringLiteral("archive-input-"))) << name.toStdString();
    // Shows that the rest of the folder was archived, so the check above does not pass merely
    // because the archive is empty.
    EXPECT_TRUE(readerNames(archive).contains(QFileInfo(workspace.path()).fileName() + QStringLiteral("/a.txt")));
}

TEST_F(ArchiveServiceTest, SymbolicLinksInsideInputFoldersAreLeftOut)
{
    writeArchiveFile(workspace.path(QStringLiteral("outside/secret.txt")), "secret");
    writeArchiveFile(workspace.path(QStringLiteral("in/Box/a.txt")), "a");
    // One link points to a file and one to a folder. The second matters more: following it would
    // bring in a whole tree from outside the input.
    ASSERT_TRUE(QFile::link(
        workspace.path(QStringLiteral("outside/secret.txt")), workspace.path(QStringLiteral("in/Box/file-link"))));
    ASSERT_TRUE(
        QFile::link(workspace.path(QStringLiteral("outside")), workspace.path(QStringLiteral("in/Box/folder-link"))));
    const QString archive = service.zip({workspace.path(QStringLiteral("in/Box"))}, QStringLiteral("links"));
    // Neither the links nor what they point to appear, and zip() does not fail because of them.
    EXPECT_EQ(readerNames(archive), (QStringList {QStringLiteral("Box/"), QStringLiteral("Box/a.txt")}));
}

TEST_F(ArchiveServiceTest, SummaryCountsVisibleRegularFilesSortedByCodeOrder)
{
    const QString folder = workspace.folder(QStringLiteral("summary"));
    writeArchiveFile(folder + QStringLiteral("/a.txt"), "aa");
    writeArchiveFile(folder + QStringLiteral("/B.TXT"), "bbb");
    writeArchiveFile(folder + QStringLiteral("/c.pdf"), "cccc");
    writeArchiveFile(folder + QStringLiteral("/.DS_Store"), "hidden");
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/link.txt")));

    const ArchiveResultSummary summary = ArchiveResultSummary::extractedFolder(folder);
    // The hidden file and the link are left out, so three files remain with 2 + 3 + 4 = 9 bytes.
    EXPECT_EQ(summary.fileCount, 3);
    EXPECT_EQ(summary.totalByteCount, 9);
    // Types are extensions in upper case, each listed once: B.TXT and a.txt together give a single
    // TXT.
    EXPECT_EQ(summary.fileTypes, (QStringList {QStringLiteral("PDF"), QStringLiteral("TXT")}));
    EXPECT_EQ(summary.filePaths,
        (QStringList {
            folder + QStringLiteral("/B.TXT"), folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/c.pdf")}));

    // Nested files count and sort among the others; hidden folders are not entered.
    writeArchiveFile(folder + QStringLiteral("/sub/Z"), "z");
    writeArchiveFile(folder + QStringLiteral("/.git/config"), "ignored");
    const ArchiveResultSummary nested = ArchiveResultSummary::extractedFolder(folder);
    // sub/Z is counted, but it has no extension and so adds no type.
    EXPECT_EQ(nested.fileCount, 4);
    EXPECT_EQ(nested.fileTypes, (QStringList {QStringLiteral("PDF"), QStringLiteral("TXT")}));
    // The sort goes by file name and not by path: Z comes after B.TXT and before a.txt because
    // capitals have lower codes. By path, sub/Z would be last.
    EXPECT_EQ(nested.filePaths,
        (QStringList {folder + QStringLiteral("/B.TXT"), folder + QStringLiteral("/sub/Z"),
            folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/c.pdf")}));

    try {
        // A folder that does not exist is an error, not a summary with zero files.
        ArchiveResultSummary::extractedFolder(workspace.path(QStringLiteral("no-such-folder")));
        FAIL() << "expected an error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile);
    }
}

TEST_F(ArchiveServiceTest, HostileArchivesAreRefusedAndLeaveNothing)
{
    const QString outside = workspace.folder(QStringLiteral("outside"));
    // The absolute entry aims at a folder inside the workspace, so a file written there would be
    // found by the checks below.
    const QString absoluteTarget = outside + QStringLiteral("/abs.txt");
    const QByteArray good("good data\n");
    // Just below 0xFFFFFFFF, the value that marks a size kept in a ZIP64 field, so it is taken as
    // a size. Five such entries declare 5 x 4,294,967,280 = 21,474,836,400 bytes while holding one
    // byte each.
    constexpr quint32 nearly4GiB = 0xFFFFFFF0u;

    struct Case
    {
        const char *label;
        // Fields are given by position: name, data, Unix mode, CRC, declared size. The upper
        // digits of the mode are the file type: 0120777 is a symbolic link, 0010644 a named pipe,
        // 0100644 a regular file.
        QList<CraftedEntry> entries;
        ArchiveError::Kind kind;
    };
    // Several cases put a good entry first, so that extraction may have something to undo.
    // "sub/../../x" starts inside the target but ends one level above it, and "./a.txt" is the
    // same path as "a.txt" once the dot is dropped; comparing the raw names would miss both.
    const QList<Case> cases {
        {"parent path", {{"../x", "x"}}, ArchiveError::Kind::unsafeEntry},
        {"parent path after a good entry", {{"ok.txt", good}, {"sub/../../x", "x"}}, ArchiveError::Kind::unsafeEntry},
        {"backslash parent path", {{"..\\x", "x"}}, ArchiveError::Kind::unsafeEntry},
        {"absolute path", {{QFile::encodeName(absoluteTarget), "x"}}, ArchiveError::Kind::unsafeEntry},
        {"symbolic link pointing out", {{"ok.txt", good}, {"link", "../outside", 0120777}, {"link/x", "x"}},
            ArchiveError::Kind::unsafeEntry},
        {"named pipe", {{"pipe", {}, 0010644}}, ArchiveError::Kind::unsafeEntry},
        {"same path twice", {{"a.txt", "1"}, {"./a.txt", "2"}}, ArchiveError::Kind::unsafeEntry},
        {"file and folder at one path", {{"a", "1"}, {"a/b", "2"}}, ArchiveError::Kind::unsafeEntry},
        {"wrong CRC after a good entry", {{"ok.txt", good}, {"bad.txt", "corrupted", 0100644, 0x12345678u}},
            ArchiveError::Kind::checksumMismatch},
        {"huge declared size",
            {{"ok.txt", good}, {"h1", "x", 0100644, std::nullopt, nearly4GiB},
                {"h2", "x", 0100644, std::nullopt, nearly4GiB}, {"h3", "x", 0100644, std::nullopt, nearly4GiB},
                {"h4", "x", 0100644, std::nullopt, nearly4GiB}, {"h5", "x", 0100644, std::nullopt, nearly4GiB}},
            ArchiveError::Kind::limitExceeded},
    };

    for (const Case &c : cases) {
        const QString archive = workspace.path(QStringLiteral("hostile.zip"));
        QFile::remove(archive);
        writeArchiveFile(archive, craftZip(c.entries));
        try {
            const QString folder = service.extract(archive);
            // ADD_FAILURE records the failure and goes on, unlike FAIL, so the remaining cases are
            // still tried.
            ADD_FAILURE() << c.label << ": extracted into " << folder.toStdString();
        } catch (const ArchiveError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.label << ": " << error.what();
            // A description equal to its key would mean that no translation was found.
            EXPECT_NE(error.localizedDescription(), error.localizationKey()) << c.label;
        }
        // Nothing partial: no "extracted-" folder, nothing written next to or outside it.
        EXPECT_TRUE(namesIn(exportFolder).isEmpty())
            << c.label << ": " << namesIn(exportFolder).join(u' ').toStdString();
        EXPECT_TRUE(namesIn(outside).isEmpty()) << c.label;
        EXPECT_FALSE(QFileInfo::exists(workspace.path(QStringLiteral("x")))) << c.label;
        // Lists the whole workspace, so a file written under an unforeseen name is noticed too.
        // The export folder is there because the fixture made it.
        EXPECT_EQ(namesIn(workspace.path()),
            (QStringList {QStringLiteral("exports"), QStringLiteral("hostile.zip"), QStringLiteral("outside")}))
            << c.label;
    }
}

TEST_F(ArchiveServiceTest, DamagedAndForeignFilesAreReportedAsDamaged)
{
    writeArchiveFile(workspace.path(QStringLiteral("in/a.txt")), randomBytes(5000));
    const QString archive = service.zip({workspace.path(QStringLiteral("in/a.txt"))}, QStringLiteral("cut"));
    const QByteArray whole = readArchiveFile(archive);

    // A ZIP file is read from the directory at its end, which the truncated archive has lost. The
    // last two cases declare the size that announces a ZIP64 field but carry no such field; they
    // count as damaged and not as exceeding a limit.
    const QList<std::pair<const char *, QByteArray>> cases {
        {"not an archive", randomBytes(4096)},
        {"truncated archive", whole.left(whole.size() / 2)},
        {"empty file", QByteArray()},
        {"size 0xFFFFFFFF without a ZIP64 field", craftZip({{"x", "x", 0100644, std::nullopt, 0xFFFFFFFFu}})},
        {"4 GiB - 1 declared after a good entry",
            craftZip({{"ok.txt", "good"}, {"x", "x", 0100644, std::nullopt, 0xFFFFFFFFu}})},
    };
    for (const auto &[label, bytes] : cases) {
        const QString path = workspace.path(QStringLiteral("broken.zip"));
        QFile::remove(path);
        writeArchiveFile(path, bytes);
        try {
            service.extract(path);
            ADD_FAILURE() << label << ": extracted";
        } catch (const ArchiveError &error) {
            EXPECT_EQ(error.kind(), ArchiveError::Kind::damaged) << label << ": " << error.what();
        }
        // The archive made at the start is still the sole item, so none of the attempts left a
        // folder behind.
        EXPECT_EQ(namesIn(exportFolder), QStringList {QFileInfo(archive).fileName()}) << label;
    }
}

TEST_F(ArchiveServiceTest, ExtractionMasksModeBits)
{
    const QString archive = workspace.path(QStringLiteral("modes.zip"));
    // The modes ask for setuid and setgid, for the sticky bit on a folder, for two ordinary sets
    // of permissions, and for none at all, as in archives made without Unix modes.
    writeArchiveFile(archive,
        craftZip({{"setuid", "x", 0106777}, {"plain", "y", 0100640}, {"sticky/", {}, 0041777},
            {"readonly", "z", 0100400}, {"dos.txt", "d", 0}}));
    const QString folder = service.extract(archive);
    const auto modeOf = [&](const char *name) {
        struct stat info
        {
        };
        // lstat looks at the entry itself and would not follow a link put in its place.
        EXPECT_EQ(::lstat(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name)).constData(), &info), 0);
        // Keeps the setuid, setgid and sticky bits besides the permissions; masking with 0777
        // would hide them if they had survived.
        return info.st_mode & 07777;
    };
    // The umask can be read only by setting it, so it is set to 0 and put back at once. It applies
    // to the whole process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // 06777 loses its two special bits and the write permission for others, which leaves 0775. The
    // umask then applies as for any new file: with 022 the result is 0755.
    EXPECT_EQ(modeOf("setuid"), 0775 & ~mask);
    EXPECT_EQ(modeOf("plain"), 0640 & ~mask);
    EXPECT_EQ(modeOf("sticky"), 0775 & ~mask);
    EXPECT_EQ(modeOf("readonly"), 0400 & ~mask);
    // A mode of 0 means that none was recorded. The file gets the usual 0644 instead of being left
    // without any permission.
    EXPECT_EQ(modeOf("dos.txt"), 0644 & ~mask);
}

TEST_F(ArchiveServiceTest, ArchivesFromInfoZipAreExtracted)
{
    const QString source = workspace.folder(QStringLiteral("src"));
    // 18 characters repeated 10,000 times make 180,000 bytes that compress well, while the random
    // data next to it does not. Both kinds of content pass through each variant.
    const QByteArray text = QByteArray("compressible text ").repeated(10'000);
    const QByteArray data = randomBytes(70'000);
    writeArchiveFile(source + QStringLiteral("/text.txt"), text);
    writeArchiveFile(source + QStringLiteral("/nested/data.bin"), data);

    // Deflated, stored, with data descriptors, with Zip64 records.
    const QList<QStringList> variants {{}, {QStringLiteral("-0")}, {QStringLiteral("-fd")}, {QStringLiteral("-fz")}};
    for (const QStringList &variant : variants) {
        const QString archive = workspace.path(QStringLiteral("infozip.zip"));
        // zip adds to an archive that already exists, so the one from the previous variant has to
        // go first.
        QFile::remove(archive);
        // Run inside the source folder with "." as input, so the entries have relative names
        // without the workspace path.
        const ProcessResult made = run(QStringLiteral("zip"),
            QStringList {QStringLiteral("-r"), QStringLiteral("-q")} + variant
                + QStringList {archive, QStringLiteral(".")},
            source);
        ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

        const QString folder = service.extract(archive);
        EXPECT_EQ(readArchiveFile(folder + QStringLiteral("/text.txt")), text) << variant.join(u' ').toStdString();
        EXPECT_EQ(readArchiveFile(folder + QStringLiteral("/nested/data.bin")), data)
            << variant.join(u' ').toStdString();
    }
}

TEST_F(ArchiveServiceTest, ErrorKindsHaveTranslatedTexts)
{
    using Kind = ArchiveError::Kind;
    // Each kind needs its own text in the translations; a kind added to the enumeration has to be
    // added here by hand.
    for (Kind kind : {Kind::damaged, Kind::checksumMismatch, Kind::unsafeEntry, Kind::limitExceeded,
             Kind::unsupportedEntry, Kind::ioFailure}) {
        const ArchiveError error(kind);
        EXPECT_TRUE(error.localizationKey().startsWith(QStringLiteral("archive.error."))) << error.what();
        EXPECT_NE(error.localizedDescription(), error.localizationKey()) << error.what();
    }
    // The language changes while the test runs, and the next description already follows it.
    // TearDown removes the setting.
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans"));
    EXPECT_EQ(ArchiveError(Kind::ioFailure).localizedDescription(), QStringLiteral("无法读取或写入压缩包。"));
}

// The reader and writer on their own.

TEST(ZipReader, NeverFollowsALinkAlreadyInTheDestination)
{
    const Workspace workspace;
    const QString outside = workspace.folder(QStringLiteral("outside"));
    writeArchiveFile(outside + QStringLiteral("/victim.txt"), "original");
    const QString destination = workspace.folder(QStringLiteral("dest"));
    // The links are in place before extraction starts, one where a file is to be written and one
    // where a folder is needed. The archives themselves contain no links, so checking their
    // entries alone would not be enough.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim.txt"), destination + QStringLiteral("/a.txt")));
    ASSERT_TRUE(QFile::link(outside, destination + QStringLiteral("/sub")));

    const QString fileArchive = workspace.path(QStringLiteral("file.zip"));
    // new.txt is listed before the entry that is refused, so the check at the end also covers the
    // removal of a file that was already written.
    writeArchiveFile(fileArchive, craftZip({{"new.txt", "new"}, {"a.txt", "overwritten"}}));
    const QString folderArchive = workspace.path(QStringLiteral("folder.zip"));
    writeArchiveFile(folderArchive, craftZip({{"sub/planted.txt", "planted"}}));

    for (const QString &archive : {fileArchive, folderArchive}) {
        try {
            ZipReader(archive).extractTo(destination);
            ADD_FAILURE() << archive.toStdString() << " was extracted";
        } catch (const ZipError &error) {
            EXPECT_EQ(error.kind(), ZipError::Kind::unsafeEntry) << error.what();
        }
        // The file behind the link is unchanged, so it was neither overwritten nor emptied by
        // being opened for writing.
        EXPECT_EQ(readArchiveFile(outside + QStringLiteral("/victim.txt")), QByteArray("original"));
        EXPECT_EQ(namesIn(outside), QStringList {QStringLiteral("victim.txt")});
        // What was there stays; what the failed extraction wrote is gone.
        EXPECT_EQ(namesIn(destination), (QStringList {QStringLiteral("a.txt"), QStringLiteral("sub")}));
    }
}

TEST(ZipReader, LimitsAreCheckedBeforeAnythingIsWritten)
{
    const Workspace workspace;
    const QString archive = workspace.path(QStringLiteral("three.zip"));
    writeArchiveFile(archive, craftZip({{"a", QByteArray(1000, 'a')}, {"b", QByteArray(1000, 'b')}, {"c", "c"}}));
    const QString destination = workspace.folder(QStringLiteral("dest"));

    struct Case
    {
        ZipExtractionLimits limits;
        bool refused;
    };
    // The entries hold 1000 + 1000 + 1 = 2001 bytes. The first case allows two entries for three,
    // the second is one byte short, and the third fits exactly, so a limit is the highest value
    // allowed. The accepted case has to be last, because it fills the folder the others expect to
    // find empty.
    const QList<Case> cases {{{2, 1 << 20}, true}, {{3, 2000}, true}, {{3, 2001}, false}};
    for (const Case &c : cases) {
        bool refused = false;
        try {
            ZipReader(archive).extractTo(destination, c.limits);
        } catch (const ZipError &error) {
            refused = true;
            EXPECT_EQ(error.kind(), ZipError::Kind::limitExceeded) << error.what();
        }
        EXPECT_EQ(refused, c.refused) << c.limits.maxEntryCount << " " << c.limits.maxTotalBytes;
        // Zero files after a refusal: the sizes are added up from the directory before writing
        // starts, not while the data arrives.
        EXPECT_EQ(namesIn(destination).size(), c.refused ? 0 : 3);
    }
}

TEST(ZipWriter, SkipsLinksAndSpecialFilesAndRefusesAnExistingArchive)
{
    const Workspace workspace;
    const QString source = workspace.folder(QStringLiteral("src"));
    writeArchiveFile(workspace.path(QStringLiteral("outside/secret.txt")), "secret");
    writeArchiveFile(source + QStringLiteral("/a.txt"), "a");
    writeArchiveFile(source + QStringLiteral("/sub/b.txt"), "b");
    ASSERT_TRUE(
        QFile::link(workspace.path(QStringLiteral("outside/secret.txt")), source + QStringLiteral("/file-link")));
    ASSERT_TRUE(QFile::link(workspace.path(QStringLiteral("outside")), source + QStringLiteral("/sub/folder-link")));
    // Opening a pipe without a writer would block, so the writer has to recognise it by its type
    // before reading.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + QStringLiteral("/pipe")).constData(), 0600), 0);

    const QString archive = workspace.path(QStringLiteral("out.zip"));
    const ZipWriter::Result result = ZipWriter::zipFolderContents(source, archive);
    EXPECT_EQ(result.fileCount, 2);
    // Only sub is counted; the source folder itself gets no entry.
    EXPECT_EQ(result.folderCount, 1);
    EXPECT_EQ(result.byteCount, 2);
    // The two links and the pipe. The link to a folder counts once and is not entered, so
    // secret.txt does not appear in any number.
    EXPECT_EQ(result.skippedCount, 3);
    EXPECT_EQ(readerNames(archive),
        (QStringList {QStringLiteral("a.txt"), QStringLiteral("sub/"), QStringLiteral("sub/b.txt")}));
    expectSystemUnzipAccepts(archive);
    expectAllStored(archive);

    // Kept to show that the refused second call leaves the existing archive byte for byte as it
    // was.
    const QByteArray before = readArchiveFile(archive);
    try {
        ZipWriter::zipFolderContents(source, archive);
        FAIL() << "an existing archive was replaced";
    } catch (const ZipError &error) {
        EXPECT_EQ(error.kind(), ZipError::Kind::ioFailure);
    }
    EXPECT_EQ(readArchiveFile(archive), before);

    const QString empty = workspace.folder(QStringLiteral("empty"));
    const QString emptyArchive = workspace.path(QStringLiteral("empty.zip"));
    // An empty folder is not an error: it gives an archive without entries, which the reader
    // opens.
    EXPECT_EQ(ZipWriter::zipFolderContents(empty, emptyArchive).fileCount, 0);
    EXPECT_TRUE(ZipReader(emptyArchive).entries().isEmpty());
    // The full listing also shows that the writer left no temporary file beside its archives, not
    // even after the refused call.
    EXPECT_EQ(namesIn(workspace.path()),
        (QStringList {QStringLiteral("empty"), QStringLiteral("empty.zip"), QStringLiteral("out.zip"),
            QStringLiteral("outside"), QStringLiteral("src")}));
}
