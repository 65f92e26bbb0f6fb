// The ZIP tool's rules: hand-over modes, copy names, reductions and result texts.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/archive/ArchiveScreenRules.h"
#include "platform/settings/Settings.h"

namespace {

QString writeBytes(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'z'));
    return path;
}

class ArchiveScreenRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }
};

} // namespace

TEST_F(ArchiveScreenRulesTest, OneZipInAnyLetterCaseUnzipsAndEverythingElseZips)
{
    using Mode = ArchiveViewMode;
    const struct
    {
        QStringList paths;
        Mode expected;
    } cases[] {
        {{QStringLiteral("/in/a.zip")}, Mode::unzip},
        {{QStringLiteral("/in/B.ZIP")}, Mode::unzip},
        {{QStringLiteral("/in/c.Zip")}, Mode::unzip},
        {{QStringLiteral("/in/report.pdf")}, Mode::zip},
        {{QStringLiteral("/in/a.zip"), QStringLiteral("/in/b.zip")}, Mode::zip},
        {{QStringLiteral("/in/zip")}, Mode::zip},
        {{QStringLiteral("/in/.zip")}, Mode::zip},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArchiveScreenRules::handOverMode(c.paths), c.expected) << c.paths.join(u',').toStdString();
}

TEST_F(ArchiveScreenRulesTest, CopiesKeepTheGivenNamesAndAFailedImportLeavesNone)
{
    QTemporaryDir source;
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(source.filePath(QStringLiteral("other/album"))));
    // 255 bytes: the longest name the file system holds, kept whole.
    const QStringList names {QStringLiteral("photo.jpg"), QStringLiteral("README"), QString(85, QChar(0x957F)),
        QStringLiteral("other/photo.jpg"), QStringLiteral("other/album")};
    QStringList given;
    for (const QString &name : names)
        given << (name.endsWith(QLatin1String("album")) ? source.filePath(name) : writeBytes(source, name, 3));
    const QStringList copies = ArchiveScreenRules::importFiles(given, folder.path());
    ASSERT_EQ(copies.size(), given.size());
    for (qsizetype i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(QFileInfo(copies[i]).fileName(), QFileInfo(given[i]).fileName());
        EXPECT_TRUE(QFileInfo::exists(copies[i])) << copies[i].toStdString();
    }
    EXPECT_NE(copies[0], copies[3]);

    // A missing file fails the import and takes the copies made before it along.
    EXPECT_THROW(
        ArchiveScreenRules::importFiles({given[0], source.filePath(QStringLiteral("gone.txt"))}, folder.path()),
        ProcessingError);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), copies.size());

    // Removal takes each copy's own folder and never anything outside.
    ArchiveScreenRules::removeCopies({copies[0], given[1]}, folder.path());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copies[0]).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(given[1]));
    EXPECT_TRUE(QFileInfo::exists(copies[1]));
}

TEST_F(ArchiveScreenRulesTest, FileIconsFollowTheLowerCasedExtension)
{
    const std::pair<const char *, const char *> cases[] {
        {"a.JPG", "photo"},
        {"a.heic", "photo"},
        {"a.Pdf", "doc.richtext"},
        {"a.mov", "video"},
        {"a.m4a", "waveform"},
        {"a.ZIP", "archivebox"},
        {"a.txt", "doc"},
        {"README", "doc"},
    };
    for (const auto &[name, symbol] : cases)
        EXPECT_EQ(
            ArchiveScreenRules::fileIcon(QStringLiteral("/x/") + QString::fromUtf8(name)), QString::fromUtf8(symbol));
}

TEST_F(ArchiveScreenRulesTest, TheZipLineTellsAReductionOnlyWhenThereIsOne)
{
    const struct
    {
        qint64 input;
        qint64 archive;
        std::optional<int> percent;
    } cases[] {
        {1000, 995, 1},
        {1000, 994, 1},
        {1000, 985, 2},
        {1000, 1000, std::nullopt},
        {1000, 1200, std::nullopt},
        {0, 22, std::nullopt},
        {0, 0, std::nullopt},
        {4, 1, 75},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArchiveScreenRules::reductionPercent(c.input, c.archive), c.percent) << c.input << " " << c.archive;

    QTemporaryDir dir;
    const QString archive = writeBytes(dir, QStringLiteral("pack.zip"), 995);
    EXPECT_EQ(ArchiveScreenRules::zipDescription(archive, 1000),
        AppLocalization::format(QStringLiteral("archive.zip-reduced.format"),
            {QStringLiteral("pack.zip"), ArchiveScreenRules::sizeText(1000), ArchiveScreenRules::sizeText(995), 1}));
    EXPECT_TRUE(ArchiveScreenRules::zipDescription(archive, 1000).contains(QStringLiteral("1%")));
    // Inputs whose sizes could not be read count 0: not reduced, and nothing divides by 0.
    EXPECT_EQ(ArchiveScreenRules::zipDescription(archive, 0),
        AppLocalization::format(QStringLiteral("archive.zip-not-reduced.format"),
            {QStringLiteral("pack.zip"), ArchiveScreenRules::sizeText(0), ArchiveScreenRules::sizeText(995)}));
    EXPECT_EQ(ArchiveScreenRules::byteCount({archive, dir.filePath(QStringLiteral("gone")), dir.path()}), 995);
}

TEST_F(ArchiveScreenRulesTest, TheUnzipLineNamesCountSizeAndTheFirstThreeTypes)
{
    ArchiveResultSummary five;
    five.fileCount = 7;
    five.totalByteCount = 12'000;
    five.fileTypes = {QStringLiteral("CSV"), QStringLiteral("JPG"), QStringLiteral("PDF"), QStringLiteral("PNG"),
        QStringLiteral("TXT")};
    const QString text = ArchiveScreenRules::unzipDescription(QStringLiteral("/out/extracted-1"), five);
    EXPECT_EQ(text, QStringLiteral("7 files, 12 KB in total. Types: CSV, JPG, PDF"));
    // Types are joined as each language lists words.
    const struct
    {
        const char *language;
        const char *types;
    } joins[] = {{"de", "CSV, JPG, PDF"}, {"ja", "CSV、JPG、PDF"}, {"zh-Hans", "CSV、JPG、PDF"}};
    for (const auto &join : joins) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(join.language));
        EXPECT_TRUE(ArchiveScreenRules::unzipDescription(QStringLiteral("/out/extracted-1"), five)
                        .endsWith(QString::fromUtf8(join.types)))
            << join.language;
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);

    ArchiveResultSummary one;
    one.fileCount = 1;
    one.totalByteCount = 5;
    one.fileTypes = {QStringLiteral("TXT")};
    EXPECT_EQ(ArchiveScreenRules::unzipDescription(QStringLiteral("/out/x"), one),
        QStringLiteral("1 file, 5 bytes in total. Types: TXT"));

    EXPECT_EQ(ArchiveScreenRules::unzipDescription(QStringLiteral("/out/extracted-2"), ArchiveResultSummary {}),
        QStringLiteral("0 files, 0 KB in total. Types: "));
    EXPECT_EQ(ArchiveScreenRules::unzipDescription(QStringLiteral("/out/extracted-3"), std::nullopt),
        AppLocalization::format(QStringLiteral("archive.extracted-folder.format"), {QStringLiteral("extracted-3")}));
}
