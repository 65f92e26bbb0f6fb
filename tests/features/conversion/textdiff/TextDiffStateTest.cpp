// The text diff screen's state without widgets, over real files, the real engine and the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/textdiff/TextDiffState.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/threading/ManualClock.h"
#include "support/TestFiles.h"

namespace {

// These tests run TextDiffState by itself: text comes in by setText or as a dropped file, runDiff
// compares in the background, and the outcome is a summary or an error. Imports and runs finish
// through the event loop, so waitIdle has to come before their results are read. A manual clock
// controls how long the copied mark lasts. Running work is listed in a registry shared by the
// process, which the tests use both to cancel a run and to see that it has ended.
constexpr int diffStateWaitMs = 20'000;
using DiffSide = TextDiffState::Side;

class TextDiffStateRun : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<TextDiffState> state = std::make_unique<TextDiffState>(clock);

    void TearDown() override
    {
        // The registry must be empty before the state goes, or work left over from this test would
        // be counted by the next one.
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, diffStateWaitMs));
        state.reset();
    }
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !state->isProcessing() && state->pendingImports() == 0; }, diffStateWaitMs));
    }
    void dropFile(DiffSide side, const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeTestFile(path, bytes);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        state->dropOn(side, mime);
        // The drop must return with the import still pending; the text is there only after the
        // wait.
        EXPECT_EQ(state->pendingImports(), 1);
        waitIdle();
    }
};

} // namespace

TEST_F(TextDiffStateRun, ComparesDroppedAndTypedTextsAndCopiesTheReport)
{
    QSignalSpy texts(state.get(), &TextDiffState::textChanged);
    QSignalSpy results(state.get(), &TextDiffState::resultChanged);
    // The last two bytes are not valid UTF-8, so the import has to recognise another encoding to
    // give the single character expected below.
    dropFile(DiffSide::original, "gb.txt", QByteArray("keep\n\xd6\xd0"));
    EXPECT_EQ(state->originalText(), QString::fromUtf8("keep\n\xe4\xb8\xad"));
    state->setText(DiffSide::modified, QStringLiteral("keep\nnew"));
    // One signal comes from the import and one from setText.
    EXPECT_EQ(texts.size(), 2);

    state->runDiff();
    EXPECT_TRUE(state->isProcessing());
    waitIdle();
    ASSERT_TRUE(state->diffSummary());
    EXPECT_EQ(results.size(), 1);
    EXPECT_EQ(state->diffSummary()->addedCount, 1);
    EXPECT_EQ(state->diffSummary()->deletedCount, 1);
    EXPECT_EQ(state->diffSummary()->unchangedCount, 1);

    state->copyDiffReport();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), TextDiffState::report(*state->diffSummary()));
    EXPECT_TRUE(state->copiedReport());
    // One millisecond before the end the mark still stands, and the next one removes it.
    clock.advance(TextDiffState::copiedReportMs - 1);
    EXPECT_TRUE(state->copiedReport());
    clock.advance(1);
    EXPECT_FALSE(state->copiedReport());

    // A change of layout keeps the result; a change of text drops it.
    state->setViewMode(DiffViewMode::sideBySide);
    EXPECT_EQ(state->viewMode(), DiffViewMode::sideBySide);
    EXPECT_TRUE(state->diffSummary());
    state->setText(DiffSide::modified, QStringLiteral("keep\nnewer"));
    EXPECT_FALSE(state->diffSummary());
}

TEST_F(TextDiffStateRun, FailuresShowAnInlineMessageAndKeepTheTexts)
{
    state->setText(DiffSide::modified, QStringLiteral("kept"));
    // The length is passed because the bytes include a zero, which would otherwise end the array
    // early.
    dropFile(DiffSide::modified, "binary.bin", QByteArray("\xff\xff\x00\x80", 4));
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->modifiedText(), QStringLiteral("kept"));

    // 20,001 breaks make 20,002 lines, which is over the engine's limit of 20,000.
    state->setText(DiffSide::original, QString(20'001, QLatin1Char('\n')));
    EXPECT_FALSE(state->error()) << "an edit clears the message";
    state->runDiff();
    waitIdle();
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->errorDescription(), TextDiffError().errorDescription());
    EXPECT_FALSE(state->diffSummary());
}

TEST_F(TextDiffStateRun, LeavingOrTheQuitPromptEndsARunWithoutAResult)
{
    const QString many = QStringLiteral("line\n").repeated(5000);
    // Both ways out must end the run without a summary and without an error.
    const std::function<void()> ends[] = {
        [&] { state->leave(); },
        [&] { DesktopActivityRegistry::shared().cancelAll(); },
    };
    for (const auto &end : ends) {
        state->setText(DiffSide::original, many);
        state->setText(DiffSide::modified, many + QStringLiteral("tail"));
        state->runDiff();
        ASSERT_EQ(DesktopActivityRegistry::shared().count(), 1);
        end();
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, diffStateWaitMs));
        waitIdle();
        // Delivers events still queued, so a late result would be caught by the checks below.
        QCoreApplication::processEvents();
        EXPECT_FALSE(state->diffSummary());
        EXPECT_FALSE(state->error());
        // Clears the old side so that the next round sets its text anew.
        state->setText(DiffSide::original, QString());
    }
}
