// The ZIP tool screen over a real history file, real files and archives and the real service.
#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/archive/ArchiveScreenRules.h"
#include "features/conversion/archive/ArchiveView.h"
#include "platform/archive/ZipReader.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/ProcessingErrorView.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int archiveViewTimeoutMs = 120000;
const QString uuid = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

class ArchiveScreen : public ScreenFixture
{
protected:
    QString exportFolder;
    std::unique_ptr<ArchiveView> view;

    void SetUp() override
    {
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        MacFileImportInbox::shared().clear();
        exportFolder = FileExportService::liveDirectoryPath();
        QDir(exportFolder).removeRecursively();
        view = std::make_unique<ArchiveView>(*m_history);
        view->resize(800, 1400);
        view->show();
    }
    void TearDown() override
    {
        dismissAlert();
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, archiveViewTimeoutMs));
        view.reset();
        QDir(exportFolder).removeRecursively();
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    void dismissAlert()
    {
        if (auto *errorView = view->findChild<ProcessingErrorView *>(); errorView && errorView->alert())
            errorView->alert()->reject();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !view->state().isImporting() && !view->state().isProcessing(); }, archiveViewTimeoutMs));
        QTest::qWait(1);
    }
    void import(const QStringList &paths)
    {
        view->state().importFiles(paths);
        waitIdle();
    }
    void handOver(const QStringList &paths)
    {
        MacFileImportInbox::shared().enqueue(paths, QStringLiteral("zip-tool"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !MacFileImportInbox::shared().isWaiting(QStringLiteral("zip-tool"))
                    && !view->state().isImporting();
            },
            archiveViewTimeoutMs));
        waitIdle();
    }
    void run()
    {
        view->state().process();
        waitIdle();
    }
    QStringList copyNames() const
    {
        QStringList names;
        for (const QString &input : view->state().inputs())
            names << QFileInfo(input).fileName();
        return names;
    }
    // A small archive made by the service's own writer through a zip run.
    QString makeArchive(const QStringList &paths)
    {
        view->state().setMode(ArchiveView::Mode::zip);
        import(paths);
        run();
        const QString archive = m_folder.filePath(QStringLiteral("made-%1.zip").arg(++m_made));
        EXPECT_TRUE(QFile::copy(*view->state().resultPath(), archive));
        return archive;
    }

private:
    int m_made = 0;
};

QStringList entriesOf(const QString &archive)
{
    QStringList names;
    for (const ZipEntryInfo &entry : ZipReader(archive).entries()) {
        EXPECT_TRUE(entry.stored) << entry.name.toStdString();
        names << entry.name;
    }
    return names;
}

} // namespace

TEST_F(ArchiveScreen, OneHandedOverZipSwitchesToUnzipWithItsCopyAlone)
{
    import({write(QStringLiteral("a.txt"), "a"), write(QStringLiteral("b.txt"), "b"),
        write(QStringLiteral("c.txt"), "c")});
    ASSERT_EQ(view->state().inputs().size(), 3);
    const QString archive = write(QStringLiteral("Holiday.ZIP"), "not read until a run");

    handOver({archive});
    EXPECT_EQ(view->state().mode(), ArchiveView::Mode::unzip);
    ASSERT_EQ(view->state().inputs().size(), 1);
    EXPECT_EQ(copyNames().first(), QStringLiteral("Holiday.ZIP"));
    EXPECT_NE(view->state().inputs().first(), archive);
    EXPECT_FALSE(view->state().inputs().first().startsWith(exportFolder));

    // A PDF, or two archives, go back to zip with everything selected.
    handOver({write(QStringLiteral("report.pdf"), "%PDF-1.4")});
    EXPECT_EQ(view->state().mode(), ArchiveView::Mode::zip);
    EXPECT_EQ(view->state().inputs().size(), 1);
    handOver({archive, write(QStringLiteral("second.zip"), "PK")});
    EXPECT_EQ(view->state().mode(), ArchiveView::Mode::zip);
    EXPECT_EQ(view->state().inputs().size(), 2);
}

