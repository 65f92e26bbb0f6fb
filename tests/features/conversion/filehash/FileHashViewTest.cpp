// The file hash screen over real files and the real engine.
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "features/conversion/filehash/FileHashDigestRow.h"
#include "features/conversion/filehash/FileHashService.h"
#include "features/conversion/filehash/FileHashView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/threading/ManualClock.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ResultActionButton.h"

namespace {

constexpr int hashViewTimeoutMs = 60000;

// Drives the whole screen: tests act through the state, the widgets or the import inbox, and read
// the outcome back from the widgets, which they find by object name. The clock is moved by hand,
// so copy marks expire only when a test advances it.
class FileHashScreen : public ::testing::Test
{
protected:
    QTemporaryDir files;
    ManualClock clock;
    std::unique_ptr<FileHashView> view;

    void SetUp() override
    {
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        // The inbox is shared by the whole process. It is emptied before the view exists, so that
        // a file left by another test is not picked up.
        MacFileImportInbox::shared().clear();
        view = std::make_unique<FileHashView>(clock);
        view->resize(800, 1400);
        // The screen has to be shown, because rows() counts only visible widgets, and a child is
        // never visible while its window is not.
        view->show();
    }
    void TearDown() override
    {
        // Closes an open alert before the wait and before the view that owns the error display is
        // destroyed.
        dismissAlert();
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, hashViewTimeoutMs));
        view.reset();
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    // Does nothing when there is no error display or no open alert, so it can be called in any
    // state.
    void dismissAlert()
    {
        if (auto *errorView = view->findChild<ProcessingErrorView *>(); errorView && errorView->alert())
            errorView->alert()->reject();
    }
    // A name may contain a folder, but that folder has to exist already. The file closes on
    // return, before the path is used.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Requires a result, so it fits only files that can be read; tests of failures select the file
    // themselves. A failed assertion in here ends this helper, not the test that called it.
    void hash(const QString &path)
    {
        view->state().selectFile(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isComputing(); }, hashViewTimeoutMs));
        ASSERT_TRUE(view->state().hashResult().has_value());
        // Let the new sections show and the old ones go.
        QTest::qWait(1);
    }
    // Leaves out hidden rows, since the search by type also finds rows that are in the tree but
    // not on screen.
    QList<FileHashDigestRow *> rows() const
    {
        QList<FileHashDigestRow *> shown;
        for (FileHashDigestRow *row : view->findChildren<FileHashDigestRow *>())
            if (row->isVisible())
                shown.append(row);
        return shown;
    }
    // Records a failure and returns null when no visible row shows the algorithm. Callers use the
    // pointer directly, so a file has to be hashed first.
    FileHashDigestRow *row(HashAlgorithm algorithm) const
    {
        for (FileHashDigestRow *row : rows())
            if (row->algorithm() == algorithm)
                return row;
        ADD_FAILURE() << "no row " << int(algorithm);
        return nullptr;
    }
    QWidget *verdict() const { return view->findChild<QWidget *>(QStringLiteral("file-hash-verdict")); }
    QString verdictText() const { return view->findChild<QLabel *>(QStringLiteral("file-hash-verdict-text"))->text(); }
    // Gives null both when the button does not exist and when it is hidden, so tests can treat the
    // two alike as no share link.
    ResultActionButton *shareButton() const
    {
        auto *button = view->findChild<ResultActionButton *>(QStringLiteral("file-hash-share"));
        return button && !button->isHidden() ? button : nullptr;
    }
    QString chooseTitle() const
    {
        return view->findChild<PrimaryToolActionButton *>(QStringLiteral("file-hash-choose"))->titleText();
    }
};

} // namespace

