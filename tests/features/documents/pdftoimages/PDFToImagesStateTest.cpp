// The PDF-to-images screen's state without widgets, over real PDFs, the real engine and a real
// history file.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/pdftoimages/PDFToImagesState.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/DeclaredJpeg.h"
#include "support/LimitedRerun.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int pdfToImagesStateTimeoutMs = 60000;

// Members here are used by the TEST_F bodies directly. Import and run are asynchronous, so load
// and run turn each into a blocking step that returns once its finished signal has arrived.
class PDFToImagesStateRun : public ScreenFixture
{
protected:
    std::unique_ptr<PDFToImagesState> state;
    // Holds the latest raised error and is not reset between steps, so an expectation that it is
    // empty covers everything since SetUp.
    std::optional<ProcessingError> failure;

    void SetUp() override
    {
        // The live export folder lies outside the fixture's temporary folder, so files left there
        // by an earlier run would show up in exported().
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        state = std::make_unique<PDFToImagesState>(*m_history);
        onRaisedError(state->errors(), [this](const ProcessingError &error) { failure = error; });
    }
    void TearDown() override
    {
        // A cancelled run can still be winding down here. The state and the folder are removed
        // only after the shared registry is empty, or a late writer could put files back after the
        // clean-up.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, pdfToImagesStateTimeoutMs));
        state.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        PdfTestSupport::writeFile(path, bytes);
        return path;
    }
    void load(const QString &path)
    {
        // The spy exists before the call, so the signal is counted even if it comes before the
        // wait starts.
        QSignalSpy done(state.get(), &PDFToImagesState::importFinished);
        state->importPDF(path);
        EXPECT_TRUE(state->isImporting());
        ASSERT_TRUE(done.wait(pdfToImagesStateTimeoutMs));
    }
    // afterStart is called after start() has marked the state as processing and before this
    // function enters the event loop, so a stop passed in reaches a run whose finished signal has
    // not yet been handled here.
    void run(const std::function<void()> &afterStart = {})
    {
        QSignalSpy done(state.get(), &PDFToImagesState::runFinished);
        state->start();
        ASSERT_TRUE(state->isProcessing());
        if (afterStart)
            afterStart();
        ASSERT_TRUE(done.wait(pdfToImagesStateTimeoutMs));
        EXPECT_FALSE(state->isProcessing());
    }
    static QStringList exported()
    {
        // Hidden files are listed too, so a partial file under a dot name would also count as
        // output.
        return QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files | QDir::Hidden);
    }
};

QByteArray pdfToImagesStatePages(int count)
{
    // 144 points are two inches, which keeps the pages small and quick to render.
    return PdfTestSupport::sizedPagesPdf(QList<QSizeF>(count, QSizeF(144, 144)));
}

} // namespace

TEST_F(PDFToImagesStateRun, RendersEveryPageIntoOneRecordedZipWithProgress)
{
    load(write(QStringLiteral("pages.pdf"), pdfToImagesStatePages(3)));
    EXPECT_EQ(state->pageCount(), 3);
    state->setFormat(PDFToImagesOutputFormat::png);
    QSignalSpy progress(state.get(), &PDFToImagesState::progressChanged);
    run();
    ASSERT_FALSE(failure.has_value()) << failure->errorDescription().toStdString();
    ASSERT_TRUE(state->resultPath().has_value());
    EXPECT_EQ(QFileInfo(*state->resultPath()).suffix(), QStringLiteral("zip"));
    // Progress is signalled once per page, so three pages give three signals and the last leaves
    // the value at 1.0.
    EXPECT_EQ(progress.size(), 3);
    EXPECT_DOUBLE_EQ(state->progress(), 1.0);
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().filePath, *state->resultPath());
    EXPECT_EQ(m_history->items().first().toolID, PDFToImagesState::toolID());

    state->clear();
    EXPECT_FALSE(state->selectedPath().has_value());
    EXPECT_FALSE(state->resultPath().has_value());
}

TEST_F(PDFToImagesStateRun, APageTooLargeToDrawIsNamedAndTheOthersAreKept)
{
    // The second page's picture declares 40000 x 40000 pixels: drawing it would take gigabytes.
    if (!LimitedRerun::inChild()) {
        // The parent process only starts the child and checks that it passes. The limit is 2 x
        // 2^30 bytes, or 2 GiB, while 40000 x 40000 pixels at 4 bytes each need 6.4 GB, so an
        // attempt to draw the page cannot fit.
        LimitedRerun::expectPassing(rlim_t(2) << 30, 60);
        return;
    }
    const QSizeF a4(595, 842);
    // The oversized page sits in the middle, so the run has to carry on past it and not merely
    // keep what came before.
    const QByteArray pdf = PdfTestSupport::simplePdf({PdfTestSupport::imagePage(a4, declaredJpeg({200, 200}, true)),
        PdfTestSupport::imagePage(a4, declaredJpeg({40000, 40000}, true)),
        PdfTestSupport::imagePage(a4, declaredJpeg({200, 200}, false))});
    load(write(QStringLiteral("pages.pdf"), pdf));
    run();
    // An error and a result are both expected from the same run: the skipped page is reported
    // while the remaining pages are still exported and recorded.
    ASSERT_TRUE(failure.has_value());
    // The page number in the message counts from one, so index 1 is reported as page 2.
    EXPECT_EQ(failure->errorDescription(),
        AppLocalization::format(QStringLiteral("pdf-to-images.error.page-too-large.format"), {qlonglong(2)}));
    // The page is named in the language of the moment the note is read.
    EXPECT_EQ(*failure,
        ProcessingError::localized(QStringLiteral("pdf-to-images.error.page-too-large.format"), {qlonglong(2)}));
    ASSERT_TRUE(state->resultPath().has_value());
    EXPECT_EQ(QFileInfo(*state->resultPath()).suffix(), QStringLiteral("zip"));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().filePath, *state->resultPath());
}

TEST_F(PDFToImagesStateRun, ANonPDFFailsAndKeepsTheEarlierInput)
{
    const QString good = write(QStringLiteral("good.pdf"), pdfToImagesStatePages(1));
    load(good);
    load(write(QStringLiteral("notes.pdf"), QByteArrayLiteral("not a pdf")));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ProcessingError::Kind::invalidPDF);
    // The rejected file does not replace the selection, but the page count falls from 1 to 0, so a
    // zero count can go with a selected path.
    EXPECT_EQ(state->selectedPath(), good);
    EXPECT_EQ(state->pageCount(), 0);
}

TEST_F(PDFToImagesStateRun, ACancelledOrLeftRunWritesAndRecordsNothing)
{
    // Both stops run against the same state and the same loaded file, so the second round also
    // shows that a run can be started again after a cancel.
    const QList<std::pair<const char *, std::function<void(PDFToImagesState &)>>> stops {
        {"cancel", [](PDFToImagesState &s) { s.cancelRun(); }},
        {"leave", [](PDFToImagesState &s) { s.leave(); }},
    };
    load(write(QStringLiteral("pages.pdf"), pdfToImagesStatePages(4)));
    for (const auto &[name, stop] : stops) {
        SCOPED_TRACE(name);
        run([&] { stop(*state); });
        EXPECT_FALSE(failure.has_value());
        EXPECT_FALSE(state->resultPath().has_value());
        EXPECT_TRUE(exported().isEmpty());
        EXPECT_TRUE(m_history->items().isEmpty());
    }
}