TEST_F(ArchiveScreen, ArchiveNamesAreCleanedAndEveryEntryIsStored)
{
    const QString notes = write(QStringLiteral("notes.txt"), QByteArray(2000, 'n'));
    import({notes, write(QStringLiteral("photo.jpg"), QByteArray(3000, 'p'))});
    const struct
    {
        QString name;
        QString pattern;
    } cases[] {
        {QStringLiteral("   "), QStringLiteral("^archive-%1\\.zip$")},
        {QStringLiteral("Q3/draft:v2"), QStringLiteral("^Q3-draft-v2-%1\\.zip$")},
        {QStringLiteral("压缩包"), QStringLiteral("^压缩包-%1\\.zip$")},
    };
    // The name as a screen reader sets it; the archive follows the umask as other outputs do.
    const mode_t earlierMask = ::umask(022);
    for (const auto &c : cases) {
        QAccessibleInterface *nameField
            = QAccessible::queryAccessibleInterface(view->findChild<QLineEdit *>(QStringLiteral("zip-tool-name")));
        ASSERT_NE(nameField, nullptr);
        nameField->setText(QAccessible::Value, c.name);
        run();
        ASSERT_TRUE(view->state().resultPath().has_value()) << c.name.toStdString();
        const QString archive = *view->state().resultPath();
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(archive).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        EXPECT_TRUE(QRegularExpression(c.pattern.arg(uuid)).match(QFileInfo(archive).fileName()).hasMatch())
            << QFileInfo(archive).fileName().toStdString();
        const QStringList entries = entriesOf(archive);
        EXPECT_EQ(entries, (QStringList {QStringLiteral("notes.txt"), QStringLiteral("photo.jpg")}));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
        ASSERT_TRUE(unzip.waitForFinished(archiveViewTimeoutMs));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    }
    ::umask(earlierMask);
    EXPECT_EQ(view->findChild<QLineEdit *>(QStringLiteral("zip-tool-name"))->text(), QStringLiteral("压缩包"));
    // Stored entries plus headers: never smaller than the inputs.
    EXPECT_EQ(view->state().resultDescription(),
        ArchiveScreenRules::zipDescription(
            *view->state().resultPath(), ArchiveScreenRules::byteCount(view->state().inputs())));
    EXPECT_FALSE(ArchiveScreenRules::reductionPercent(5000, ArchiveScreenRules::fileSize(*view->state().resultPath())));
    EXPECT_EQ(m_history->items().size(), 3);

    // Removing one file keeps the result and recounts; removing the last hides it.
    view->state().removeInput(view->state().inputs().first());
    EXPECT_TRUE(view->state().resultPath().has_value());
    EXPECT_TRUE(view->state().resultDescription().contains(ArchiveScreenRules::sizeText(3000)));
    view->state().removeInput(view->state().inputs().first());
    EXPECT_FALSE(view->state().resultPath().has_value());
}