TEST_F(FileHashScreen, BlankTextShowsTheMismatchLineAndMarksNoRow)
{
    hash(write(QStringLiteral("abc.txt"), "abc"));
    EXPECT_EQ(chooseTitle(), AppLocalization::string(QStringLiteral("file-tools.choose-another")));
    ASSERT_EQ(rows().size(), 4);
    // An empty text asks for no comparison, so there is no verdict yet. The three spaces set below
    // are text, though they hold no digest, and bring up the mismatch line.
    EXPECT_TRUE(verdict()->isHidden());
    // Assistive tools read each digest as it is, without the line-break marks between its digits.
    for (FileHashDigestRow *row : rows()) {
        const auto *digest = row->findChild<QLabel *>(QStringLiteral("file-hash-digest"));
        // The accessibility lookup takes a non-const object, hence the cast. The name is compared
        // with the digest kept by the row, not with the label's own text, which carries the break
        // marks.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<QLabel *>(digest))->text(QAccessible::Name),
            row->digest());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description), row->digest());
    }

    view->state().setCompareText(QStringLiteral("   "));
    EXPECT_FALSE(verdict()->isHidden());
    EXPECT_EQ(verdictText(),
        AppLocalization::string(
            QStringLiteral("file-tools.校验不匹配：未匹配任何算法，请确认输入或检查文件是否损坏。")));
    for (FileHashDigestRow *row : rows())
        EXPECT_FALSE(row->isMatched());
}

TEST_F(FileHashScreen, AnUpperCaseDigestNamesItsAlgorithmAndMarksOnlyItsRow)
{
    hash(write(QStringLiteral("abc.txt"), "abc"));
    auto *field = view->findChild<QLineEdit *>(QStringLiteral("file-hash-compare"));
    const QString typed = view->state().hashResult()->sha256.toUpper();
    // Goes in through the field, which shows that an edit reaches the state. The upper case is
    // kept as typed; only the comparison ignores it.
    field->setText(typed);

    EXPECT_EQ(view->state().compareText(), typed);
    EXPECT_EQ(
        verdictText(), AppLocalization::format(QStringLiteral("file-tools.hash.match"), {QStringLiteral("SHA-256")}));
    // Without this check, a translation that lost its placeholder would give the same text on both
    // sides above and still pass.
    EXPECT_TRUE(verdictText().contains(QStringLiteral("SHA-256")));
    for (FileHashDigestRow *row : rows())
        EXPECT_EQ(row->isMatched(), row->algorithm() == HashAlgorithm::sha256) << int(row->algorithm());

    // The text stays for the next file, whose rows no longer match.
    hash(write(QStringLiteral("other.txt"), "other"));
    EXPECT_EQ(view->state().compareText(), typed);
    for (FileHashDigestRow *row : rows())
        EXPECT_FALSE(row->isMatched());
}

TEST_F(FileHashScreen, PastedTextIsStoredTrimmed)
{
    hash(write(QStringLiteral("abc.txt"), "abc"));
    const QString md5 = view->state().hashResult()->md5;
    QGuiApplication::clipboard()->setText(QStringLiteral("  ") + md5 + QStringLiteral(" \n"));
    // The path runs the other way here: the button changes the state, and the field has to follow
    // with the trimmed text.
    view->findChild<QPushButton *>(QStringLiteral("file-hash-paste"))->click();
    EXPECT_EQ(view->state().compareText(), md5);
    EXPECT_EQ(view->findChild<QLineEdit *>(QStringLiteral("file-hash-compare"))->text(), md5);
    EXPECT_TRUE(row(HashAlgorithm::md5)->isMatched());

    QGuiApplication::clipboard()->clear();
    view->state().pasteFromClipboard();
    EXPECT_EQ(view->state().compareText(), md5) << "no text on the clipboard changes nothing";
}

