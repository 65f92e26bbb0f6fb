// The batch rename engine on real files in temporary folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/batchrename/BatchRenameJournal.h"
#include "features/conversion/batchrename/BatchRenameService.h"
#include "platform/settings/Settings.h"
#include "platform/files/FileOperationError.h"
#include "platform/text/BoundedRegex.h"
#include "platform/text/FileNameKey.h"
#include "platform/threading/CancellationToken.h"
#include "support/MountedLeftover.h"
#include "support/TestTexts.h"

namespace {

const QDateTime fixedDate(QDate(2026, 3, 5), QTime(12, 0));

BatchRenameConfiguration startingConfig()
{
    BatchRenameConfiguration config;
    config.date = fixedDate;
    return config;
}

QString conflictText(const QString &name)
{
    return AppLocalization::format(QStringLiteral("batch-rename.error.conflict"), {name});
}

// What a call should give: names, or an error's text (noInput by its own text).
struct Expected
{
    QStringList names;
    QString error;
};

class BatchRenameEngine : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QTemporaryDir exportDir;

    // The default prefix is a table text: these cases read the Chinese one.
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    }
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }

    QString write(const QString &relative, const QByteArray &bytes = QByteArrayLiteral("data"))
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QStringList writeAll(const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths.append(write(name, name.toUtf8()));
        return paths;
    }
    BatchRenameService service(BatchRenameService::Hooks hooks = {}) const
    {
        return BatchRenameService(FileExportService(exportDir.path()), std::move(hooks));
    }
    QStringList listing() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    QStringList renamedFolders() const
    {
        return QDir(exportDir.path()).entryList({QStringLiteral("renamed-*")}, QDir::Dirs);
    }
    static QString errorOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const ProcessingError &error) {
            return error.errorDescription();
        }
        return {};
    }
};

struct NameCase
{
    const char *label;
    QStringList files;
    std::function<void(BatchRenameConfiguration &)> configure;
    Expected expected;
};

