// The step after a run: outputs recorded, or kept, shown or not, by the tool's policy when the
// history refuses them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/settings/Settings.h"
#include "support/RefusedHistory.h"

namespace {

// Every test gets its own folder, which QTemporaryDir removes when the fixture goes. The database
// and the outputs share it, so nothing recorded or written in one test reaches the next.
class RunCompletionTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    // The store and refuseHistoryWrites must both be given this path; with two different files the
    // refusal would not touch the store under test.
    QString databasePath() const { return folder.filePath(QStringLiteral("history.sqlite")); }

    // A file and a folder with a file inside, as the tools write them.
    QStringList writeOutputs()
    {
        // The paths are the same on every call. Calling again truncates the file, and mkpath
        // accepts a folder that exists, so a loop can ask for fresh outputs each round.
        const QString file = folder.filePath(QStringLiteral("result.pdf"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("result");
        out.close();
        const QString package = folder.filePath(QStringLiteral("package"));
        EXPECT_TRUE(QDir().mkpath(package + QStringLiteral("/inner")));
        QFile inner(package + QStringLiteral("/inner/icon.png"));
        EXPECT_TRUE(inner.open(QIODevice::WriteOnly));
        return {file, package};
    }
};

TEST_F(RunCompletionTest, RecordedOutputsStandWithoutAWord)
{
    ProcessingHistoryStore store(databasePath());
    const QStringList outputs = writeOutputs();
    for (const RefusedRecordPolicy policy :
        {RefusedRecordPolicy::keepSilently, RefusedRecordPolicy::keepAndSay, RefusedRecordPolicy::keepUnshownAndSay}) {
        const RunCompletion::Result result = RunCompletion::complete(store, outputs, QStringLiteral("tool"), policy);
        EXPECT_TRUE(result.kept);
        EXPECT_FALSE(result.error);
    }
    // Three policies times two outputs make six: the same paths recorded again are new entries.
    // Merged duplicates would give 2 here.
    EXPECT_EQ(store.items().size(), 6);
    EXPECT_TRUE(QFileInfo::exists(outputs.at(0)));
    // With no outputs there is nothing to record, and that counts as kept even under the policy
    // that hides refused outputs.
    EXPECT_TRUE(
        RunCompletion::complete(store, {}, QStringLiteral("tool"), RefusedRecordPolicy::keepUnshownAndSay).kept);
}

TEST_F(RunCompletionTest, ARefusedRecordKeepsTheOutputsShownOrNotAsThePolicySays)
{
    // One row gives the policy, whether a store is passed, and the expected result. Here `shown`
    // is compared with `result.kept`, so `kept` tells whether the outputs may be shown; the files
    // stay on disk either way.
    struct Case
    {
        RefusedRecordPolicy policy;
        bool withStore;
        bool shown;
        std::optional<ProcessingError> error;
    };
    const ProcessingError unsaved(ProcessingError::Kind::unableToWrite);
    const Case cases[] = {
        {RefusedRecordPolicy::keepSilently, true, true, std::nullopt},
        {RefusedRecordPolicy::keepAndSay, true, true, RunCompletion::recordFailed()},
        {RefusedRecordPolicy::keepUnshownAndSay, true, false, RunCompletion::recordFailed()},
        // A store that is gone refuses as a full disk does.
        {RefusedRecordPolicy::keepAndSay, false, true, RunCompletion::recordFailed()},
        {RefusedRecordPolicy::keepUnshownAndSay, false, false, RunCompletion::recordFailed()},
    };
    ProcessingHistoryStore store(databasePath());
    // An ASSERT inside the helper would only leave the helper. This wrapper ends the test too, so
    // no case runs against a history that still accepts records.
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(databasePath()));
    for (const Case &c : cases) {
        const QStringList outputs = writeOutputs();
        const RunCompletion::Result result
            = RunCompletion::complete(c.withStore ? &store : nullptr, outputs, QStringLiteral("tool"), c.policy);
        EXPECT_EQ(result.kept, c.shown);
        EXPECT_EQ(result.error, c.error);
        for (const QString &path : outputs)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
    // No case may leave an entry behind, not even for the first of its two outputs.
    EXPECT_TRUE(store.items().isEmpty());
    // A kept file is never said to be unsaved.
    EXPECT_NE(RunCompletion::recordFailed().errorDescription(), unsaved.errorDescription());
}

TEST_F(RunCompletionTest, TheSaidRefusalReadsInTheLanguageOfTheMomentItIsShown)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    ProcessingHistoryStore store(databasePath());
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(databasePath()));
    const RunCompletion::Result result
        = RunCompletion::complete(store, writeOutputs(), QStringLiteral("tool"), RefusedRecordPolicy::keepAndSay);
    ASSERT_TRUE(result.error);
    // The text is copied out before the language changes; the same error object is then asked
    // again. It can answer in French only if it looks its text up on each call instead of storing
    // it.
    const QString english = result.error->errorDescription();
    EXPECT_EQ(english, AppLocalization::string(QStringLiteral("history.record-failed")));
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("fr"));
    EXPECT_NE(result.error->errorDescription(), english);
    EXPECT_EQ(result.error->errorDescription(), AppLocalization::string(QStringLiteral("history.record-failed")));
}

TEST_F(RunCompletionTest, AnUnshownOutputIsLeftWholeLinksAndAll)
{
    ProcessingHistoryStore store(databasePath());
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(databasePath()));
    QTemporaryDir elsewhere;
    // This file lies behind both links. A removal that followed a link would delete it, while one
    // that took just the link would leave it and fail the isSymLink checks instead.
    const QString kept = elsewhere.filePath(QStringLiteral("keep.txt"));
    QFile keep(kept);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    const QString package = folder.filePath(QStringLiteral("package"));
    ASSERT_TRUE(QDir().mkpath(package));
    // Two ways lead outside: a link nested in an output folder, and below it an output that is a
    // link itself.
    ASSERT_TRUE(QFile::link(elsewhere.path(), package + QStringLiteral("/outside")));
    const QString linkOutput = folder.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), linkOutput));

    const RunCompletion::Result result = RunCompletion::complete(
        store, {package, linkOutput}, QStringLiteral("tool"), RefusedRecordPolicy::keepUnshownAndSay);
    EXPECT_FALSE(result.kept);
    EXPECT_TRUE(QFileInfo(package + QStringLiteral("/outside")).isSymLink());
    EXPECT_TRUE(QFileInfo(linkOutput).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept));
}

} // namespace