// Times for a mark length T: MD5 is copied at 0 and SHA-1 at T/2. At T the reset for MD5 falls due
// and must not touch the newer mark; at 3T/2 the reset for SHA-1 clears it. The halves add up to T
// only if copiedMarkMs is even.
TEST_F(FileHashScreen, OnlyTheLastCopiedRowIsMarkedAndCopyAllLeavesTheMarks)
{
    hash(write(QStringLiteral("abc.txt"), "abc"));
    row(HashAlgorithm::md5)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->state().hashResult()->md5);
    EXPECT_TRUE(row(HashAlgorithm::md5)->isCopied());
    clock.advance(FileHashState::copiedMarkMs / 2);
    // The second copy takes the mark over at once, without waiting for the first one to expire.
    row(HashAlgorithm::sha1)->click();
    EXPECT_EQ(view->state().copiedAlgorithm(), HashAlgorithm::sha1);
    EXPECT_FALSE(row(HashAlgorithm::md5)->isCopied());

    // Copies all digests with the file name, but sets no mark and, as the count of pending timers
    // shows later, schedules no reset.
    view->findChild<QPushButton *>(QStringLiteral("file-hash-copy-all"))->click();
    EXPECT_EQ(view->state().copiedAlgorithm(), HashAlgorithm::sha1);
    const QString all = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(all.contains(QStringLiteral("abc.txt")));
    for (const HashAlgorithm algorithm : HashAlgorithms::allCases())
        EXPECT_TRUE(all.contains(view->state().hashResult()->digest(algorithm)));

    // MD5's reset falls due, SHA-1's not yet.
    clock.advance(FileHashState::copiedMarkMs / 2);
    // Only the reset for SHA-1 is left. Two would mean that the one for MD5 had not run, or that
    // copying everything had added its own.
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_EQ(view->state().copiedAlgorithm(), HashAlgorithm::sha1) << "MD5's reset leaves SHA-1 alone";
    EXPECT_TRUE(row(HashAlgorithm::sha1)->isCopied());

    // SHA-1's own reset clears it.
    clock.advance(FileHashState::copiedMarkMs / 2);
    EXPECT_FALSE(view->state().copiedAlgorithm().has_value());
    EXPECT_FALSE(row(HashAlgorithm::sha1)->isCopied());
}

TEST_F(FileHashScreen, HandOversHashTheirFirstFileAndAVanishedOneShowsTheError)
{
    const QString first = write(QStringLiteral("first.txt"), "abc");
    // Three files are handed over under this screen's key, and only the first is hashed. Nothing
    // selects it directly, so the test waits for the screen to take it from the inbox.
    MacFileImportInbox::shared().enqueue(
        {first, write(QStringLiteral("second.txt"), "2"), write(QStringLiteral("third.txt"), "3")},
        QStringLiteral("file-hash"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().hashResult().has_value(); }, hashViewTimeoutMs));
    EXPECT_EQ(view->state().selectedFilePath(), first);
    EXPECT_EQ(view->state().hashResult()->sha1, QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));

    const QString gone = files.filePath(QStringLiteral("gone.iso"));
    MacFileImportInbox::shared().enqueue({gone}, QStringLiteral("file-hash"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->error().has_value(); }, hashViewTimeoutMs));
    EXPECT_EQ(view->error()->localizationKey(), QStringLiteral("error.unreadable-file"));
    EXPECT_EQ(view->state().selectedFilePath(), gone);
    // The result of the earlier file must not stay on screen beside the name of the one that
    // failed.
    EXPECT_FALSE(view->state().hashResult().has_value());
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("file-hash-file-name"))->text(), QStringLiteral("gone.iso"));
    // The file does not exist, so its size is shown as zero while its name still appears.
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("file-hash-file-size"))->text(), QStringLiteral("0 KB"));
    EXPECT_EQ(chooseTitle(), AppLocalization::string(QStringLiteral("file-tools.choose-another")));
    EXPECT_TRUE(rows().isEmpty());

    // A folder fails its read: the same error, never a partial result.
    dismissAlert();
    // The old error has to be gone first, or the wait after the next selection would end at once
    // on that error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->error().has_value(); }, hashViewTimeoutMs));
    view->state().selectFile(files.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->error().has_value(); }, hashViewTimeoutMs));
    EXPECT_EQ(view->error()->localizationKey(), QStringLiteral("error.unreadable-file"));
    EXPECT_FALSE(view->state().hashResult().has_value());
}