TEST_F(BatchRenameEngine, NamesFollowEachModeAndRefuseBadOrClashingNames)
{
    using C = BatchRenameConfiguration;
    const QString noInput = ProcessingError(ProcessingError::Kind::noInput).errorDescription();
    const QString badName = text("batch-rename.error.name");
    const auto replace = [](const QString &find, const QString &with, bool regex = false) {
        return [=](C &c) {
            c.mode = BatchRenameMode::findReplace;
            c.findText = find;
            c.replaceText = with;
            c.useRegex = regex;
        };
    };
    const QList<NameCase> cases {
        {"starting settings", {QStringLiteral("IMG_1.JPG")}, [](C &) {},
            {{QStringLiteral("文件-2026-03-05-0001.JPG")}, {}}},
        {"prefix, suffix and date", {QStringLiteral("report.pdf")},
            [](C &c) {
                c.mode = BatchRenameMode::prefixSuffix;
                c.prefixText = QStringLiteral("2026_");
                c.suffixText = QStringLiteral("_已审核");
                c.includeDateInOriginal = true;
            },
            {{QStringLiteral("2026_report_已审核-2026-03-05.pdf")}, {}}},
        {"empty list", {}, [](C &) {}, {{}, noInput}},
        {"start at 0", {QStringLiteral("a.txt")}, [](C &c) { c.startAt = 0; }, {{}, noInput}},
        {"start at 0 outside sequence", {QStringLiteral("a.txt")},
            [](C &c) {
                c.startAt = 0;
                c.mode = BatchRenameMode::prefixSuffix;
                c.prefixText = QStringLiteral("x");
            },
            {{QStringLiteral("xa.txt")}, {}}},
        {"digits 0", {QStringLiteral("a.txt")},
            [](C &c) {
                c.digits = 0;
                c.includeDate = false;
            },
            {{QStringLiteral("文件-1.txt")}, {}}},
        {"digits 12", {QStringLiteral("a.txt")},
            [](C &c) {
                c.digits = 12;
                c.includeDate = false;
            },
            {{QStringLiteral("文件-00000001.txt")}, {}}},
        {"longer number not cut", {QStringLiteral("a.txt")},
            [](C &c) {
                c.startAt = 12345;
                c.includeDate = false;
            },
            {{QStringLiteral("文件-12345.txt")}, {}}},
        {"prefix of spaces", {QStringLiteral("a.txt")},
            [](C &c) {
                c.prefix = QStringLiteral("   ");
                c.includeDate = false;
            },
            {{QStringLiteral("文件-0001.txt")}, {}}},
        {"prefix text trimmed", {QStringLiteral("a.txt")},
            [](C &c) {
                c.mode = BatchRenameMode::prefixSuffix;
                c.prefixText = QStringLiteral(" A ");
            },
            {{QStringLiteral("Aa.txt")}, {}}},
        {"no extension, last extension only", {QStringLiteral("README"), QStringLiteral("archive.tar.gz")},
            [](C &c) { c.includeDate = false; }, {{QStringLiteral("文件-0001"), QStringLiteral("文件-0002.gz")}, {}}},
        {"replace in the stem only", {QStringLiteral("IMG_IMG.IMG")},
            replace(QStringLiteral("IMG"), QStringLiteral("照片")), {{QStringLiteral("照片_照片.IMG")}, {}}},
        {"regex groups on Chinese names", {QStringLiteral("照片 12.jpg")},
            replace(QStringLiteral("照片 (\\d+)"), QStringLiteral("photo-$1"), true),
            {{QStringLiteral("photo-12.jpg")}, {}}},
        {"bad pattern", {QStringLiteral("a.txt")}, replace(QStringLiteral("("), {}, true),
            {{}, text("batch-rename.error.regex")}},
        {"number overflow", {QStringLiteral("a.txt")}, [](C &c) { c.startAt = std::numeric_limits<qint64>::max(); },
            {{}, text("batch-rename.error.number")}},
        {"empty result", {QStringLiteral("abc.txt")}, replace(QStringLiteral("abc"), {}), {{}, badName}},
        {"leading dot", {QStringLiteral("abc.txt")}, replace(QStringLiteral("a"), QStringLiteral(".")), {{}, badName}},
        {"slash", {QStringLiteral("abc.txt")}, replace(QStringLiteral("b"), QStringLiteral("/")), {{}, badName}},
        {"colon", {QStringLiteral("abc.txt")}, replace(QStringLiteral("b"), QStringLiteral(":")), {{}, badName}},
        {"control character", {QStringLiteral("abc.txt")}, replace(QStringLiteral("b"), QStringLiteral("\t")),
            {{}, badName}},
        {"right-to-left override", {QStringLiteral("abc.txt")}, replace(QStringLiteral("b"), QStringLiteral("\u202e")),
            {{}, badName}},
        {"zero-width space", {QStringLiteral("abc.txt")}, replace(QStringLiteral("b"), QStringLiteral("\u200b")),
            {{}, badName}},
        {"86 CJK characters, 258 bytes", {QStringLiteral("a")},
            replace(QStringLiteral("a"), QString(86, QChar(0x6C49))), {{}, badName}},
        {"85 CJK characters, 255 bytes", {QStringLiteral("a")},
            replace(QStringLiteral("a"), QString(85, QChar(0x6C49))), {{QString(85, QChar(0x6C49))}, {}}},
        {"names differing in case", {QStringLiteral("one/A.txt"), QStringLiteral("two/a.TXT")},
            [](C &c) { c.mode = BatchRenameMode::prefixSuffix; }, {{}, conflictText(QStringLiteral("a.TXT"))}},
        {"composed and decomposed é", {QStringLiteral("one/\u00e9.txt"), QStringLiteral("two/e\u0301.txt")},
            [](C &c) { c.mode = BatchRenameMode::prefixSuffix; }, {{}, conflictText(QStringLiteral("e\u0301.txt"))}},
        {"same file twice, other modes", {QStringLiteral("a.txt"), QStringLiteral("a.txt")},
            [](C &c) { c.mode = BatchRenameMode::prefixSuffix; }, {{}, conflictText(QStringLiteral("a.txt"))}},
    };
    for (const NameCase &entry : cases) {
        SCOPED_TRACE(entry.label);
        QStringList paths;
        for (const QString &file : entry.files)
            paths.append(write(file));
        BatchRenameConfiguration config = startingConfig();
        entry.configure(config);
        QStringList names;
        const QString error = errorOf([&] { names = service().previewNames(paths, config); });
        EXPECT_EQ(error, entry.expected.error);
        EXPECT_EQ(names, entry.expected.names);
    }
}

