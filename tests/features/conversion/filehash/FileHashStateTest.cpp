// The file hash screen's state without widgets, over real files, the real engine and the clipboard.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "features/conversion/filehash/FileHashService.h"
#include "features/conversion/filehash/FileHashState.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/threading/ManualClock.h"
#include "support/RaisedErrors.h"
#include "support/TestFiles.h"

namespace {

// An upper limit only: the waits end as soon as their condition holds, so a large value costs time
// just when something hangs.
constexpr int hashStateTimeoutMs = 60000;

// Builds a fresh state for each test on a clock that the test moves by hand, and collects the key
// of each raised error in order. The clock is declared before the state and so is destroyed after
// it.
class FileHashStateRun : public ::testing::Test
{
protected:
    QTemporaryDir files;
    ManualClock clock;
    std::unique_ptr<FileHashState> state;
    QList<QString> failures;

    void SetUp() override
    {
        // Fixes the language, because a test expects the English label "File:" in the copied text.
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        state = std::make_unique<FileHashState>(clock);
        onRaisedError(
            state->errors(), [this](const ProcessingError &error) { failures.append(error.localizationKey()); });
    }
    void TearDown() override
    {
        // Lets background runs finish before the state goes away. A test may end while an outdated
        // run is still reading.
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, hashStateTimeoutMs));
        state.reset();
        Settings::standard().remove(QStringLiteral("app.language"));
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        writeTestFile(path, bytes);
        return path;
    }
    // Returns once the run has ended, with or without a result, so it also serves for files that
    // cannot be read. The two change signals are the start and the outcome; progress has its own
    // signal and does not count here.
    void hash(const QString &path)
    {
        QSignalSpy changes(state.get(), &FileHashState::changed);
        state->selectFile(path);
        // Checked before the wait below runs the event loop, while the run still counts as active.
        EXPECT_TRUE(state->isComputing());
        EXPECT_EQ(changes.size(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isComputing(); }, hashStateTimeoutMs));
        EXPECT_EQ(changes.size(), 2);
    }
};

} // namespace

TEST_F(FileHashStateRun, DigestsComparesCopiesAndReports)
{
    // Has to listen before the file is selected, or the progress of this run is missed.
    QSignalSpy progress(state.get(), &FileHashState::progressChanged);
    hash(write(QStringLiteral("abc.txt"), "abc"));
    ASSERT_TRUE(state->hashResult().has_value());
    EXPECT_EQ(state->hashResult()->sha1, QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // Progress is delivered before the outcome.
    EXPECT_GE(progress.size(), 1);
    EXPECT_EQ(state->totalBytes(), 3);
    EXPECT_EQ(state->progressValue(), 1.0);

    // The expected digest, upper case: it names its algorithm and marks only its row.
    EXPECT_FALSE(state->comparison().has_value());
    state->setCompareText(state->hashResult()->sha256.toUpper());
    ASSERT_TRUE(state->comparison().has_value());
    EXPECT_EQ(state->comparison()->matchedAlgorithm, HashAlgorithm::sha256);
    for (const HashAlgorithm algorithm : HashAlgorithms::allCases())
        EXPECT_EQ(state->isMatched(algorithm), algorithm == HashAlgorithm::sha256) << int(algorithm);
    QGuiApplication::clipboard()->setText(QStringLiteral("  ") + state->hashResult()->md5 + QStringLiteral("\n"));
    // Pasting drops the two spaces and the line end around the digest, so the stored text equals
    // the bare MD5.
    state->pasteFromClipboard();
    EXPECT_EQ(state->compareText(), state->hashResult()->md5);
    EXPECT_TRUE(state->isMatched(HashAlgorithm::md5));

    state->copyDigest(HashAlgorithm::sha1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), state->hashResult()->sha1);
    EXPECT_EQ(state->copiedAlgorithm(), HashAlgorithm::sha1);
    state->copyAll();
    EXPECT_EQ(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).first(), QStringLiteral("File: abc.txt"));
    // Copying everything has left the SHA-1 mark alone. The mark lasts until exactly copiedMarkMs
    // after the copy: one millisecond earlier it is still there, and the next step ends it.
    clock.advance(FileHashState::copiedMarkMs - 1);
    EXPECT_EQ(state->copiedAlgorithm(), HashAlgorithm::sha1);
    clock.advance(1);
    EXPECT_FALSE(state->copiedAlgorithm().has_value());

    // A report, brought up to date by a second export; a new file forgets it.
    state->exportReport();
    ASSERT_TRUE(state->reportPath().has_value());
    const QString report = *state->reportPath();
    EXPECT_EQ(QFileInfo(report).absolutePath(), FileHashState::reportFolder());
    state->exportReport();
    EXPECT_EQ(state->reportPath(), report);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(state->hashResult()->sha512));
    hash(write(QStringLiteral("next.txt"), "next"));
    EXPECT_FALSE(state->reportPath().has_value());
    EXPECT_FALSE(state->isMatched(HashAlgorithm::md5)) << "the text stays; the new digests do not match it";
    EXPECT_TRUE(failures.isEmpty());
    // The report lies in the shared report folder, which is not the fixture's temporary folder, so
    // the test has to delete it itself.
    QFile::remove(report);
}

TEST_F(FileHashStateRun, AVanishedFileAndAnUnwritableReportFail)
{
    // The file was never written. The selection stays on it after the failure, while no result is
    // set.
    hash(files.filePath(QStringLiteral("gone.iso")));
    EXPECT_EQ(failures, QList {QStringLiteral("error.unreadable-file")});
    EXPECT_FALSE(state->hashResult().has_value());
    EXPECT_EQ(state->selectedFilePath(), files.filePath(QStringLiteral("gone.iso")));

    hash(write(QStringLiteral("blocked.txt"), "abc"));
    state->exportReport();
    ASSERT_TRUE(state->reportPath().has_value());
    // A folder where the report is brought up to date: the write cannot replace it.
    const QString destination = *state->reportPath();
    ASSERT_TRUE(QFile::remove(destination));
    ASSERT_TRUE(QDir().mkpath(destination));
    // Created after the first export, so it counts only the signal by which the failed one drops
    // the old report path.
    QSignalSpy reports(state.get(), &FileHashState::reportChanged);
    state->exportReport();
    // Clears the blocking folder before the checks, so it is gone whether or not they pass.
    QDir(destination).removeRecursively();
    EXPECT_EQ(failures.last(), QStringLiteral("error.unable-to-write"));
    EXPECT_FALSE(state->reportPath().has_value());
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(FileHashStateRun, OnlyTheNewestFileLands)
{
    // The first run reads far more, so it ends after the second.
    QByteArray big(48 * 1024 * 1024, 'x');
    const QString first = write(QStringLiteral("big.bin"), big);
    big.clear();
    const QString second = write(QStringLiteral("small.txt"), "abc");
    // Selects without waiting, so that the second file arrives while this run is active.
    state->selectFile(first);
    // The helper expects exactly two changes, which also shows that replacing an active run adds
    // no signal of its own.
    hash(second);
    // An empty registry means the outdated run has ended as well. The call after it handles events
    // still queued, so a late outcome would show up in the checks below.
    ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, hashStateTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(state->selectedFilePath(), second);
    EXPECT_EQ(state->hashResult(), FileHashService().computeHashes(second));
    EXPECT_EQ(state->totalBytes(), 3);
    EXPECT_FALSE(state->isComputing());
}
