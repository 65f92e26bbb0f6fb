// The PDF compression screen's rules without widgets: presets, savings figures and the run.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "PdfCompressionTestFiles.h"
#include "core/PdfTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfcompression/PDFCompressionJob.h"
#include "features/documents/pdfcompression/PDFCompressionPreset.h"
#include "features/documents/pdfcompression/PDFCompressionSavings.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Checks the PDF compression rules in three layers: tables of presets, the arithmetic of the
// savings, and the job that writes the smaller file. The first two compare rows of expected values
// with plain function calls. The job is called directly on the test's thread and needs no event
// loop; its progress callback fills a list that is read after it returns. Failures and
// cancellations are caught through BackgroundCall::outcomeOf, which turns them into a value the
// test can inspect.
struct PresetCase
{
    PDFCompressionPreset preset;
    const char *rawValue;
    const char *titleKey;
    PDFCompressionLevel level;
};

} // namespace

TEST(PDFCompressionPresets, EachPresetHasItsIdentityTitleAndLevelInOrder)
{
    const QList<PresetCase> cases {
        {PDFCompressionPreset::wechat, "微信分享 (<10MB)", "pdf.preset.share", PDFCompressionLevel::standard},
        {PDFCompressionPreset::email, "邮件附件 (<5MB)", "pdf.preset.email", PDFCompressionLevel::strong},
        {PDFCompressionPreset::hd, "高清留存 (画质优先)", "pdf.preset.archive", PDFCompressionLevel::light},
    };
    // Has to stop the test when it fails, because the loop indexes allCases() by the position in
    // this table.
    ASSERT_EQ(PDFCompressionPresets::allCases().size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const PresetCase &c = cases[i];
        EXPECT_EQ(PDFCompressionPresets::allCases()[i], c.preset);
        EXPECT_EQ(PDFCompressionPresets::rawValue(c.preset), QString::fromUtf8(c.rawValue));
        // The way back from the raw value has to give the same preset, so a changed raw value
        // breaks both directions.
        EXPECT_EQ(PDFCompressionPresets::fromRawValue(QString::fromUtf8(c.rawValue)), c.preset);
        EXPECT_EQ(PDFCompressionPresets::titleKey(c.preset), QLatin1String(c.titleKey));
        EXPECT_EQ(PDFCompressionPresets::level(c.preset), c.level);
        EXPECT_FALSE(PDFCompressionPresets::title(c.preset).isEmpty());
    }
    // The raw value must match in full: the beginning of the wechat text without its size note
    // finds no preset.
    EXPECT_EQ(PDFCompressionPresets::fromRawValue(QStringLiteral("微信分享")), std::nullopt);
}

// One pair of sizes with its expected figures. percent is the share saved as a whole number, saved
// is the difference in bytes, and ratio is output divided by original: 1,000,000 to 400,000 saves
// 600,000 bytes, 60 percent, with a ratio of 0.4.
struct SavingsCase
{
    qint64 original;
    qint64 output;
    int percent;
    qint64 saved;
    double ratio;
};

TEST(PDFCompressionSavings, FiguresFollowTheSizes)
{
    const QList<SavingsCase> cases {
        {1'000'000, 400'000, 60, 600'000, 0.4},
        {1'000'000, 996'000, 0, 4'000, 0.996},  // 0.4 % shows 0
        {1'000'000, 995'000, 1, 5'000, 0.995},  // a half rounds away from zero
        {1'000'000, 4'000, 99, 996'000, 0.004}, // 99.6 % stays below 100
        {1, 0, 99, 1, 0.0},
    };
    for (const SavingsCase &c : cases) {
        const auto savings = PDFCompressionSavings::of(c.original, c.output);
        // Stops here when there are no savings, since the lines below read through the optional.
        ASSERT_TRUE(savings) << c.original << " -> " << c.output;
        EXPECT_EQ(savings->percent, c.percent) << c.original << " -> " << c.output;
        EXPECT_EQ(savings->savedBytes, c.saved);
        EXPECT_DOUBLE_EQ(savings->ratio, c.ratio);
    }
    // An output that is not smaller gives no figures at all, so callers meet neither 0 saved bytes
    // nor a negative number.
    EXPECT_EQ(PDFCompressionSavings::of(1000, 1000), std::nullopt) << "equal sizes: not smaller";
    EXPECT_EQ(PDFCompressionSavings::of(1000, 1200), std::nullopt);
}

