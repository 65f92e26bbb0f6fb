/*
 * Runs image compression and image format conversion over small generated photos and checks what
 * each run leaves in its result, the output folder, the processing history and the shared activity
 * registry. Some tests call the services directly, where the caller passes in the result and
 * failures arrive as exceptions; the others go through the runners, which report by signals and
 * must be waited for. The two tools differ on a bad input: compression stops there and keeps what
 * it has, while conversion notes the error in that input's entry and goes on. The last two tests
 * need no files and check how exceptions and errors are turned into a ProcessingError or a
 * message.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "ImageTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/imagecompression/ImageCompressionRunner.h"
#include "features/conversion/imagecompression/ImageCompressionService.h"
#include "features/conversion/imageformat/ImageFormatConversionRunner.h"
#include "features/conversion/imageformat/ImageFormatConversionService.h"
#include "platform/files/FileOperationError.h"
#include "platform/image/ImageFormats.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

using namespace ImageTestSupport;

namespace {

// Upper limit for one wait, 120 seconds. A wait ends as soon as its signal arrives, so the size
// only matters when a run hangs.
constexpr int runsWaitLimitMs = 120000;

// Gives each test five input paths and one output folder that all runs of the test share. Outputs
// of several runs in a test therefore pile up there, and some tests count on that.
class ImageRuns : public ScreenFixture
{
protected:
    // Built from a base class member, which works in an initializer because the base is
    // constructed first. The folder itself is only made in SetUp().
    QString outputs = m_folder.filePath(QStringLiteral("Processed Files"));
    // Five photos, the third of which is no picture.
    QStringList inputs;

    void SetUp() override
    {
        ImageFormats::ensureRegistered();
        ASSERT_TRUE(QDir().mkpath(outputs));
        // File names count from 1 and the list from 0, so the broken photo-3.jpg is inputs[2]. A
        // failed ASSERT in here keeps the test body from running, so tests may index inputs 0 to 4
        // unchecked.
        for (int i = 1; i <= 5; ++i) {
            const QString path = m_folder.filePath(QStringLiteral("photo-%1.jpg").arg(i));
            if (i == 3) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("no picture here");
            } else {
                save(photoLike(QSize(240, 180), quint32(i)), path, "jpeg", 92);
            }
            inputs << path;
        }
    }

    // Skips index 2, for tests in which every input has to succeed.
    QStringList goodInputs() const { return {inputs[0], inputs[1], inputs[3], inputs[4]}; }

    // Asks the store again on each call, so a list taken earlier does not show later records.
    // m_history must not be null here.
    QList<ProcessedItem> recorded() const { return m_history->items(); }

    // Sets only the paths and the exporter. Mode, level and target size keep their defaults unless
    // the test changes them on the returned value.
    ImageCompressionParameters compression(QStringList paths) const
    {
        ImageCompressionParameters parameters;
        parameters.inputPaths = std::move(paths);
        parameters.exporter = FileExportService(outputs);
        return parameters;
    }

    ImageFormatConversionParameters conversion(QStringList paths, ImageOutputFormat format) const
    {
        ImageFormatConversionParameters parameters;
        parameters.inputPaths = std::move(paths);
        parameters.format = format;
        parameters.exporter = FileExportService(outputs);
        return parameters;
    }
};

// The ProcessingError `run` leaves with, or none.
template <typename Run> std::optional<ProcessingError> imageRunsFailure(Run run)
{
    // Only ProcessingError is turned into a value; an exception of an unrelated type goes on to
    // the test framework. A run that does not throw gives nullopt, which never equals an expected
    // error, so the comparison in the test fails.
    try {
        run();
    } catch (const ProcessingError &error) {
        return error;
    }
    return std::nullopt;
}

// The spy has to be created before start(), or an early finish would be missed. The signal is
// waited for only while the runner is still busy, since a wait begun after it had arrived would
// run to the limit. Exactly one finish is accepted. A failed ASSERT leaves this helper only, and
// the calling test carries on.
template <typename Runner> void waitForFinish(Runner &runner, QSignalSpy &finished)
{
    if (runner.isProcessing()) {
        ASSERT_TRUE(finished.wait(runsWaitLimitMs));
    }
    ASSERT_EQ(finished.count(), 1);
    ASSERT_FALSE(runner.isProcessing());
}

} // namespace

TEST_F(ImageRuns, ACompressionRunStopsAtTheThirdOfFiveAndKeepsTheFirstTwo)
{
    struct Case
    {
        const char *name;
        CompressionMode mode;
        qint64 target;
    };
    const Case cases[] = {
        {"preset", CompressionMode::preset, 0},
        {"target size", CompressionMode::targetSize, 12'000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageCompressionParameters parameters = compression(inputs);
        parameters.mode = c.mode;
        parameters.targetByteCount = c.target;
        ImageCompressionResult result;
        // The result is filled through a reference, so what was done before the throw can still be
        // read. The exception is the general unableToWrite, while the reason and the position of
        // the bad input are kept in the result.
        EXPECT_EQ(imageRunsFailure([&] { ImageCompressionService::run(parameters, result); }),
            ProcessingError(ProcessingError::Kind::unableToWrite));
        ASSERT_EQ(result.outputPaths.size(), 2);
        EXPECT_EQ(result.inputPaths, (QStringList {inputs[0], inputs[1]}));
        EXPECT_EQ(result.failedInputIndex, 2);
        EXPECT_EQ(result.failureCause, ProcessingError::unreadableFile(inputs[2]));
        ASSERT_EQ(result.summaries.size(), 2);
        // Added up from the files on disk, to check the reported total independently. The input
        // total covers just the two finished photos, not the one that failed.
        qint64 outputBytes = 0;
        for (qsizetype i = 0; i < 2; ++i) {
            ASSERT_TRUE(result.summaries[i].has_value());
            EXPECT_EQ(result.summaries[i]->inputPixelSize, QSizeF(240, 180));
            outputBytes += QFileInfo(result.outputPaths[i]).size();
            if (c.mode == CompressionMode::targetSize) {
                EXPECT_LE(QFileInfo(result.outputPaths[i]).size(), c.target);
            }
        }
        EXPECT_EQ(result.outputBytes, outputBytes);
        EXPECT_EQ(result.inputBytes, QFileInfo(inputs[0]).size() + QFileInfo(inputs[1]).size());
    }
    // Two outputs from each of the two modes, 2 + 2 = 4. Both modes compress the same inputs into
    // the same folder, so the second run must not overwrite the files of the first.
    EXPECT_EQ(entriesIn(outputs).size(), 4);
}

TEST_F(ImageRuns, CompressionRecordsEveryOutputWithOneTimeAndKeepsARefusedOneSilently)
{
    ImageCompressionResult result;
    ImageCompressionService::run(compression(goodInputs()), result);
    ASSERT_EQ(result.outputPaths.size(), 4);
    // Half a minute in the past, so that a record stamped with the current time instead of the
    // given one would not match.
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-30);
    ImageCompressionService::record(result, m_history.get(), when);
    const QList<ProcessedItem> items = recorded();
    ASSERT_EQ(items.size(), 4);
    for (const ProcessedItem &item : items) {
        EXPECT_EQ(item.toolID, QStringLiteral("image-compress"));
        // Compared as milliseconds since the epoch, so that only the instant counts and not the
        // time zone the store returns it in.
        EXPECT_EQ(item.createdAt.toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
        EXPECT_TRUE(result.outputPaths.contains(item.filePath));
    }

    // Refusal begins only after the first four records are in. The record() call below must then
    // return without throwing and leave the count at four.
    refuseHistoryWrites(historyPath());
    ImageCompressionResult second;
    ImageCompressionService::run(compression({inputs[0]}), second);
    ImageCompressionService::record(second, m_history.get());
    // value(0) gives an empty string if there is no output, so the check fails instead of reading
    // past the end of the list.
    EXPECT_TRUE(QFileInfo(second.outputPaths.value(0)).isFile()) << "the output stays";
    EXPECT_EQ(recorded().size(), 4);
}

TEST_F(ImageRuns, ACancelDuringAnImageFinishesThatImageOnly)
{
    // The cancel comes from the progress callback once one image is reported done. The run then
    // ends with CancellationError, and the finished image stays in the result: one output of four.
    CancellationToken cancellation;
    const auto cancelAfterFirst = [&](int done, int) {
        if (done == 1)
            cancellation.cancel();
    };
    ImageCompressionResult compressed;
    EXPECT_THROW(ImageCompressionService::run(compression(goodInputs()), compressed, cancelAfterFirst, cancellation),
        CancellationError);
    EXPECT_EQ(compressed.outputPaths.size(), 1);

    // The first token is already cancelled, so the conversion needs one of its own to get through
    // its first image.
    CancellationToken second;
    ImageFormatConversionResult converted;
    EXPECT_THROW(ImageFormatConversionService::run(
                     conversion(goodInputs(), ImageOutputFormat::png), converted, {},
                     [&](int done, int) {
                         if (done == 1)
                             second.cancel();
                     },
                     second),
        CancellationError);
    ASSERT_EQ(converted.entries.size(), 1);
    EXPECT_TRUE(converted.entries[0].outputPath.has_value());
}

TEST_F(ImageRuns, ACompressionRunnerRecordsItsOutputsAndLeavesTheRegistry)
{
    // The registry is shared by the whole process, so the test compares against the count found at
    // the start and not against zero.
    const int registered = DesktopActivityRegistry::shared().count();
    ImageCompressionRunner runner;
    QSignalSpy finished(&runner, &ImageCompressionRunner::finished);
    QSignalSpy progress(&runner, &ImageCompressionRunner::progressChanged);
    ImageCompressionParameters parameters = compression(goodInputs());
    parameters.level = CompressionLevel::high;
    ASSERT_TRUE(runner.start(parameters, m_history.get()));
    EXPECT_TRUE(runner.isProcessing());
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), registered + 1);
    // The refused start must leave the running job alone: waitForFinish() then accepts one
    // finished signal, and the history below holds four records, not eight.
    EXPECT_FALSE(runner.start(parameters, m_history.get())) << "a second start while running";
    waitForFinish(runner, finished);

    EXPECT_EQ(DesktopActivityRegistry::shared().count(), registered);
    const ImageCompressionResult &result = runner.result();
    EXPECT_EQ(result.outputPaths.size(), 4);
    EXPECT_FALSE(runner.error().has_value());
    EXPECT_EQ(recorded().size(), 4);
    // One signal per image and none for the start, the last one carrying 4 of 4. The ASSERT also
    // guards last(), which needs a non-empty list.
    ASSERT_EQ(progress.count(), 4);
    EXPECT_EQ(progress.last(), (QList<QVariant> {4, 4}));
}

TEST_F(ImageRuns, ACompressionRunnerFailingAtTheThirdOfFiveRecordsTwoAndTheError)
{
    ImageCompressionRunner runner;
    QSignalSpy finished(&runner, &ImageCompressionRunner::finished);
    ASSERT_TRUE(runner.start(compression(inputs), m_history.get()));
    waitForFinish(runner, finished);
    EXPECT_EQ(runner.result().outputPaths.size(), 2);
    EXPECT_EQ(runner.error(), ProcessingError(ProcessingError::Kind::unableToWrite));
    const QList<ProcessedItem> items = recorded();
    ASSERT_EQ(items.size(), 2);
    // Both records carry the same time, because a run stamps all its outputs with one moment and
    // not each as it is written.
    EXPECT_EQ(items[0].createdAt, items[1].createdAt);
}

TEST_F(ImageRuns, RunnersCancelledBeforeTheFirstImageRecordNothing)
{
    const int registered = DesktopActivityRegistry::shared().count();
    {
        ImageCompressionRunner runner;
        QSignalSpy finished(&runner, &ImageCompressionRunner::finished);
        ASSERT_TRUE(runner.start(compression(goodInputs()), m_history.get()));
        // Cancelled straight after the start, before any image is done. A cancelled run counts as
        // neither success nor failure: wasCancelled() is true and error() stays empty.
        runner.cancel();
        waitForFinish(runner, finished);
        EXPECT_TRUE(runner.wasCancelled());
        EXPECT_TRUE(runner.result().outputPaths.isEmpty());
        EXPECT_FALSE(runner.error().has_value());
    }
    {
        ImageFormatConversionRunner runner;
        QSignalSpy finished(&runner, &ImageFormatConversionRunner::finished);
        ASSERT_TRUE(runner.start(conversion(goodInputs(), ImageOutputFormat::jpeg), m_history.get()));
        // Through the registry, as the quit guard does it.
        DesktopActivityRegistry::shared().cancelAll();
        waitForFinish(runner, finished);
        EXPECT_TRUE(runner.wasCancelled());
        EXPECT_TRUE(runner.result().entries.isEmpty());
    }
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_TRUE(entriesIn(outputs).isEmpty());
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), registered);
}

TEST_F(ImageRuns, RunnersRefuseToStartWithoutWork)
{
    const int registered = DesktopActivityRegistry::shared().count();
    ImageCompressionRunner compressor;
    EXPECT_FALSE(compressor.start(compression({}), m_history.get()));
    // The inputs are good here, so the refusal can only come from a target size of zero bytes.
    ImageCompressionParameters noTarget = compression(goodInputs());
    noTarget.mode = CompressionMode::targetSize;
    noTarget.targetByteCount = 0;
    EXPECT_FALSE(compressor.start(noTarget, m_history.get()));
    EXPECT_FALSE(compressor.isProcessing());
    ImageFormatConversionRunner converter;
    EXPECT_FALSE(converter.start(conversion({}, ImageOutputFormat::png), m_history.get()));
    EXPECT_FALSE(converter.isProcessing());
    // A refused start must not leave an entry behind in the registry.
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), registered);
}

TEST_F(ImageRuns, AConversionRunGoesOnPastAFailureAndRecordsEachOutput)
{
    for (const ImageOutputFormat format : {ImageOutputFormat::jpeg, ImageOutputFormat::pdf}) {
        SCOPED_TRACE(ImageOutputFormats::rawValue(format).toStdString());
        // The history is carried from one format to the next: it goes from 0 to 4 records for
        // jpeg, then from 4 to 8 for pdf.
        const qsizetype before = recorded().size();
        ImageFormatConversionRunner runner;
        QSignalSpy finished(&runner, &ImageFormatConversionRunner::finished);
        QSignalSpy recordedSignal(&runner, &ImageFormatConversionRunner::outputRecorded);
        ASSERT_TRUE(runner.start(conversion(inputs, format), m_history.get()));
        waitForFinish(runner, finished);

        const ImageFormatConversionResult &result = runner.result();
        ASSERT_EQ(result.entries.size(), 5);
        for (qsizetype i = 0; i < 5; ++i) {
            const ImageFormatConversionEntry &entry = result.entries[i];
            EXPECT_EQ(entry.inputPath, inputs[i]);
            // Comparing the two flags for inequality means exactly one is set: an entry has an
            // output or an error message, never both and never neither.
            EXPECT_NE(entry.outputPath.has_value(), entry.errorMessage.has_value()) << "entry " << i;
        }
        EXPECT_EQ(result.entries[2].errorMessage, ProcessingError::unreadableFile(inputs[2]).errorDescription());
        // A bad input belongs to its entry alone. The run as a whole still counts as having
        // succeeded.
        EXPECT_FALSE(runner.error().has_value());
        EXPECT_EQ(recordedSignal.count(), 4);

        const QList<ProcessedItem> items = recorded();
        EXPECT_EQ(items.size(), before + 4);
        for (const QString &output : result.outputPaths()) {
            const bool found = std::any_of(items.cbegin(), items.cend(), [&](const ProcessedItem &item) {
                return item.filePath == output && item.toolID == QStringLiteral("image-format");
            });
            EXPECT_TRUE(found) << output.toStdString();
        }
    }
}

TEST_F(ImageRuns, AFailedHistorySaveKeepsTheOutputsWithoutAWord)
{
    struct Case
    {
        const char *name;
        bool dropStore; // the store is gone by the time the outputs arrive
    };
    for (const Case c : {Case {"refused", false}, Case {"store gone", true}}) {
        SCOPED_TRACE(c.name);
        // A new store for each case, since the one before was refused its writes or has been
        // dropped.
        m_history = std::make_unique<ProcessingHistoryStore>(historyPath());
        if (!c.dropStore)
            refuseHistoryWrites(historyPath());
        {
            ImageFormatConversionRunner runner;
            QSignalSpy finished(&runner, &ImageFormatConversionRunner::finished);
            ASSERT_TRUE(runner.start(conversion({inputs[0]}, ImageOutputFormat::png), m_history.get()));
            // start() was handed a plain pointer, and the store is destroyed while the run is
            // under way. The runner has to notice that before it records, and still deliver its
            // output.
            if (c.dropStore)
                m_history.reset();
            waitForFinish(runner, finished);
            EXPECT_FALSE(runner.error().has_value()) << "a refused record is not said";
            ASSERT_EQ(runner.result().outputPaths().size(), 1);
            EXPECT_TRUE(QFileInfo(runner.result().outputPaths().first()).isFile());
        }
        {
            ImageCompressionRunner runner;
            QSignalSpy finished(&runner, &ImageCompressionRunner::finished);
            // The block above dropped the store, so there has to be a new one to pass to start()
            // before it is dropped again.
            if (c.dropStore)
                m_history = std::make_unique<ProcessingHistoryStore>(historyPath());
            ASSERT_TRUE(runner.start(compression({inputs[0]}), m_history.get()));
            if (c.dropStore)
                m_history.reset();
            waitForFinish(runner, finished);
            EXPECT_FALSE(runner.error().has_value()) << "a refused record is not said";
            EXPECT_EQ(runner.result().outputPaths.size(), 1);
        }
    }
}

TEST_F(ImageRuns, ARunOutlivesItsRunnerAndStillRecords)
{
    const int registered = DesktopActivityRegistry::shared().count();
    auto runner = std::make_unique<ImageCompressionRunner>();
    ASSERT_TRUE(runner->start(compression({inputs[0], inputs[1]}), m_history.get()));
    // Destroying the runner must not cancel the run or lose its records. With the runner gone, the
    // registry is the only way left to tell when the work has ended.
    runner.reset();
    QSignalSpy changed(&DesktopActivityRegistry::shared(), &DesktopActivityRegistry::changed);
    // The count is checked before each wait, so a run that ended before the spy existed is not
    // waited for. Any change wakes the wait, hence the loop. The records are read right
    // afterwards, so they must be stored before the run leaves the registry.
    while (DesktopActivityRegistry::shared().count() != registered)
        ASSERT_TRUE(changed.wait(runsWaitLimitMs));
    EXPECT_EQ(recorded().size(), 2);
}

TEST(ImageWorkerBoundary, EveryExceptionBecomesAProcessingError)
{
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        ProcessingError expected;
    };
    // A ProcessingError comes through unchanged, and everything else becomes the fallback given as
    // second argument, cancellation included. The integer is not a std::exception, so catching
    // that type alone would miss it. The last case is a null pointer, which must not be rethrown
    // and so has to be handled separately.
    const Case cases[] = {
        {"processing error", std::make_exception_ptr(ProcessingError(ProcessingError::Kind::invalidPDF)),
            ProcessingError(ProcessingError::Kind::invalidPDF)},
        {"unreadable file", std::make_exception_ptr(ProcessingError::unreadableFile(QStringLiteral("/a.jpg"))),
            ProcessingError::unreadableFile(QStringLiteral("/a.jpg"))},
        {"runtime error", std::make_exception_ptr(std::runtime_error("boom")),
            ProcessingError(ProcessingError::Kind::unableToWrite)},
        {"allocation", std::make_exception_ptr(std::bad_alloc()),
            ProcessingError(ProcessingError::Kind::unableToWrite)},
        {"file system", std::make_exception_ptr(FileOperationError(QStringLiteral("/x"), 28, QStringLiteral("full"))),
            ProcessingError(ProcessingError::Kind::unableToWrite)},
        {"database", std::make_exception_ptr(PersistenceError(QStringLiteral("locked"))),
            ProcessingError(ProcessingError::Kind::unableToWrite)},
        {"cancellation", std::make_exception_ptr(CancellationError()),
            ProcessingError(ProcessingError::Kind::unableToWrite)},
        {"integer", std::make_exception_ptr(42), ProcessingError(ProcessingError::Kind::unableToWrite)},
        {"nothing", std::exception_ptr(), ProcessingError(ProcessingError::Kind::unableToWrite)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessingError::from(c.error, ProcessingError(ProcessingError::Kind::unableToWrite)), c.expected)
            << c.name;
}

TEST(ImageFormatConversionFailureText, DescriptionOrTheToolsOwnText)
{
    EXPECT_EQ(ImageFormatConversionService::failureMessage(ProcessingError(ProcessingError::Kind::unableToWrite)),
        ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription());
    EXPECT_EQ(ImageFormatConversionService::failureMessage(ProcessingError::invalidOperation(QStringLiteral("why"))),
        QStringLiteral("why"));
    // With no error at all there is still a message to show. It must be real text and not the
    // string image-format.failed.
    const QString fallback = ImageFormatConversionService::failureMessage(std::nullopt);
    EXPECT_FALSE(fallback.isEmpty());
    EXPECT_NE(fallback, QStringLiteral("image-format.failed"));
    // An error whose description is empty is treated like no error, so the user never gets a blank
    // message.
    EXPECT_EQ(ImageFormatConversionService::failureMessage(ProcessingError::invalidOperation(QString())), fallback);
}
