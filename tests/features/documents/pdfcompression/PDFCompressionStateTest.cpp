// The PDF compression screen's state without widgets, over real PDFs, the real engine and a real
// history file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "PdfCompressionTestFiles.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/pdfcompression/PDFCompressionState.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

// Tests the compression state by importing real PDFs, running it and reading its result, error,
// progress and history. compress() is the common path: it starts a run, optionally interferes
// while the run is going, and then turns the event loop until processing ends. Raised errors
// arrive through a handler that stores the latest one in failure. Because the live folder is
// removed around each test, a test can expect it to be empty after a stopped run.
constexpr int compressionStateTimeoutMs = 60000;

class PDFCompressionStateRun : public ScreenFixture
{
protected:
    std::unique_ptr<PDFCompressionState> state;
    // Holds the latest error and is not cleared by a new run, so a test that expects two errors
    // resets it in between.
    std::optional<ProcessingError> failure;

    void SetUp() override
    {
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        state = std::make_unique<PDFCompressionState>(*m_history);
        onRaisedError(state->errors(), [this](const ProcessingError &error) { failure = error; });
    }
    void TearDown() override
    {
        // The registry is waited for, and not just isProcessing(), because a cancelled run may
        // still be winding down in the background after the state has stopped showing it.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, compressionStateTimeoutMs));
        state.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }
    QString input(const QString &name) const { return m_folder.filePath(name); }
    // afterStart is called once the run has started and before the event loop is turned here, so a
    // stop made in it meets a state that is still processing.
    void compress(const std::function<void()> &afterStart = {})
    {
        // The spy is set up before the start in order to catch both changes: one when processing
        // begins and one when it ends. More than two would mean that the state flickered or
        // reported its end twice.
        QSignalSpy done(state.get(), &PDFCompressionState::processingChanged);
        state->startCompression();
        ASSERT_TRUE(state->isProcessing());
        if (afterStart)
            afterStart();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state->isProcessing(); }, compressionStateTimeoutMs));
        EXPECT_EQ(done.size(), 2);
    }
};

} // namespace

TEST_F(PDFCompressionStateRun, CompressesTheFirstOfSeveralFilesWithProgressAndRecordsIt)
{
    const QString photo = PdfCompressionTestFiles::writePhotoPdf(input(QStringLiteral("photo.pdf")), 2);
    const QString other = PdfCompressionTestFiles::writePlainPdf(input(QStringLiteral("other.pdf")), 1);
    state->importFirstPDF({photo, other});
    EXPECT_EQ(state->inputPath(), QFileInfo(photo).absoluteFilePath());
    EXPECT_EQ(state->inputSize(), QFileInfo(photo).size());
    // Holds the name of the file that was taken when several were offered, so the screen can say
    // that the others were left out.
    EXPECT_EQ(state->takenOfSeveral(), QStringLiteral("photo.pdf"));
    // The photo PDF together with the strong level gives an output that is really smaller, which
    // the size comparison below needs.
    state->setCompressionLevel(PDFCompressionLevel::strong);

    QSignalSpy progress(state.get(), &PDFCompressionState::progressChanged);
    compress();
    ASSERT_FALSE(failure.has_value()) << failure->errorDescription().toStdString();
    ASSERT_TRUE(state->result().has_value());
    EXPECT_LT(state->result()->outputSize, state->result()->originalSize);
    EXPECT_EQ(state->currentProcessingPage(), 2);
    EXPECT_EQ(state->totalProcessingPages(), 2);
    ASSERT_FALSE(progress.isEmpty());
    // The last signal carries pages done and page count, so a finished two-page file ends with 2
    // of 2.
    EXPECT_EQ(progress.last(), (QList<QVariant> {2, 2}));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().filePath, state->result()->outputPath);
    EXPECT_EQ(m_history->items().first().toolID, QString::fromLatin1(PDFCompressionState::toolID));

    // Another level drops the result; a single import drops the notice.
    state->setCompressionLevel(PDFCompressionLevel::light);
    EXPECT_FALSE(state->result().has_value());
    state->importPDF(other);
    EXPECT_FALSE(state->takenOfSeveral().has_value());
}

TEST_F(PDFCompressionStateRun, UnreadableAndInvalidInputsFailWithoutARecord)
{
    const QString notPdf = input(QStringLiteral("notes.pdf"));
    QFile file(notPdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a pdf");
    file.close();
    // Importing accepts a text file named .pdf, as it is readable; its content is refused when the
    // run opens it. The missing file after it fails on import and leaves this one as the input.
    state->importPDF(notPdf);
    state->importPDF(input(QStringLiteral("missing.pdf")));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_EQ(state->inputPath(), QFileInfo(notPdf).absoluteFilePath()) << "the input stays";

    // Cleared so that the next check sees the error of the run and not the one left by the missing
    // file.
    failure.reset();
    compress();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ProcessingError::Kind::invalidPDF);
    EXPECT_FALSE(state->result().has_value());
    EXPECT_TRUE(m_history->items().isEmpty());
}

TEST_F(PDFCompressionStateRun, ACancelledOrLeftRunShowsAndRecordsNothing)
{
    const QList<std::pair<const char *, std::function<void(PDFCompressionState &)>>> stops {
        {"cancel", [](PDFCompressionState &s) { s.cancelCompression(); }},
        {"leave", [](PDFCompressionState &s) { s.leave(); }},
    };
    // Imported once for both ways of stopping. The second run starts from the same input, which
    // shows that a cancelled run leaves the state ready for another one.
    state->importPDF(PdfCompressionTestFiles::writePlainPdf(input(QStringLiteral("pages.pdf")), 4));
    for (const auto &[name, stop] : stops) {
        SCOPED_TRACE(name);
        // Both stops must also end with exactly two processing changes, which compress() checks.
        compress([&] { stop(*state); });
        EXPECT_FALSE(failure.has_value());
        EXPECT_FALSE(state->result().has_value());
        EXPECT_TRUE(PdfCompressionTestFiles::liveEntries().isEmpty());
        EXPECT_TRUE(m_history->items().isEmpty());
    }
}
