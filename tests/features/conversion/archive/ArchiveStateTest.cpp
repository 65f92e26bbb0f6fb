// The ZIP tool screen's state without widgets, over a real history file, real files and
// archives and the real service.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/archive/ArchiveState.h"
#include "platform/archive/ZipReader.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr int archiveStateTimeoutMs = 60000;

class ArchiveStateRun : public ScreenFixture
{
protected:
    QString exportFolder = FileExportService::liveDirectoryPath();
    std::unique_ptr<ArchiveState> state;

    void SetUp() override
    {
        QDir(exportFolder).removeRecursively();
        state = std::make_unique<ArchiveState>(*m_history);
    }
    void TearDown() override
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, archiveStateTimeoutMs));
        state.reset();
        QDir(exportFolder).removeRecursively();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        writeTestFile(path, bytes);
        return path;
    }
    void waitIdle()
    {
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !state->isImporting() && !state->isProcessing(); }, archiveStateTimeoutMs));
    }
};

} // namespace

TEST_F(ArchiveStateRun, ZipsTheCopiesRecordsTheArchiveAndUnzipsItAgain)
{
    const QStringList picked {write(QStringLiteral("a.txt"), "alpha"), write(QStringLiteral("b.txt"), "beta")};
    state->importFiles(picked);
    EXPECT_TRUE(state->isImporting());
    waitIdle();
    ASSERT_EQ(state->inputs().size(), 2);
    EXPECT_NE(state->inputs().first(), picked.first()) << "the state works on its copies";
    EXPECT_EQ(QFileInfo(state->inputs().first()).fileName(), QStringLiteral("a.txt"));

    QSignalSpy produced(state.get(), &ArchiveState::produced);
    state->setArchiveName(QStringLiteral("notes"));
    state->process();
    EXPECT_TRUE(state->isProcessing());
    waitIdle();
    ASSERT_TRUE(state->resultPath());
    EXPECT_EQ(produced.count(), 1);
    EXPECT_TRUE(QFileInfo(*state->resultPath()).fileName().startsWith(QStringLiteral("notes-")));
    QStringList entries;
    for (const ZipEntryInfo &entry : ZipReader(*state->resultPath()).entries())
        entries << entry.name;
    EXPECT_EQ(entries, (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().filePath, *state->resultPath());
    EXPECT_FALSE(state->resultDescription().isEmpty());

    const QString archive = m_folder.filePath(QStringLiteral("made.zip"));
    ASSERT_TRUE(QFile::copy(*state->resultPath(), archive));
    const QStringList zipped = state->inputs();
    state->handOver({archive});
    EXPECT_EQ(state->mode(), ArchiveState::Mode::unzip);
    EXPECT_FALSE(state->resultPath()) << "a mode change clears the result";
    for (const QString &copy : zipped)
        EXPECT_FALSE(QFileInfo::exists(copy)) << "a dropped copy goes";
    waitIdle();
    state->process();
    waitIdle();
    ASSERT_TRUE(state->resultPath());
    ASSERT_TRUE(state->extractedSummary());
    EXPECT_EQ(state->extractedSummary()->fileCount, 2);
    EXPECT_EQ(m_history->items().size(), 2);

    const QString copy = state->inputs().first();
    state.reset();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the copies go with the state";
}

TEST_F(ArchiveStateRun, FailuresAreReportedAndLeaveTheSelectionAndResultAsTheyWere)
{
    QList<ProcessingError> failures;
    onRaisedError(state->errors(), [&failures](const ProcessingError &error) { failures.append(error); });
    state->importFiles({m_folder.filePath(QStringLiteral("missing.txt"))});
    waitIdle();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_TRUE(state->inputs().isEmpty());

    state->setMode(ArchiveState::Mode::unzip);
    state->importFiles({write(QStringLiteral("broken.zip"), "not an archive")});
    waitIdle();
    ASSERT_EQ(state->inputs().size(), 1);
    state->process();
    waitIdle();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.last().kind(), ProcessingError::Kind::invalidOperation);
    EXPECT_FALSE(state->resultPath());
    EXPECT_EQ(state->inputs().size(), 1);
    EXPECT_TRUE(m_history->items().isEmpty());
}