// Exports the same result twice and checks after each that one report exists, that its path stays
// the same and that the share button is shown.
TEST_F(FileHashScreen, ExportingTwiceKeepsOneReportAndItsShareLink)
{
    const QString path = write(QStringLiteral("report me.txt"), "abc");
    hash(path);
    EXPECT_EQ(shareButton(), nullptr);
    view->state().exportReport();
    ASSERT_TRUE(view->state().reportPath().has_value());
    const QString report = *view->state().reportPath();
    EXPECT_NE(shareButton(), nullptr);
    // The report's name is built from the file's name, with its space kept.
    EXPECT_EQ(QFileInfo(report).fileName(),
        AppLocalization::format(QStringLiteral("file-tools.hash.filename"), {QStringLiteral("report me.txt")}));
    EXPECT_EQ(QFileInfo(report).absolutePath(), FileHashState::reportFolder());
    // The screen says where the report went.
    auto *location = view->findChild<QLabel *>(QStringLiteral("file-hash-report-location"));
    ASSERT_NE(location, nullptr);
    EXPECT_FALSE(location->isHidden());
    EXPECT_EQ(location->text(), AppLocalization::format(QStringLiteral("file-tools.hash.report-saved"), {report}));
    // Plain text keeps characters of a file name in the path from being read as markup.
    EXPECT_EQ(location->textFormat(), Qt::PlainText);
    // Looks for the name in the shared report folder, so a report left by an earlier run could
    // count too. The test deletes its own at the end.
    EXPECT_EQ(QFileInfo(report).dir().entryList(QDir::Files).filter(QStringLiteral("report me.txt")).size(), 1);
    // Neither the group nor other users may read the folder. Its path is optional and has to be
    // present here.
    EXPECT_EQ(QFile::permissions(*FileHashState::reportFolder()) & (QFile::ReadGroup | QFile::ReadOther), 0);

    view->state().exportReport();
    EXPECT_EQ(view->state().reportPath(), report);
    EXPECT_NE(shareButton(), nullptr);
    EXPECT_EQ(QFileInfo(report).dir().entryList(QDir::Files).filter(QStringLiteral("report me.txt")).size(), 1);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("report me.txt")));
    EXPECT_TRUE(text.contains(view->state().hashResult()->sha512));
    EXPECT_FALSE(view->error().has_value());

    // A new file hides the link until its own export.
    hash(write(QStringLiteral("next.txt"), "next"));
    EXPECT_FALSE(view->state().reportPath().has_value());
    EXPECT_EQ(shareButton(), nullptr);
    QFile::remove(report);
}

TEST_F(FileHashScreen, NamesCannotForgeReportLinesAndReportsOfOneNameAllStay)
{
    ASSERT_TRUE(QDir().mkpath(files.filePath(QStringLiteral("a"))));
    ASSERT_TRUE(QDir().mkpath(files.filePath(QStringLiteral("b"))));
    // A legal file name on Unix, where only the slash and the null byte are barred. It holds a
    // line that looks like a digest of 64 zeros, followed by a carriage return, a right-to-left
    // override and two Unicode line breaks.
    const QString forged
        = QStringLiteral("same.bin\nSHA-256: %1\r\u202E\u0085\u2028").arg(QString(64, QLatin1Char('0')));
    const struct
    {
        QString path;
        QString shown;
    } cases[] {
        {write(QStringLiteral("a/same.bin"), "first"), QStringLiteral("same.bin")},
        {write(QStringLiteral("b/same.bin"), "second"), QStringLiteral("same.bin")},
        {write(QStringLiteral("a/") + forged, "forged"),
            QStringLiteral("same.bin\\nSHA-256: %1\\r\\u{202E}\\u{0085}\\u{2028}").arg(QString(64, QLatin1Char('0')))},
    };
    QStringList reports;
    for (const auto &c : cases) {
        hash(c.path);
        view->state().exportReport();
        ASSERT_TRUE(view->state().reportPath().has_value()) << c.shown.toStdString();
        reports << *view->state().reportPath();
        QFile file(reports.last());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Exactly one line may begin with this label, and it has to carry the real digest. If the
        // line break in the name were written as it is, the third report would have two such
        // lines.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^SHA-256:"))),
            QStringList {QStringLiteral("SHA-256: ") + view->state().hashResult()->sha256})
            << c.shown.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("File: ") + c.shown)) << lines.join(u'|').toStdString();
        // The copied text has to escape the name in the same way as the report.
        view->state().copyAll();
        EXPECT_EQ(
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).first(), QStringLiteral("File: ") + c.shown);
    }
    // Three reports, none replaced, each with its own file's digest.
    EXPECT_EQ(QSet<QString>(reports.cbegin(), reports.cend()).size(), 3);
    // Reads the reports only after all exports are done, so a later export that had overwritten an
    // earlier one would show here as a wrong digest.
    for (qsizetype i = 0; i < reports.size(); ++i) {
        QFile file(reports[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(FileHashService().computeHashes(cases[i].path).sha256));
        EXPECT_FALSE(QFileInfo(reports[i]).fileName().contains(QLatin1Char('\n')));
    }
    // The reports are outside the temporary folder, which removes only its own contents.
    for (const QString &report : reports)
        QFile::remove(report);
}

