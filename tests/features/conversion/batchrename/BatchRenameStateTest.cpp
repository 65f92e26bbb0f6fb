// The batch rename screen's state without widgets, over real files, a real history file and the
// real engine.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

#include "BatchRenameTestFiles.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/batchrename/BatchRenameState.h"
#include "platform/files/FileOperationError.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

// Drives BatchRenameState directly and checks what it leaves in its lists, in the history and on
// disk. A test writes files to a temporary directory, passes their paths in, waits for the preview
// and starts a run. Work ends on the event loop, so waitIdle stands between starting something and
// reading its outcome; checks placed before the wait are about values that must hold at once.
// Service hooks cancel or fail a run at a chosen file step.
constexpr int renameStateTimeoutMs = 60000;

class BatchRenameStateRun : public ScreenFixture
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<BatchRenameState> state;

    void SetUp() override
    {
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        state = std::make_unique<BatchRenameState>(*m_history);
    }
    void TearDown() override
    {
        // The state must outlive its background work, so this runs the event loop until the
        // registry is empty. On a timeout the assertion returns from TearDown and the lines below
        // are skipped.
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, renameStateTimeoutMs));
        state.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }
    QStringList write(const QStringList &names) { return writeBatchRenameFiles(dir, names); }
    QStringList listing() const { return batchRenameListing(dir); }
    // Checks both flags, since a settings change starts a preview and a rename starts processing.
    // A failed assertion here leaves just this helper; the calling test goes on with the failure
    // recorded.
    void waitIdle()
    {
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !state->isProcessing() && !state->isPreviewing(); }, renameStateTimeoutMs));
    }
    // Changes a copy and sets it once, so several fields changed together reach the state as one
    // new configuration.
    void configure(const std::function<void(BatchRenameConfiguration &)> &change)
    {
        BatchRenameConfiguration config = state->config();
        change(config);
        state->setConfig(config);
    }
};

} // namespace

TEST_F(BatchRenameStateRun, PreviewsCopiesWithHistoryRenamesInPlaceAndUndoes)
{
    const QStringList paths = write({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    const QStringList originals = listing();
    state->setFiles(paths);
    configure([](BatchRenameConfiguration &c) {
        c.mode = BatchRenameMode::prefixSuffix;
        c.prefixText = QStringLiteral("x_");
    });
    // Read before events are processed: the preview must already count as running when setConfig
    // returns.
    EXPECT_TRUE(state->isPreviewing());
    waitIdle();
    EXPECT_EQ(state->namePreview(), (QStringList {QStringLiteral("x_a.txt"), QStringLiteral("x_b.txt")}));

    state->rename();
    waitIdle();
    ASSERT_EQ(state->results().size(), 2);
    EXPECT_EQ(m_history->items().size(), 2) << "the copies are recorded";
    EXPECT_TRUE(state->undoRenamed().isEmpty());
    EXPECT_EQ(listing(), originals);

    configure([](BatchRenameConfiguration &c) { c.inPlace = true; });
    EXPECT_TRUE(state->results().isEmpty()) << "a settings change empties the result";
    waitIdle();
    state->rename();
    waitIdle();
    EXPECT_EQ(listing(), (QStringList {QStringLiteral("x_a.txt"), QStringLiteral("x_b.txt")}));
    // After a rename in place the input list follows the files to their new paths, and the undo
    // list and the results name the same paths.
    EXPECT_EQ(state->urls(), state->undoRenamed());
    EXPECT_EQ(state->results(), state->urls());
    EXPECT_EQ(m_history->items().size(), 2) << "a rename in place records nothing";

    state->undoRename();
    EXPECT_TRUE(state->isUndoing());
    waitIdle();
    EXPECT_FALSE(state->isUndoing());
    // This list is compared in input order, which the sorted listing below could not show.
    EXPECT_EQ(state->urls(), paths);
    EXPECT_TRUE(state->undoRenamed().isEmpty());
    EXPECT_EQ(listing(), originals);
}

TEST_F(BatchRenameStateRun, ACancelledRunMovesEveryFileBackAndReportsNothing)
{
    const QStringList paths = write({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    state->setFiles(paths);
    configure([](BatchRenameConfiguration &c) { c.inPlace = true; });
    waitIdle();
    int moves = 0;
    BatchRenameService::Hooks hooks;
    // The hook runs before a move in either direction. The blocking call needs a hook thread other
    // than the state's, or it would deadlock. Cancel arrives before the move of "b", which still
    // goes through; "c" is not reached, and "b" and "a" move back, so the count is 2 + 2 = 4.
    hooks.beforeFileStep = [&](const QString &, const QString &) {
        // The cancel button is pressed while the second file moves.
        if (++moves == 2)
            QMetaObject::invokeMethod(
                state.get(), [&] { state->cancelWork(); }, Qt::BlockingQueuedConnection);
    };
    state->setServiceHooks(hooks);
    // Attached before the run, so an error at any point of it would be counted. A cancel must
    // raise none.
    QSignalSpy failures(&state->errors(), &ErrorChannel::changed);
    state->rename();
    waitIdle();
    EXPECT_EQ(moves, 4) << "two moves and two moves back";
    EXPECT_EQ(listing(), (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(state->urls(), paths);
    EXPECT_TRUE(state->results().isEmpty());
    EXPECT_TRUE(state->undoRenamed().isEmpty());
    EXPECT_EQ(failures.size(), 0);
}

TEST_F(BatchRenameStateRun, AFailedCopySaysSoInTheInterfaceLanguageWithTheSystemsWordsOnlyAsDetail)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    const QStringList paths = write({QStringLiteral("a"), QStringLiteral("b")});
    state->setFiles(paths);
    waitIdle();
    int copies = 0;
    BatchRenameService::Hooks hooks;
    // The first copy goes through and the second fails, so the empty result list below shows that
    // a partly done run reports no outputs.
    hooks.beforeFileStep = [&](const QString &from, const QString &) {
        if (++copies == 2)
            throw FileOperationError(from, EIO, QStringLiteral("Input/output error"));
    };
    state->setServiceHooks(hooks);
    QList<ProcessingError> failures;
    onRaisedError(state->errors(), [&failures](const ProcessingError &error) { failures.append(error); });
    state->rename();
    waitIdle();
    ASSERT_EQ(failures.size(), 1);
    const ProcessingError &error = failures.first();
    EXPECT_EQ(error, ProcessingError::genericFailure());
    EXPECT_EQ(error.errorDescription(), AppLocalization::string(QStringLiteral("error.processing-failed")));
    EXPECT_FALSE(error.errorDescription().contains(QStringLiteral("Input/output")));
    EXPECT_TRUE(error.detail().contains(QStringLiteral("Input/output error")));
    EXPECT_TRUE(state->results().isEmpty());
    // Removes the stored language so that it does not carry over into later tests.
    Settings::standard().remove(AppLocalization::languageSettingKey);
}