TEST(PDFCompressionSavings, TheBarFillIsTheOutputShareButAtLeastTwentyPoints)
{
    // The width is the ratio times the full width: 0.4 of 500 is 200. For 10,000 of 1,000,000
    // bytes that would be 5, which is raised to the minimum of 20.
    EXPECT_DOUBLE_EQ(PDFCompressionSavings::of(1'000'000, 400'000)->fillWidth(500), 200);
    EXPECT_DOUBLE_EQ(PDFCompressionSavings::of(1'000'000, 10'000)->fillWidth(500), 20) << "1 % still shows";
}

TEST(PDFCompressionJob, ARunReportsEveryPageAndWritesIntoTheLiveFolder)
{
    QTemporaryDir inputs;
    const QString input = PdfCompressionTestFiles::writePhotoPdf(inputs.filePath(QStringLiteral("scan.pdf")), 3);
    QList<QPair<int, int>> progress;
    // The empty last argument is a default token that nobody cancels, so the run goes through to
    // the last page.
    const PDFCompressionRun run = PDFCompressionJob::run(input, PDFCompressionLevel::strong,
        [&](int done, int count) {
            progress.append({done, count});
        },
        {});
    // Pages are reported once they are done, counted from 1, so a three-page file gives (1, 3)
    // first and ends with (3, 3).
    EXPECT_EQ(progress, (QList<QPair<int, int>> {{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(run.pagesDone, 3);
    EXPECT_EQ(run.pageCount, 3);
    EXPECT_EQ(QFileInfo(run.result.outputPath).absolutePath(),
        QFileInfo(FileExportService::liveDirectoryPath()).absoluteFilePath());
    EXPECT_LT(run.result.outputSize, run.result.originalSize);
    EXPECT_EQ(PdfTestSupport::entriesIn(inputs.path()), QStringList {QStringLiteral("scan.pdf")})
        << "nothing is written beside the input";
}

TEST(PDFCompressionJob, FailuresAndCancelsComeBackAsOutcomesAndLeaveNoFile)
{
    QTemporaryDir inputs;
    const QString notPdf = inputs.filePath(QStringLiteral("notes.pdf"));
    // The name ends in .pdf but the content is text, so the refusal has to come from reading the
    // content.
    PdfTestSupport::writeFile(notPdf, "just text");
    // The live folder is not emptied here and may hold outputs of earlier tests, so its entries
    // are compared before and after instead of expecting none.
    const QStringList before = PdfCompressionTestFiles::liveEntries();

    // As the worker call sees the job: its value, its error or a cancellation.
    const auto outcomeOfRun = [](const QString &path, const CancellationToken &token) {
        // The job is wrapped in a callable, so that whatever it throws is raised inside
        // outcomeOf() and comes back as an outcome.
        auto job = [&] { return PDFCompressionJob::run(path, PDFCompressionLevel::standard, {}, token); };
        return BackgroundCall::outcomeOf<ProcessingError>(job);
    };
    const auto invalid = outcomeOfRun(notPdf, {});
    EXPECT_FALSE(invalid.hasValue());
    EXPECT_FALSE(invalid.isCancelled());
    ASSERT_TRUE(invalid.isError());
    EXPECT_EQ(invalid.error(), ProcessingError(ProcessingError::Kind::invalidPDF));

    CancellationToken cancelled;
    // Cancelled before the job starts, so the result does not depend on how fast the pages are
    // compressed.
    cancelled.cancel();
    const QString pdf = PdfCompressionTestFiles::writePhotoPdf(inputs.filePath(QStringLiteral("scan.pdf")), 2);
    const auto stopped = outcomeOfRun(pdf, cancelled);
    EXPECT_TRUE(stopped.isCancelled());
    EXPECT_FALSE(stopped.hasValue());
    EXPECT_FALSE(stopped.isError());
    EXPECT_EQ(PdfCompressionTestFiles::liveEntries(), before);
}

TEST(PDFCompressionJob, OnlyProcessingErrorsAreShownAsThemselves)
{
    const ProcessingError invalid(ProcessingError::Kind::invalidPDF);
    const ProcessingError unwritable(ProcessingError::Kind::unableToWrite);
    EXPECT_EQ(ProcessingError::from(std::make_exception_ptr(invalid), unwritable), invalid);
    // An exception of another type is replaced by the fallback passed as the second argument, so
    // the text "disk" does not reach the user. The line above shows that a ProcessingError wins
    // over the same fallback.
    EXPECT_EQ(ProcessingError::from(std::make_exception_ptr(std::runtime_error("disk")), unwritable), unwritable);
}