// The character used takes three bytes in UTF-8, so a limit counted in characters would not
// shorten this name, and the report could not be created.
TEST_F(FileHashScreen, AFileWithALongNameStillGetsItsReport)
{
    // 252 bytes: a valid name that leaves no room for the report's own words.
    const QString name = QString(82, QChar(0x957F)) + QStringLiteral("n.txt");
    hash(write(name, "abc"));
    view->state().exportReport();
    EXPECT_FALSE(view->error().has_value());
    ASSERT_TRUE(view->state().reportPath().has_value());
    // Measured in bytes, as common file systems limit a single name to 255 of them. Only the file
    // name is shortened: it keeps the beginning, so the report can still be recognized, and the
    // text inside holds the full name.
    EXPECT_LE(QFileInfo(*view->state().reportPath()).fileName().toUtf8().size(), 255);
    EXPECT_TRUE(QFileInfo(*view->state().reportPath()).fileName().startsWith(name.left(10)));
    QFile file(*view->state().reportPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(name));
    QFile::remove(*view->state().reportPath());
}

TEST_F(FileHashScreen, AFailedReportWriteShowsTheErrorAndNoShareLink)
{
    hash(write(QStringLiteral("blocked.txt"), "abc"));
    // The first export has to succeed, because it reveals the path that the test then blocks.
    view->state().exportReport();
    ASSERT_TRUE(view->state().reportPath().has_value());
    // A folder where the report is brought up to date: the write cannot replace it.
    const QString destination = *view->state().reportPath();
    ASSERT_TRUE(QFile::remove(destination));
    ASSERT_TRUE(QDir().mkpath(destination));
    view->state().exportReport();
    QDir(destination).removeRecursively();

    // Needs no wait: the export has written, failed and raised its error by the time it returns.
    ASSERT_TRUE(view->error().has_value());
    EXPECT_EQ(view->error()->localizationKey(), QStringLiteral("error.unable-to-write"));
    EXPECT_FALSE(view->state().reportPath().has_value());
    // The first export did succeed, but its report is gone, so the link must not survive the
    // failed update.
    EXPECT_EQ(shareButton(), nullptr);
}

TEST_F(FileHashScreen, AFileHandedOverDuringARunNeverShowsTheEarlierDigests)
{
    // The first run reads far more, so it ends after the second.
    QByteArray big(48 * 1024 * 1024, 'x');
    const QString first = write(QStringLiteral("big.bin"), big);
    big.clear();
    const QString second = write(QStringLiteral("small.txt"), "abc");
    view->state().selectFile(first);
    EXPECT_TRUE(view->state().isComputing());
    // Replaces the file while the first run is still reading. The state stays busy until the
    // second file's outcome arrives.
    view->state().selectFile(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isComputing(); }, hashViewTimeoutMs));
    // Hashes the second file directly, so the screen is checked against a result that did not pass
    // through its state.
    const FileHashResult expected = FileHashService().computeHashes(second);
    EXPECT_EQ(view->state().hashResult(), expected);
    // The same result was checked just before, when the second run ended. The first run may still
    // be active then, so the test waits for it, handles queued events and checks again that its
    // late outcome changed nothing.
    ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, hashViewTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->state().selectedFilePath(), second);
    EXPECT_EQ(view->state().hashResult(), expected);
    EXPECT_FALSE(view->state().isComputing());
}