TEST_F(ArchiveScreen, EntriesAndTheListCarryTheUsersNamesAndTheCopiesLeaveNoTrace)
{
    const QString photo = QStringLiteral("scan photo 书页.jpg");
    import({write(QStringLiteral("random.bin"), QByteArray(300, 'r')), write(photo, QByteArray(400, 'p')),
        write(QStringLiteral("other/random.bin"), QByteArray(500, 'o'))});
    EXPECT_EQ(copyNames(), (QStringList {QStringLiteral("random.bin"), photo, QStringLiteral("random.bin")}));
    QStringList listed;
    for (const QLabel *label :
        view->findChild<QWidget *>(QStringLiteral("zip-tool-selected"))->findChildren<QLabel *>()) {
        if (!label->toolTip().isEmpty())
            listed << label->toolTip();
    }
    EXPECT_EQ(listed, copyNames());
    // Each row's remove button names the file it takes away.
    QStringList removes;
    for (const QToolButton *remove : view->findChildren<QToolButton *>(QStringLiteral("zip-tool-remove")))
        removes << remove->accessibleName();
    QStringList expectedRemoves;
    for (const QString &name : copyNames())
        expectedRemoves << AppLocalization::format(QStringLiteral("common.label-value.format"),
            {AppLocalization::string(QStringLiteral("common.remove-file")), name});
    EXPECT_EQ(removes, expectedRemoves);
    const QStringList copies = view->state().inputs();

    run();
    ASSERT_TRUE(view->state().resultPath().has_value());
    QMap<QString, qint64> entries;
    for (const ZipEntryInfo &entry : ZipReader(*view->state().resultPath()).entries()) {
        EXPECT_TRUE(entry.stored) << entry.name.toStdString();
        entries.insert(entry.name, entry.size);
    }
    const QMap<QString, qint64> expected {
        {QStringLiteral("random.bin"), 300}, {photo, 400}, {QStringLiteral("random (1).bin"), 500}};
    EXPECT_EQ(entries, expected);

    // Only the archive reaches the output folder and the history.
    QStringList written;
    for (QDirIterator it(
             exportFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        written << it.next();
    EXPECT_EQ(written, QStringList {*view->state().resultPath()});
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().filePath, *view->state().resultPath());

    // The copies go with the selection: a new pick, a removal, "Clear All", the closed screen.
    import({write(QStringLiteral("a.txt"), "a"), write(QStringLiteral("b.txt"), "b"),
        write(QStringLiteral("c.txt"), "c")});
    for (const QString &copy : copies)
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
    const QStringList second = view->state().inputs();
    view->state().removeInput(second.first());
    EXPECT_FALSE(QFileInfo::exists(second.first()));
    EXPECT_TRUE(QFileInfo::exists(second.last()));
    view->state().clearAll();
    for (const QString &copy : second)
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
    import({write(QStringLiteral("d.txt"), "d")});
    const QString folder = QFileInfo(QFileInfo(view->state().inputs().first()).absolutePath()).absolutePath();
    view.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    view = std::make_unique<ArchiveView>(*m_history);
}

TEST_F(ArchiveScreen, FilesWithoutAnExtensionAndFoldersAreAccepted)
{
    const QString plain = write(QStringLiteral("Makefile"), "all:\n");
    write(QStringLiteral("album/one.png"), "png");
    write(QStringLiteral("album/deep/two.txt"), "two");
    import({plain, m_folder.filePath(QStringLiteral("album"))});
    ASSERT_EQ(view->state().inputs().size(), 2);
    EXPECT_FALSE(view->error().has_value());
    EXPECT_EQ(copyNames(), (QStringList {QStringLiteral("Makefile"), QStringLiteral("album")}));
    EXPECT_TRUE(QFileInfo(view->state().inputs()[1] + QStringLiteral("/deep/two.txt")).isFile());

    run();
    ASSERT_TRUE(view->state().resultPath().has_value());
    const QStringList entries = entriesOf(*view->state().resultPath());
    EXPECT_TRUE(entries.contains(copyNames()[1] + QStringLiteral("/deep/two.txt"))) << entries.join(u' ').toStdString();
    EXPECT_TRUE(entries.contains(copyNames()[0]));
}

TEST_F(ArchiveScreen, UnzippingListsTheFilesAndHiddenOnlyArchivesListNothing)
{
    const QString archive = makeArchive({write(QStringLiteral("b.txt"), "bb"), write(QStringLiteral("a.pdf"), "aaa")});
    const int earlier = m_history->items().size();
    view->state().setMode(ArchiveView::Mode::unzip);
    import({archive});
    run();
    ASSERT_TRUE(view->state().resultPath().has_value());
    EXPECT_TRUE(QFileInfo(*view->state().resultPath()).fileName().startsWith(QStringLiteral("extracted-")));
    ASSERT_TRUE(view->state().extractedSummary().has_value());
    EXPECT_EQ(view->state().extractedSummary()->fileCount, 2);
    EXPECT_EQ(
        view->state().extractedSummary()->fileTypes, (QStringList {QStringLiteral("PDF"), QStringLiteral("TXT")}));
    EXPECT_EQ(view->state().resultDescription(), QStringLiteral("2 files, 5 bytes in total. Types: PDF, TXT"));
    EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("zip-tool-extracted-row")).size(), 2);
    EXPECT_EQ(m_history->items().size(), earlier + 1);

    // Copies get visible names, so the hidden-only archive comes from Info-ZIP.
    write(QStringLiteral("hidden/.env"), "secret=1");
    write(QStringLiteral("hidden/.cache/state"), "1");
    QProcess zip;
    zip.setWorkingDirectory(m_folder.filePath(QStringLiteral("hidden")));
    zip.start(QStringLiteral("zip"),
        {QStringLiteral("-qr0"), m_folder.filePath(QStringLiteral("hidden.zip")), QStringLiteral(".env"),
            QStringLiteral(".cache")});
    ASSERT_TRUE(zip.waitForFinished(archiveViewTimeoutMs));
    ASSERT_EQ(zip.exitCode(), 0);
    const QString hidden = m_folder.filePath(QStringLiteral("hidden.zip"));
    view->state().setMode(ArchiveView::Mode::unzip);
    import({hidden});
    run();
    ASSERT_TRUE(view->state().extractedSummary().has_value());
    EXPECT_EQ(view->state().extractedSummary()->fileCount, 0);
    EXPECT_EQ(view->state().resultDescription(), QStringLiteral("0 files, 0 KB in total. Types: "));
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("zip-tool-extracted-files")), nullptr);
}