TEST_F(BatchRenameEngine, TheDefaultPrefixIsInTheInterfaceLanguage)
{
    const QStringList files = writeAll({QStringLiteral("a.txt")});
    for (const auto &[code, name] : {std::pair {"en", "File-0001.txt"}, std::pair {"de", "Datei-0001.txt"}}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(code));
        BatchRenameConfiguration configuration;
        configuration.includeDate = false;
        EXPECT_EQ(service().previewNames(files, configuration), QStringList {QString::fromLatin1(name)}) << code;
        // An emptied prefix falls back to the same text.
        configuration.prefix = QStringLiteral("  ");
        EXPECT_EQ(service().previewNames(files, configuration), QStringList {QString::fromLatin1(name)}) << code;
    }
}

TEST_F(BatchRenameEngine, KeysFoldCaseAndComposition)
{
    EXPECT_EQ(FileNameKey::of(QStringLiteral("A.TXT")), FileNameKey::of(QStringLiteral("a.txt")));
    EXPECT_EQ(FileNameKey::of(QStringLiteral("Stra\u00dfe")), FileNameKey::of(QStringLiteral("STRASSE")));
    EXPECT_EQ(FileNameKey::of(QStringLiteral("e\u0301")), FileNameKey::of(QStringLiteral("\u00c9")));
    EXPECT_NE(FileNameKey::of(QStringLiteral("文件")), FileNameKey::of(QStringLiteral("文档")));
}

TEST_F(BatchRenameEngine, RegexTemplatesNameGroupsAndEscapes)
{
    struct Case
    {
        const char *pattern;
        const char *replacement;
        const char *subject;
        const char *expected;
    };
    const Case cases[] {
        {"(\\w+)-(\\d+)", "$2_$1", "img-12", "12_img"},
        {"(a)", "\\$1", "cat", "c$1t"},
        {"(a)", "[$12]", "cat", "c[a2]t"},
        {"(a)", "$3", "cat", "ct"},
        {"x*", "-", "ab", "-a-b-"},
        {"照片", "photo", "照片照片", "photophoto"},
    };
    const auto deadline = BoundedRegex::Clock::now() + std::chrono::seconds(5);
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.pattern);
        const auto regex = BoundedRegex::compile(QString::fromUtf8(entry.pattern));
        ASSERT_TRUE(regex.has_value());
        const auto replaced
            = regex->replaceAll(QString::fromUtf8(entry.subject), QString::fromUtf8(entry.replacement), deadline);
        EXPECT_EQ(replaced.outcome, BoundedRegex::Outcome::done);
        EXPECT_EQ(replaced.text, QString::fromUtf8(entry.expected));
    }
}

struct MoveCase
{
    const char *label;
    QStringList present; // files in the folder
    QStringList batch;   // the batch, in order
    std::function<void(BatchRenameConfiguration &)> configure;
    QString error;               // empty when accepted
    QStringList after = present; // the folder afterwards
};