TEST_F(ArchiveScreen, ADamagedArchiveFailsTheRunKeepsTheResultAndLeavesNoFolder)
{
    const QString archive = makeArchive({write(QStringLiteral("data.bin"), QByteArray(4000, 'd'))});
    view->state().setMode(ArchiveView::Mode::unzip);
    import({archive});
    run();
    ASSERT_TRUE(view->state().resultPath().has_value());
    const QString earlier = *view->state().resultPath();

    // One byte of the selected copy's stored data flipped: its checksum no longer matches.
    QFile file(view->state().inputs().first());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(QByteArray(100, 'd'));
    ASSERT_GT(at, 0);
    bytes[at + 50] = 'e';
    file.seek(0);
    file.write(bytes);
    file.close();
    const QStringList before = QDir(exportFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    run();

    ASSERT_TRUE(view->error().has_value());
    EXPECT_EQ(view->error()->kind(), ProcessingError::Kind::invalidOperation);
    EXPECT_EQ(
        view->error()->errorDescription(), AppLocalization::string(QStringLiteral("archive.error.checksum-mismatch")));
    EXPECT_EQ(QDir(exportFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(view->state().resultPath(), earlier);
}

TEST_F(ArchiveScreen, HostileArchivesAreRefusedWithNothingWrittenOutside)
{
    const QString outside = m_folder.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    // Python's zipfile writes entry names exactly as given, as an attacker's tool would.
    const struct
    {
        const char *label;
        QString name;
        bool link;
    } cases[] {
        {"zip-slip", QStringLiteral("../outside/evil.txt"), false},
        {"absolute path", outside + QStringLiteral("/evil.txt"), false},
        {"link", QStringLiteral("escape"), true},
    };
    for (const auto &c : cases) {
        const QString archive = m_folder.filePath(QStringLiteral("hostile.zip"));
        QFile::remove(archive);
        QProcess python;
        python.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                               "    z.writestr('ok.txt', 'fine')\n"
                               "    info = zipfile.ZipInfo(sys.argv[2])\n"
                               "    if sys.argv[3] == '1': info.external_attr = 0o120777 << 16\n"
                               "    z.writestr(info, sys.argv[4])\n"),
                archive, c.name, c.link ? QStringLiteral("1") : QStringLiteral("0"),
                c.link ? outside : QStringLiteral("evil")});
        ASSERT_TRUE(python.waitForFinished(archiveViewTimeoutMs));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

        view->state().setMode(ArchiveView::Mode::unzip);
        import({archive});
        ASSERT_EQ(view->state().inputs().size(), 1) << c.label;
        run();
        ASSERT_TRUE(view->error().has_value()) << c.label;
        EXPECT_EQ(
            view->error()->errorDescription(), AppLocalization::string(QStringLiteral("archive.error.unsafe-entry")))
            << c.label;
        EXPECT_FALSE(view->state().resultPath().has_value()) << c.label;
        EXPECT_TRUE(QDir(outside).isEmpty()) << c.label;
        EXPECT_TRUE(QDir(exportFolder).entryList({QStringLiteral("extracted-*")}, QDir::Dirs).isEmpty()) << c.label;
        dismissAlert();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->error().has_value(); }, archiveViewTimeoutMs));
    }
}

TEST_F(ArchiveScreen, AModeSwitchKeepsTheErrorAndTheName)
{
    view->state().setArchiveName(QStringLiteral("keep me"));
    view->state().importFiles({m_folder.filePath(QStringLiteral("missing.txt"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->error().has_value(); }, archiveViewTimeoutMs));
    EXPECT_EQ(view->error()->localizationKey(), QStringLiteral("error.unreadable-file"));
    view->state().setMode(ArchiveView::Mode::unzip);
    view->state().setMode(ArchiveView::Mode::zip);
    EXPECT_TRUE(view->error().has_value());
    EXPECT_EQ(view->state().archiveName(), QStringLiteral("keep me"));
    EXPECT_TRUE(view->state().inputs().isEmpty());
}

TEST_F(ArchiveScreen, TheEventLoopKeepsTurningDuringARunOnAGibibyteInput)
{
    const QString big = m_folder.filePath(QStringLiteral("disk.img"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    import({big});
    ASSERT_EQ(view->state().inputs().size(), 1);

    int ticksWhileRunning = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (view->state().isProcessing())
            ++ticksWhileRunning;
    });
    timer.start(5);
    view->state().process();
    EXPECT_TRUE(view->state().isProcessing());
    EXPECT_FALSE(DesktopActivityRegistry::shared().isEmpty());
    waitIdle();
    timer.stop();
    ASSERT_TRUE(view->state().resultPath().has_value());
    EXPECT_GE(ticksWhileRunning, 2);
    EXPECT_EQ(ZipReader(*view->state().resultPath()).entries().first().size, qint64(1) << 30);
}

TEST_F(ArchiveScreen, TheModeSwitchAndTheDefaultNameReadInTheInterfaceLanguage)
{
    const struct
    {
        const char *code;
        const char *zip;
        const char *unzip;
        const char *name;
    } cases[] = {
        {"en", "Compress", "Unpack", "Archive"},
        {"de", "Packen", "Entpacken", "Archiv"},
        {"zh-Hant", "壓縮", "解壓縮", "壓縮檔"},
    };
    for (const auto &c : cases) {
        Settings::standard().setValue(QStringLiteral("app.language"), QString::fromLatin1(c.code));
        ArchiveView screen(*m_history);
        const auto *zip = screen.findChild<QAbstractButton *>(QStringLiteral("zip-tool-mode-zip"));
        EXPECT_EQ(zip->text(), QString::fromUtf8(c.zip)) << c.code;
        EXPECT_EQ(zip->accessibleName(), QString::fromUtf8(c.zip)) << c.code;
        EXPECT_EQ(screen.findChild<QAbstractButton *>(QStringLiteral("zip-tool-mode-unzip"))->accessibleName(),
            QString::fromUtf8(c.unzip))
            << c.code;
        EXPECT_EQ(screen.state().archiveName(), QString::fromUtf8(c.name)) << c.code;
    }
}