TEST_F(BatchRenameEngine, InPlacePreflightRefusesTakenNamesChainsAndSwaps)
{
    using C = BatchRenameConfiguration;
    const auto sequence = [](C &c) { c.includeDate = false; };
    const auto replaceA = [](const QString &with) {
        return [with](C &c) {
            c.mode = BatchRenameMode::findReplace;
            c.findText = QStringLiteral("a");
            c.replaceText = with;
        };
    };
    const QList<MoveCase> cases {
        {"case only, on a file system that keeps case", {QStringLiteral("a.txt")}, {QStringLiteral("a.txt")},
            replaceA(QStringLiteral("A")), {}, {QStringLiteral("A.txt")}},
        {"onto a name differing only in case", {QStringLiteral("a"), QStringLiteral("B")}, {QStringLiteral("a")},
            replaceA(QStringLiteral("b")), {}, {QStringLiteral("B"), QStringLiteral("b")}},
        {"onto an existing file", {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a")},
            replaceA(QStringLiteral("b")), conflictText(QStringLiteral("b"))},
        {"onto a file leaving in the same batch", {QStringLiteral("x"), QStringLiteral("文件-0001")},
            {QStringLiteral("x"), QStringLiteral("文件-0001")}, sequence, conflictText(QStringLiteral("文件-0001"))},
        {"swap", {QStringLiteral("文件-0002"), QStringLiteral("文件-0001")},
            {QStringLiteral("文件-0002"), QStringLiteral("文件-0001")}, sequence,
            conflictText(QStringLiteral("文件-0001"))},
        {"unchanged name", {QStringLiteral("文件-0001")}, {QStringLiteral("文件-0001")}, sequence, {}},
        {"same file twice", {QStringLiteral("a")}, {QStringLiteral("a"), QStringLiteral("a")}, sequence,
            text("batch-rename.error.name")},
    };
    for (const MoveCase &entry : cases) {
        SCOPED_TRACE(entry.label);
        QTemporaryDir folder;
        for (const QString &name : entry.present) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QStringList paths;
        for (const QString &name : entry.batch)
            paths.append(folder.filePath(name));
        BatchRenameConfiguration config = startingConfig();
        config.inPlace = true;
        entry.configure(config);
        QStringList result;
        EXPECT_EQ(errorOf([&] { result = service().rename(paths, config); }), entry.error);
        if (entry.error.isEmpty()) {
            ASSERT_EQ(result.size(), paths.size());
            for (const QString &path : std::as_const(result))
                EXPECT_TRUE(entry.after.contains(QFileInfo(path).fileName())) << path.toStdString();
        }
        QStringList after = QDir(folder.path()).entryList(QDir::Files);
        QStringList expected = entry.after;
        after.sort();
        expected.sort();
        EXPECT_EQ(after, expected);
    }
}

TEST_F(BatchRenameEngine, SameFileTwiceIsCopiedUnderTwoNumbers)
{
    const QString path = write(QStringLiteral("a.txt"), "A");
    BatchRenameConfiguration config = startingConfig();
    config.includeDate = false;
    const QStringList copies = service().rename({path, path}, config);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(QFileInfo(copies.at(0)).fileName(), QStringLiteral("文件-0001.txt"));
    EXPECT_EQ(QFileInfo(copies.at(1)).fileName(), QStringLiteral("文件-0002.txt"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(BatchRenameEngine, InPlaceRunRenamesUnicodeNamesAndUndoRestoresThem)
{
    const QStringList originals
        = writeAll({QStringLiteral("照片 1.jpg"), QStringLiteral("e\u0301te\u0301.txt"), QStringLiteral("Straße.md")});
    BatchRenameConfiguration config = startingConfig();
    config.inPlace = true;
    config.mode = BatchRenameMode::prefixSuffix;
    config.prefixText = QStringLiteral("新_");
    const BatchRenameService engine = service();
    const auto snapshots = engine.snapshots(originals);
    const QStringList renamed = engine.rename(originals, config);
    EXPECT_EQ(listing(),
        (QStringList {QStringLiteral("新_Straße.md"), QStringLiteral("新_e\u0301te\u0301.txt"),
            QStringLiteral("新_照片 1.jpg")}));
    QFile moved(renamed.at(0));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QStringLiteral("照片 1.jpg").toUtf8());
    engine.undo(originals, renamed, snapshots);
    EXPECT_EQ(listing(),
        (QStringList {
            QStringLiteral("Straße.md"), QStringLiteral("e\u0301te\u0301.txt"), QStringLiteral("照片 1.jpg")}));
}

TEST_F(BatchRenameEngine, CancellingAfterTheThirdOfFiveMovesRestoresAll)
{
    const QStringList names {
        QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    const QStringList paths = writeAll(names);
    CancellationToken token;
    int moves = 0;
    BatchRenameService::Hooks hooks;
    hooks.beforeFileStep = [&](const QString &, const QString &) {
        if (++moves == 3)
            token.cancel(); // the third move still happens; the check before the fourth stops the run
    };
    BatchRenameConfiguration config = startingConfig();
    config.inPlace = true;
    EXPECT_THROW(service(hooks).rename(paths, config, [&] { token.throwIfCancelled(); }), CancellationError);
    EXPECT_EQ(moves, 3 + 3) << "three moves and three moves back";
    EXPECT_EQ(listing(), names);
}

TEST_F(BatchRenameEngine, ANameAppearingAfterThePreflightRollsBackAndOverwritesNothing)
{
    const QStringList names {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    const QStringList paths = writeAll(names);
    BatchRenameConfiguration config = startingConfig();
    config.inPlace = true;
    config.includeDate = false;
    BatchRenameService::Hooks hooks;
    hooks.afterPreflight = [&] { write(QStringLiteral("文件-0003"), "intruder"); };
    try {
        service(hooks).rename(paths, config);
        FAIL() << "the run went through";
    } catch (const FileOperationError &error) {
        EXPECT_EQ(error.errorNumber(), EEXIST);
        EXPECT_EQ(error.path(), dir.filePath(QStringLiteral("文件-0003")));
    }
    EXPECT_EQ(listing(),
        (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
            QStringLiteral("文件-0003")}));
    QFile intruder(dir.filePath(QStringLiteral("文件-0003")));
    ASSERT_TRUE(intruder.open(QIODevice::ReadOnly));
    EXPECT_EQ(intruder.readAll(), QByteArrayLiteral("intruder"));
}

TEST_F(BatchRenameEngine, AFailedMoveBackIsNamedInTheRollbackText)
{
    const QStringList paths
        = writeAll({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    BatchRenameConfiguration config = startingConfig();
    config.inPlace = true;
    config.includeDate = false;
    const QString stranded = dir.filePath(QStringLiteral("文件-0002"));
    BatchRenameService::Hooks hooks;
    hooks.afterPreflight = [&] { write(QStringLiteral("文件-0004"), "intruder"); };
    hooks.beforeFileStep = [&](const QString &from, const QString &) {
        if (from == stranded)
            throw FileOperationError(from, EIO, QStringLiteral("injected"));
    };
    const QString error = errorOf([&] { service(hooks).rename(paths, config); });
    EXPECT_EQ(error, AppLocalization::format(QStringLiteral("batch-rename.error.rollback"), {stranded}));
    EXPECT_EQ(listing(),
        (QStringList {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("文件-0002"),
            QStringLiteral("文件-0004")}));
}

TEST_F(BatchRenameEngine, ACopyFailingOnTheFourthFileLeavesNoFolder)
{
    const QStringList paths = writeAll(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
    int copies = 0;
    BatchRenameService::Hooks hooks;
    hooks.beforeFileStep = [&](const QString &from, const QString &) {
        if (++copies == 4)
            throw FileOperationError(from, EIO, QStringLiteral("injected"));
    };
    EXPECT_THROW(service(hooks).rename(paths, startingConfig()), FileOperationError);
    EXPECT_EQ(copies, 4);
    EXPECT_TRUE(renamedFolders().isEmpty());
    EXPECT_EQ(listing().size(), 5);
}

TEST_F(BatchRenameEngine, AFailedCopyFolderGoesWithoutEmptyingAMountInIt)
{
    const QStringList paths = writeAll({QStringLiteral("a"), QStringLiteral("b")});
    QTemporaryDir outside;
    std::unique_ptr<MountedLeftover> mounted;
    BatchRenameService::Hooks hooks;
    hooks.beforeFileStep = [&](const QString &from, const QString &to) {
        if (mounted)
            throw FileOperationError(from, EIO, QStringLiteral("injected"));
        mounted = std::make_unique<MountedLeftover>(
            QFileInfo(to).path(), outside.filePath(QStringLiteral("mounted")), MountedLeftover::bindOneLevelDown());
    };
    const QString error = errorOf([&] { service(hooks).rename(paths, startingConfig()); });
    ASSERT_TRUE(mounted);
    if (!mounted->isMounted())
        GTEST_SKIP() << mounted->reason().toStdString();
    EXPECT_TRUE(QFileInfo::exists(mounted->kept()));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(BatchRenameEngine, FreeSpaceEqualToTheNeedIsEnough)
{
    const QStringList paths {
        write(QStringLiteral("a"), QByteArray(1000, 'a')), write(QStringLiteral("b"), QByteArray(24, 'b'))};
    for (const qint64 available : {qint64(1024), qint64(1023)}) {
        SCOPED_TRACE(available);
        QDir(exportDir.path()).removeRecursively();
        QDir().mkpath(exportDir.path());
        BatchRenameService::Hooks hooks;
        hooks.availableBytes = [=](const QString &) { return available; };
        const QString error = errorOf([&] { service(hooks).rename(paths, startingConfig()); });
        EXPECT_EQ(error, available == 1024 ? QString() : text("batch-rename.error.space"));
        EXPECT_EQ(renamedFolders().size(), available == 1024 ? 1 : 0);
    }
}

TEST_F(BatchRenameEngine, ARunawayPatternHitsTheBudget)
{
    const QString path = write(QString(30, QLatin1Char('a')) + QStringLiteral("b.txt"));
    BatchRenameConfiguration config = startingConfig();
    config.mode = BatchRenameMode::findReplace;
    config.useRegex = true;
    config.findText = QStringLiteral("(a+)+$");
    config.replaceText = QStringLiteral("x");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(errorOf([&] { service().previewNames({path}, config); }), text("batch-rename.error.regex-timeout"));
    // The budget is 0.1 s; a loose bound keeps a loaded machine from failing the test.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(BatchRenameEngine, CancellationStopsARunawayPattern)
{
    const QString path = write(QString(30, QLatin1Char('a')) + QStringLiteral("b.txt"));
    BatchRenameConfiguration config = startingConfig();
    config.mode = BatchRenameMode::findReplace;
    config.useRegex = true;
    config.findText = QStringLiteral("(a+)+$");
    int checks = 0;
    EXPECT_THROW(service().previewNames({path}, config,
                     [&] {
                         if (++checks > 2)
                             throw CancellationError();
                     }),
        CancellationError);
}

struct UndoCase
{
    const char *label;
    std::function<void(const QStringList &originals, const QStringList &renamed)> meddle;
    std::function<QString(const QStringList &originals, const QStringList &renamed)> error;
};

TEST_F(BatchRenameEngine, UndoRefusesChangedMissingOrTakenFiles)
{
    const auto changed
        = [](const QStringList &, const QStringList &) { return text("batch-rename.error.undo-changed"); };
    const QList<UndoCase> cases {
        {"size",
            [](const QStringList &, const QStringList &renamed) {
                QFile file(renamed.at(1));
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write("more");
            },
            changed},
        {"modification time",
            [](const QStringList &, const QStringList &renamed) {
                const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(renamed.at(1)).constData(), times, 0), 0);
            },
            changed},
        {"inode",
            [](const QStringList &, const QStringList &renamed) {
                const QString other = renamed.at(1) + QStringLiteral(".new");
                QFile::copy(renamed.at(1), other);
                const struct stat before = [&] {
                    struct stat s
                    {
                    };
                    ::stat(QFile::encodeName(renamed.at(1)).constData(), &s);
                    return s;
                }();
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                ::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0);
                ASSERT_EQ(
                    ::rename(QFile::encodeName(other).constData(), QFile::encodeName(renamed.at(1)).constData()), 0);
            },
            changed},
        {"deleted", [](const QStringList &, const QStringList &renamed) { QFile::remove(renamed.at(1)); },
            [](const QStringList &, const QStringList &renamed) {
                return ProcessingError::unreadableFile(renamed.at(1)).errorDescription();
            }},
        {"old name taken",
            [](const QStringList &originals, const QStringList &) {
                QFile file(originals.at(2));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            },
            [](const QStringList &originals, const QStringList &) {
                return conflictText(QFileInfo(originals.at(2)).fileName());
            }},
    };
    for (const UndoCase &entry : cases) {
        SCOPED_TRACE(entry.label);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        const QStringList originals
            = writeAll({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
        BatchRenameConfiguration config = startingConfig();
        config.inPlace = true;
        const BatchRenameService engine = service();
        const auto snapshots = engine.snapshots(originals);
        const QStringList renamed = engine.rename(originals, config);
        entry.meddle(originals, renamed);
        const QStringList before = listing();
        EXPECT_EQ(errorOf([&] { engine.undo(originals, renamed, snapshots); }), entry.error(originals, renamed));
        EXPECT_EQ(listing(), before) << "nothing moved";
    }
    EXPECT_EQ(errorOf([&] { service().undo({}, {}, {}); }),
        ProcessingError(ProcessingError::Kind::noInput).errorDescription());
}

TEST_F(BatchRenameEngine, ASymbolicLinkPassesThePreviewAndFailsTheRun)
{
    const QString target = write(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    for (const bool inPlace : {false, true}) {
        BatchRenameConfiguration config = startingConfig();
        config.inPlace = inPlace;
        EXPECT_EQ(service().previewNames({link}, config).size(), 1);
        EXPECT_EQ(errorOf([&] { service().rename({link}, config); }),
            ProcessingError::unreadableFile(link).errorDescription());
    }
    EXPECT_TRUE(renamedFolders().isEmpty());
}

TEST_F(BatchRenameEngine, CopiesKeepModeTimesOwnerAndUserAttributes)
{
    const QString source = write(QStringLiteral("photo.jpg"), QByteArray(3 * 1024 * 1024 + 17, 'p'));
    const QByteArray encoded = QFile::encodeName(source);
    ASSERT_EQ(::chmod(encoded.constData(), 0640), 0);
    const struct timespec times[2] = {{1600000000, 123456789}, {1500000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, encoded.constData(), times, 0), 0);
    ASSERT_EQ(::setxattr(encoded.constData(), "user.note", "kept", 4, 0), 0);
    // Another user's file: root hands it over, and the copy keeps that owner.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(encoded.constData(), 65534, 65534), 0);
    }

    const QStringList copies = service().rename({source}, startingConfig());
    ASSERT_EQ(copies.size(), 1);
    const QByteArray copy = QFile::encodeName(copies.first());
    struct stat from
    {
    }, to {};
    ASSERT_EQ(::stat(encoded.constData(), &from), 0);
    ASSERT_EQ(::stat(copy.constData(), &to), 0);
    EXPECT_EQ(to.st_mode & 07777, 0640u);
    EXPECT_EQ(to.st_size, from.st_size);
    EXPECT_EQ(to.st_mtim.tv_sec, 1500000000);
    EXPECT_EQ(to.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(to.st_atim.tv_sec, 1600000000);
    EXPECT_EQ(to.st_uid, root ? 65534u : from.st_uid);
    char value[16] {};
    ASSERT_EQ(::getxattr(copy.constData(), "user.note", value, sizeof value), 4);
    EXPECT_EQ(QByteArray(value, 4), QByteArrayLiteral("kept"));
    QFile a(source), b(copies.first());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(BatchRenameEngine, ACopierWhoMayNotKeepTheOwnerStillCopiesWithoutSetIdBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Root's set-user-ID file, copied by an unprivileged user: the change of owner is refused
    // (EPERM), so the copy is that user's and loses the set-user-ID bit.
    // The per-test temporary folders lie under a folder of root's alone; this one does not.
    QTemporaryDir shared(QStringLiteral("/tmp/batch-rename-owner-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString source = shared.filePath(QStringLiteral("tool.bin"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("binary");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 04755), 0);
    const QString exportFolder = shared.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkdir(exportFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(exportFolder).constData(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        try {
            BatchRenameService(FileExportService(exportFolder)).rename({source}, startingConfig());
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QStringList folders = QDir(exportFolder).entryList({QStringLiteral("renamed-*")}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    const QString copy
        = QDir(QDir(exportFolder).filePath(folders.first())).filePath(QStringLiteral("文件-2026-03-05-0001.bin"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

} // namespace

TEST_F(BatchRenameEngine, ABatchKilledMidRunIsUndoneAtTheNextStart)
{
    QStringList names;
    for (int i = 0; i < 6; ++i)
        names << QStringLiteral("photo %1.jpg").arg(i);
    // Killed after the journal and before the first move, in the middle, and before the last move.
    for (const int movesDone : {0, 3, 5}) {
        SCOPED_TRACE(movesDone);
        QTemporaryDir folder;
        QStringList paths;
        for (const QString &name : names) {
            paths << folder.filePath(name);
            QFile file(paths.last());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        const QString other = folder.filePath(QStringLiteral("R-unrelated.jpg"));
        QFile(other).open(QIODevice::WriteOnly);

        int stopped[2];
        ASSERT_EQ(::pipe(stopped), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int moves = 0;
            BatchRenameService::Hooks hooks;
            hooks.beforeFileStep = [&](const QString &, const QString &) {
                if (moves++ == movesDone) {
                    if (::write(stopped[1], "s", 1) != 1)
                        ::_exit(2);
                    for (;;)
                        ::pause();
                }
            };
            BatchRenameConfiguration config = startingConfig();
            config.inPlace = true;
            config.mode = BatchRenameMode::prefixSuffix;
            config.prefixText = QStringLiteral("R-");
            try {
                service(hooks).rename(paths, config);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(4);
        }
        char byte = 0;
        ASSERT_EQ(::read(stopped[0], &byte, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ::close(stopped[0]);
        ::close(stopped[1]);
        QStringList expected = names;
        expected << QStringLiteral("R-unrelated.jpg");
        expected.sort();
        QStringList after = QDir(folder.path()).entryList(QDir::Files);
        after.sort();
        ASSERT_EQ(after.filter(QStringLiteral("R-photo")).size(), movesDone) << "the kill fell where chosen";

        const BatchRenameJournal::Recovery recovery = BatchRenameJournal::rollBackUnfinished();
        EXPECT_EQ(recovery.restored, movesDone);
        EXPECT_EQ(recovery.left, 0);
        after = QDir(folder.path()).entryList(QDir::Files);
        after.sort();
        EXPECT_EQ(after, expected) << "every name is back; a file the batch never moved is left alone";
        for (const QString &path : std::as_const(paths)) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QFileInfo(path).fileName().toUtf8());
        }
        const BatchRenameJournal::Recovery again = BatchRenameJournal::rollBackUnfinished();
        EXPECT_EQ(again.restored + again.left, 0) << "undone, and told, once";
    }
}

TEST_F(BatchRenameEngine, ACompletedOrUndoneBatchLeavesNoJournal)
{
    const QStringList paths = writeAll({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    BatchRenameConfiguration config = startingConfig();
    config.inPlace = true;
    config.mode = BatchRenameMode::prefixSuffix;
    config.prefixText = QStringLiteral("x-");
    QStringList journalsDuringRun;
    BatchRenameService::Hooks hooks;
    hooks.afterJournal = [&] {
        journalsDuringRun
            = QDir(BatchRenameJournal::defaultFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
    };
    const QStringList renamed = service(hooks).rename(paths, config);
    EXPECT_EQ(journalsDuringRun.size(), 1);
    service().undo(paths, renamed, service().snapshots(renamed));
    EXPECT_EQ(listing(), (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(QDir(BatchRenameJournal::defaultFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Names with quotes, backslashes, control characters and other scripts survive the journal:
// moved by hand after it is written, each goes back to its old name.
TEST_F(BatchRenameEngine, TheJournalCarriesEveryCharacterOfANameBack)
{
    const QStringList names = {QStringLiteral("quote \" and \\ back.txt"), QStringLiteral("tab\tline\nend.txt"),
        QStringLiteral("照片 ü \u0001.txt")};
    const QStringList from = writeAll(names);
    QStringList to;
    for (const QString &path : from)
        to.append(dir.filePath(QStringLiteral("moved-") + QFileInfo(path).fileName()));
    const QString journals = dir.filePath(QStringLiteral("journals"));
    BatchRenameJournal journal(journals);
    journal.write(BatchRenameJournal::movesOf(from, to));
    for (qsizetype i = 0; i < from.size(); ++i)
        ASSERT_EQ(::rename(QFile::encodeName(from.at(i)).constData(), QFile::encodeName(to.at(i)).constData()), 0);

    const BatchRenameJournal::Recovery recovery = BatchRenameJournal::rollBackUnfinished(journals);
    EXPECT_EQ(recovery.restored, 3);
    EXPECT_EQ(recovery.left, 0);
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(listing(), expected);
}
