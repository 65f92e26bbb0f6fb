// The video batch: the engine over real files, and the task model over real videos and a
// real history.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/videoslimming/MacVideoBatchSlimmer.h"
#include "features/conversion/videoslimming/MacVideoTaskModel.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/settings/Settings.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Gives a file a name and a size but no playable content. That is enough for the engine tests,
// where a callback does the slimming, and size 0 makes the empty video that the model has to
// report as unreadable.
QString videoBatchWriteFile(const QString &path, qsizetype size)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(QByteArray(size, 'v'));
    return path;
}

// Reduces paths to file names, so that the order of files in a lane can be compared and read
// easily in a failure message.
QStringList videoBatchNames(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QFileInfo(path).fileName());
    return result;
}

} // namespace

TEST(MacVideoTaskModel, EnqueueKeepsSupportedVideosOnceAndDoesNotRun)
{
    QTemporaryDir folder;
    QStringList files;
    // Four names of which two stay: the upper-case extension is accepted, .pdf and .mkv are not.
    for (const char *name : {"a.MP4", "b.mov", "c.pdf", "d.mkv"}) {
        files.append(folder.filePath(QLatin1String(name)));
        QFile file(files.last());
        // Opening for writing creates the file. Paths that do not exist are dropped from the
        // queue, so without this the extension check would not be what decides.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    MacVideoTaskModel model;
    QSignalSpy spy(&model, &BatchTaskModel::queueChanged);
    // The first file comes twice within this call, and the second one comes again in the next
    // call, so both kinds of repeat are covered.
    model.enqueue({files[0], files[1], files[2], files[3], files[0]});
    model.enqueue({files[1]});
    ASSERT_EQ(model.queue().size(), 2);
    EXPECT_EQ(model.queue()[0].path, files[0]);
    EXPECT_EQ(model.queue()[1].path, files[1]);
    // One signal for two calls: the second call adds nothing and therefore announces nothing.
    EXPECT_EQ(spy.count(), 1);
    model.startRun();
    EXPECT_FALSE(model.isRunning()) << "no history to record in";
    model.clear();
    EXPECT_TRUE(model.queue().isEmpty());
}

// Tests the engine without transcoding anything. run() takes a callback that does the slimming, so
// dummy files are enough and a test can decide when a file finishes, fails or cancels the batch.
// Inputs and outputs share file names and are kept apart by their folders.
class VideoBatchEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("v"));
        QDir(m_folder.path()).mkpath(QStringLiteral("w"));
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
    }

    QString path(const QString &relative) const { return m_folder.filePath(relative); }

    // Each file gets its own size, 100, 101, 102 and so on, so a result attached to the wrong
    // input shows up in its inputSize. The files are written anew on each call, which gives every
    // pass of a loop whole inputs.
    QStringList inputs(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files.append(videoBatchWriteFile(path(QStringLiteral("v/%1.mp4").arg(i)), 100 + i));
        return files;
    }

    // Writes a smaller output for each input.
    QString slim(const QString &input)
    {
        // Ten bytes for each output keep the totals easy to follow: four successes make 40.
        return videoBatchWriteFile(path(QStringLiteral("out/") + QFileInfo(input).fileName()), 10);
    }

    QTemporaryDir m_folder;
};

TEST_F(VideoBatchEngine, FiltersCandidatesByExtensionExistenceQueueAndRepeats)
{
    const QString upper = videoBatchWriteFile(path(QStringLiteral("v/A.MP4")), 1);
    const QString other = videoBatchWriteFile(path(QStringLiteral("w/b.m4v")), 1);
    const QString avi = videoBatchWriteFile(path(QStringLiteral("v/clip.avi")), 1);
    const QString queued = videoBatchWriteFile(path(QStringLiteral("v/queued.mov")), 1);
    const QString twice = videoBatchWriteFile(path(QStringLiteral("v/a.mov")), 1);
    const QString dotted = path(QStringLiteral("v/./a.mov"));
    // Two of five remain. The .avi has the wrong extension, x.mov was never written, and
    // queued.mov is in the list of files already queued.
    EXPECT_EQ(
        MacVideoBatchSlimmer::filteredURLs({upper, other, avi, path(QStringLiteral("v/x.mov")), queued}, {queued}),
        (QStringList {upper, other}));
    // "v/./a.mov" and "v/a.mov" are the same file, so repeats are matched by location and not by
    // spelling. The spelling that came first is the one returned.
    EXPECT_EQ(MacVideoBatchSlimmer::filteredURLs({dotted, twice}, {}), QStringList {dotted});
    // The same matching applies against the queue: the dotted spelling there blocks the plain one.
    EXPECT_TRUE(MacVideoBatchSlimmer::filteredURLs({twice}, {dotted}).isEmpty());
    EXPECT_TRUE(MacVideoBatchSlimmer::filteredURLs({}, {}).isEmpty());
}

TEST_F(VideoBatchEngine, RunsLanesInOrderAndKeepsOneResultPerFile)
{
    // With no files there is nothing to call, so empty callbacks do no harm here.
    EXPECT_TRUE(MacVideoBatchSlimmer::run({}, 4, {}, {}, {}).isEmpty());
    EXPECT_EQ(MacVideoBatchSlimmer::summary({}), MacVideoBatchSlimmer::Summary {});

    // Zero lanes must still do the work: the second pass expects the five files in order on a
    // single thread, as with one lane.
    for (int lanes : {2, 0}) {
        const QStringList files = inputs(5);
        // The callbacks run on the lanes' threads at the same time, and the hash and the list they
        // fill are not thread-safe.
        std::mutex mutex;
        QHash<Qt::HANDLE, QStringList> byThread;
        QStringList progressed;
        const auto results = MacVideoBatchSlimmer::run(
            files, lanes, {},
            [&](const QString &input, const MacVideoBatchSlimmer::ProgressSink &sink) {
                {
                    const std::lock_guard lock(mutex);
                    // Grouping by thread shows which files shared a lane and in which order the
                    // lane took them.
                    byThread[QThread::currentThreadId()].append(QFileInfo(input).fileName());
                }
                sink.emitProgress(0.5);
                // Thrown after the progress report, so the failing file still counts among the
                // five in progressed. The exception must end this file alone and not its lane or
                // the batch.
                if (input == files[3])
                    throw ProcessingError(ProcessingError::Kind::unableToWrite);
                return slim(input);
            },
            [&](const QString &input, double fraction) {
                const std::lock_guard lock(mutex);
                EXPECT_EQ(fraction, 0.5);
                progressed.append(QFileInfo(input).fileName());
            });
        ASSERT_EQ(results.size(), 5);
        QList<QStringList> orders = byThread.values();
        // Neither the order of a QHash nor the thread that gets a lane is fixed, so the lists are
        // sorted by their first name before comparing.
        std::sort(orders.begin(), orders.end());
        // Files are dealt out in turn by index: with two lanes, one takes 0, 2 and 4 and the other
        // takes 1 and 3.
        if (lanes == 2)
            EXPECT_EQ(orders,
                (QList<QStringList> {
                    videoBatchNames({files[0], files[2], files[4]}), videoBatchNames({files[1], files[3]})}));
        else
            EXPECT_EQ(orders, QList<QStringList> {videoBatchNames(files)});
        EXPECT_EQ(progressed.size(), 5);
        // Results stand in input order, whichever lane finished first.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(results[i].input, files[i]);
            EXPECT_EQ(results[i].inputSize, 100 + i);
            // The failed file keeps its inputSize, checked above for every index, but has no
            // output and an outputSize of 0.
            if (i == 3) {
                EXPECT_FALSE(results[i].output.has_value());
                EXPECT_EQ(
                    results[i].errorMessage, ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription());
                EXPECT_EQ(results[i].outputSize, 0);
            } else {
                EXPECT_TRUE(results[i].isSucceeded());
                EXPECT_EQ(results[i].outputSize, 10);
            }
        }
        // Four succeeded and one failed. The input sum is 100 + 101 + 102 + 104 = 407, without the
        // failed file's 103, and the output sum is 4 × 10 = 40.
        const MacVideoBatchSlimmer::Summary summary = MacVideoBatchSlimmer::summary(results);
        EXPECT_EQ(summary, (MacVideoBatchSlimmer::Summary {4, 1, 100 + 101 + 102 + 104, 40}));
    }
}

TEST_F(VideoBatchEngine, CancellingKeepsFinishedFilesAndDropsLaterOutputs)
{
    // The first pass returns a newly written output for the cancelled file, the second returns the
    // input path itself. The engine deletes the former and must not delete the latter.
    for (const bool returnsInput : {false, true}) {
        const QStringList files = inputs(5);
        // New for each pass, since a pass leaves its token cancelled.
        CancellationToken token;
        // Atomic because one lane's thread raises it while the other polls it.
        std::atomic_int laneOneDone = 0;
        std::mutex mutex;
        QStringList called;
        const auto results = MacVideoBatchSlimmer::run(files, 2, token,
            [&](const QString &input, const MacVideoBatchSlimmer::ProgressSink &) {
                {
                    const std::lock_guard lock(mutex);
                    called.append(QFileInfo(input).fileName());
                }
                // With two lanes over five files, lane 0 has files 0, 2 and 4 and lane 1 has 1 and
                // 3. Cancelling from inside file 2 therefore leaves exactly file 4 not started.
                if (input == files[2]) {
                    // Lane 0's second file: lane 1 has finished, then the batch is cancelled.
                    while (laneOneDone < 2)
                        QThread::msleep(5);
                    const QString output = returnsInput ? input : slim(input);
                    // Comes after the output was produced, so the callback returns a finished path
                    // to a batch that is already cancelled, and the engine has to discard it.
                    token.cancel();
                    return output;
                }
                const QString output = slim(input);
                if (input == files[1] || input == files[3])
                    ++laneOneDone;
                return output;
            },
            {});
        const QString cancelled = MacVideoBatchSlimmer::cancelledMessage;
        EXPECT_FALSE(called.contains(QFileInfo(files[4]).fileName()));
        EXPECT_TRUE(results[0].isSucceeded());
        EXPECT_TRUE(results[1].isSucceeded());
        EXPECT_TRUE(results[3].isSucceeded());
        // Two ways to the same message: file 2 ran to its end and lost its output, file 4 was
        // never handed to the callback.
        for (int i : {2, 4}) {
            EXPECT_EQ(results[i].errorMessage, cancelled) << i;
            EXPECT_FALSE(results[i].output.has_value());
            EXPECT_EQ(results[i].outputSize, 0);
        }
        // Even a file that was never started reports its input size, here 100 + 4.
        EXPECT_EQ(results[4].inputSize, 104);
        // In the first pass this file had been written before the cancel, so its absence shows
        // that the engine removed it.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out/2.mp4"))));
        EXPECT_TRUE(QFile::exists(files[2])) << "an output that is the input itself stays";
        // Cancelled files count as failed in the summary.
        EXPECT_EQ(MacVideoBatchSlimmer::summary(results).failed, 2);
    }
}

TEST(MacVideoBatchSlimmer, SumsOnlySucceededFilesAndSavesNoNegativePercent)
{
    const QList<MacVideoBatchSlimmer::ItemResult> results {
        {QStringLiteral("/v/a.mp4"), QStringLiteral("/o/a.mp4"), std::nullopt, 800, 300, std::nullopt},
        {QStringLiteral("/v/b.mp4"), std::nullopt, QStringLiteral("broken"), 500, 0, std::nullopt},
    };
    // The failed file's 500 bytes stay out of the input sum, which is 800 and not 1300. Counted
    // in, they would look like bytes saved, since the file has no output.
    EXPECT_EQ(MacVideoBatchSlimmer::summary(results), (MacVideoBatchSlimmer::Summary {1, 1, 800, 300}));
    struct Case
    {
        qint64 input;
        qint64 output;
        int percent;
    };
    // 750 of 1000 bytes saved is 75%. A larger output gives 0 and not a negative number, an input
    // of 0 gives 0 where a division would be undefined, and one byte of three, 33.3%, becomes 33.
    for (const Case &c : {Case {1000, 250, 75}, Case {1000, 1200, 0}, Case {0, 10, 0}, Case {3, 2, 33}})
        EXPECT_EQ(MacVideoBatchSlimmer::savedPercent(c.input, c.output), c.percent) << c.input << " " << c.output;
    // Fractions are cut, not rounded: 0.456 shows 45%, and 0.999 stays at 99%, so 100% does not
    // appear before the work is complete.
    for (const auto &[fraction, text] : {std::pair {0.456, "45%"}, std::pair {0.0, "0%"}, std::pair {0.999, "99%"}})
        EXPECT_EQ(MacVideoTaskModel::percentText(fraction), QLatin1String(text));
}

TEST(VideoBatchSummary, AVideoThatGrewSaysSoInsteadOfSavingNothing)
{
    // A plain TEST has no fixture to set the language, and the expected texts below are English.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    // Equal sizes still count as "Saved 0%". One byte more on a million is growth of 0.0001%,
    // which is rounded up to 1%, so a larger file never reads as unchanged even where both sizes
    // print as 1 MB.
    const struct
    {
        qint64 input;
        qint64 output;
        const char *item;
        const char *summary;
    } cases[] {
        {1'000'000, 250'000, "Saved 75%", "2 videos slimmed: 1 MB → 250 KB, 75% saved"},
        {1'000'000, 1'000'000, "Saved 0%", "2 videos slimmed: 1 MB → 1 MB, 0% saved"},
        {1'000'000, 1'000'001, "Grew by 1%", "2 videos slimmed: 1 MB → 1 MB, 1% larger"},
        {1'000'000, 1'250'000, "Grew by 25%", "2 videos slimmed: 1 MB → 1.3 MB, 25% larger"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MacVideoTaskModel::savedText(c.input, c.output), QString::fromUtf8(c.item)) << c.output;
        EXPECT_EQ(MacVideoTaskModel::summaryOfAll(2, c.input, c.output), QString::fromUtf8(c.summary)) << c.output;
    }
    // Switched in the middle of the test: the next text must follow the new language, so the
    // language cannot be fixed at the first call. From 100 to 150 bytes is growth of 50%.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    EXPECT_EQ(MacVideoTaskModel::savedText(100, 150), QStringLiteral("增大 50%"));
}

// Runs the model over real clips with the history from ScreenFixture. A run goes on after
// startRun() returns, so a test starts it, waits in finishes(), and then reads the queue items by
// path.
class VideoTaskModel : public ScreenFixture
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        ASSERT_TRUE(m_folder.isValid());
    }

    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }

    QString clip(const QString &name, const TestClips::Options &options = {})
    {
        const QString path = TestClips::clip(m_folder.path(), name, options);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so need
        // a void function.
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    QString emptyVideo(const QString &name) { return videoBatchWriteFile(m_folder.filePath(name), 0); }

    // qWaitFor keeps the event loop going, so updates queued for this thread arrive during the
    // wait. It gives false after two minutes, which is why callers wrap it in ASSERT_TRUE.
    bool finishes(MacVideoTaskModel &model)
    {
        return QTest::qWaitFor([&] { return !model.isRunning(); }, 120000);
    }

    // Returns a reference to the item, not a snapshot. A test that needs the values from before a
    // later run copies them, as with "done" below.
    const BatchItem &item(MacVideoTaskModel &model, const QString &path)
    {
        for (const BatchItem &queued : model.queue()) {
            if (queued.path == path)
                return queued;
        }
        // ADD_FAILURE records the failure but does not stop the test, so the caller still needs
        // something valid to read. The static item outlives the call.
        static const BatchItem none;
        ADD_FAILURE() << "not queued: " << path.toStdString();
        return none;
    }
};

TEST_F(VideoTaskModel, StartsOnlyWithSomethingToRunAndAHistory)
{
    MacVideoTaskModel model;
    model.startRun();
    EXPECT_FALSE(model.isRunning()) << "empty queue";

    const QString video = clip(QStringLiteral("a.mp4"));
    // Five paths make one item: the others are a repeat, the same file spelled with "./", an
    // unsupported extension and a file that does not exist. The second call offers the queued file
    // once more.
    model.enqueue({video, video, m_folder.filePath(QStringLiteral("./a.mp4")),
        m_folder.filePath(QStringLiteral("b.avi")), m_folder.filePath(QStringLiteral("missing.mp4"))});
    model.enqueue({video});
    ASSERT_EQ(model.queue().size(), 1);
    EXPECT_EQ(model.queue().first().status, QStringLiteral("Queued"));
    EXPECT_EQ(model.queue().first().size, QFileInfo(video).size());
    model.startRun();
    EXPECT_FALSE(model.isRunning()) << "no history";

    // The history may be set after files were queued; the queue is kept and the next start works.
    model.setModelContext(m_history.get());
    model.startRun();
    EXPECT_TRUE(model.isRunning());
    // A copy, to compare after two calls that must be ignored. There is no wait in between, so
    // queued progress updates are not delivered in the meantime.
    const QList<BatchItem> during = model.queue();
    model.startRun();
    model.clear();
    EXPECT_EQ(model.queue(), during) << "a second start and a clear while running change nothing";
    ASSERT_TRUE(finishes(model));
    ASSERT_TRUE(model.queue().first().output.has_value());

    model.startRun();
    EXPECT_FALSE(model.isRunning()) << "every item has its output";
}

TEST_F(VideoTaskModel, RunsOnlyUnfinishedItemsAgainAndRecordsEachRunOnce)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    MacVideoTaskModel model;
    model.setModelContext(m_history.get());
    // The second run below has three items, so three lanes let them run side by side.
    model.setLaneCount(3);
    const QString first = clip(QStringLiteral("first.mp4"));
    // An existing .mp4 with no bytes passes the checks of enqueue() and fails only once it is run.
    const QString empty = emptyVideo(QStringLiteral("empty.mp4"));
    model.enqueue({first, empty});
    model.startRun();
    ASSERT_TRUE(finishes(model));

    // Copied so that the second run can be checked for leaving every field of this item unchanged.
    const BatchItem done = item(model, first);
    ASSERT_TRUE(done.output.has_value());
    EXPECT_EQ(done.progress, 1.0);
    const qint64 outputSize = QFileInfo(*done.output).size();
    EXPECT_EQ(done.status, ByteCountFormatter::string(outputSize, QLocale()));
    EXPECT_EQ(done.savedText, MacVideoTaskModel::savedText(done.size, outputSize));
    EXPECT_EQ(item(model, empty).status, ProcessingError::unreadableFile(empty).errorDescription());
    EXPECT_EQ(item(model, empty).progress, 0.0);
    EXPECT_FALSE(item(model, empty).output.has_value());
    EXPECT_EQ(model.firstOutputURL(), done.output);
    // One succeeded and one failed. The plural form follows the number that succeeded, which is
    // also the first value in the text.
    EXPECT_EQ(model.summaryText(),
        AppLocalization::plural(QStringLiteral("mac-videoslim.summary.partial.format"), 1, {1, 1}));
    // Two items ran, but only the one with an output is recorded.
    EXPECT_EQ(m_history->items().size(), 1);

    // Two more videos, three lanes: the finished one stays as it is, the failed one is tried again.
    const QString second = clip(QStringLiteral("second.mov"), {.clockwiseRotation = 90});
    const QString third = clip(QStringLiteral("third.m4v"), {.tone = false});
    model.enqueue({second, third});
    // The failed item's path gets a real video, so the item already in the queue can succeed on
    // the second try. The old file has to go first, because QFile::copy does not overwrite.
    QFile::remove(empty);
    ASSERT_TRUE(QFile::copy(first, empty));
    model.startRun();
    // Checked right after the start and again at the end, so the finished item is neither put back
    // to queued nor run again.
    EXPECT_EQ(item(model, first), done);
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(item(model, first), done);
    // Summed over the second run's three files, leaving out the first video, to match what the
    // summary is expected to cover.
    qint64 inputBytes = 0;
    qint64 outputBytes = 0;
    for (const QString &path : {empty, second, third}) {
        ASSERT_TRUE(item(model, path).output.has_value()) << path.toStdString();
        inputBytes += QFileInfo(path).size();
        outputBytes += QFileInfo(*item(model, path).output).size();
    }
    // The first video stands ahead in the queue and has an output, yet the answer is the first
    // output of the latest run.
    EXPECT_EQ(model.firstOutputURL(), item(model, empty).output);
    EXPECT_EQ(model.summaryText(), MacVideoTaskModel::summaryOfAll(3, inputBytes, outputBytes));
    const QList<ProcessedItem> recorded = m_history->items();
    // One row from the first run and three from the second.
    ASSERT_EQ(recorded.size(), 4);
    QList<QDateTime> secondRun;
    for (const ProcessedItem &row : recorded) {
        EXPECT_EQ(row.toolID, QStringLiteral("video-slimming"));
        // The first run's row is recognised by its output path and left out, since it has a date
        // of its own.
        if (row.filePath != *done.output)
            secondRun.append(row.createdAt);
    }
    ASSERT_EQ(secondRun.size(), 3);
    EXPECT_EQ(secondRun.count(secondRun.first()), 3) << "one date for the run";

    // Set by hand to show that clear() empties the queue, the summary and the output but leaves
    // the error standing.
    model.setError(ProcessingError::invalidOperation(QStringLiteral("kept")));
    model.clear();
    EXPECT_TRUE(model.queue().isEmpty());
    EXPECT_FALSE(model.summaryText().has_value());
    EXPECT_FALSE(model.firstOutputURL().has_value());
    ASSERT_TRUE(model.error());
    EXPECT_EQ(model.error()->errorDescription(), QStringLiteral("kept"));
}

TEST_F(VideoTaskModel, CancelShowsCancellingThenCancelledAndKeepsNoOutput)
{
    MacVideoTaskModel model;
    model.setModelContext(m_history.get());
    // With one lane the second video cannot start before the first has ended, so it is still
    // queued when the cancel comes.
    model.setLaneCount(1);
    model.setQuality(VideoSlimmingQuality::high);
    // This clip must last long enough to be caught midway. If it did not, the ASSERT_LT below
    // would stop the test.
    const QString running = clip(QStringLiteral("running.mp4"), {.width = 480, .height = 360, .frames = 150});
    const QString waiting = clip(QStringLiteral("waiting.mp4"));
    model.enqueue({running, waiting});
    model.startRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(model, running).progress > 0; }, 60000));
    // Read once and reused, so that the status is compared with the same progress value it was
    // made from.
    const double progress = item(model, running).progress;
    ASSERT_LT(progress, 1.0);
    EXPECT_EQ(item(model, running).status, MacVideoTaskModel::percentText(progress));
    model.cancelRun();
    // cancelRun() only asks for the stop. The model stays running until the lane has ended, and
    // until then the active item alone changes its status.
    EXPECT_TRUE(model.isRunning());
    EXPECT_EQ(item(model, running).status, QStringLiteral("Cancelling…"));
    EXPECT_EQ(item(model, waiting).status, QStringLiteral("Queued"));
    ASSERT_TRUE(finishes(model));
    for (const QString &path : {running, waiting}) {
        EXPECT_EQ(item(model, path).status, AppLocalization::string(QStringLiteral("mac-tasks.cancelled")));
        EXPECT_FALSE(item(model, path).output.has_value());
    }
    // None succeeded and two count as not done: the one interrupted and the one never started.
    EXPECT_EQ(model.summaryText(),
        AppLocalization::plural(QStringLiteral("mac-videoslim.summary.partial.format"), 0, {0, 2}));
    EXPECT_TRUE(m_history->items().isEmpty());
    // Hidden names are included in the search, so a partial output with a leading dot would be
    // found as well.
    EXPECT_TRUE(QDir(FileExportService::liveDirectoryPath())
                    .entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

// Each file shows its own result when it ends, in queue order, and a cancel later on leaves
// the failed ones as they are.
TEST_F(VideoTaskModel, AMixedBatchShowsEachResultAsItEnds)
{
    MacVideoTaskModel model;
    model.setModelContext(m_history.get());
    // One lane takes the files in queue order. Once the last one reports progress, the four before
    // it have ended, and their results can be checked while the run is still going.
    model.setLaneCount(1);
    model.setQuality(VideoSlimmingQuality::high);
    const QString empty = emptyVideo(QStringLiteral("empty.mp4"));
    const QString truncated = TestClips::truncated(m_folder.path(), QStringLiteral("truncated.mp4"));
    const QString corrupted = TestClips::damaged(m_folder.path(), QStringLiteral("corrupted.mov"));
    const QString good = clip(QStringLiteral("good.mp4"));
    const QString running = clip(QStringLiteral("running.mp4"), {.width = 480, .height = 360, .frames = 150});
    ASSERT_FALSE(truncated.isEmpty() || corrupted.isEmpty());
    model.enqueue({empty, truncated, corrupted, good, running});
    ASSERT_EQ(model.queue().size(), 5);
    const QDir outputFolder(FileExportService::liveDirectoryPath());
    // This test does not empty the export folder, so the names already there are noted and only
    // new ones are judged at the end.
    const QStringList before = outputFolder.entryList(QDir::Files | QDir::Hidden);
    model.startRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(model, running).progress > 0; }, 60000));
    const QString unwritable = ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription();
    // Called twice, while the last file is running and after the cancel, to show that results
    // already reached do not change. The ASSERT inside leaves the lambda, not the test.
    const auto failedAsTheyShould = [&] {
        // An empty file is reported as unreadable, while the truncated and the damaged clip fail
        // as unable to write.
        EXPECT_EQ(item(model, empty).status, ProcessingError::unreadableFile(empty).errorDescription());
        for (const QString &path : {truncated, corrupted}) {
            EXPECT_EQ(item(model, path).status, unwritable) << path.toStdString();
            EXPECT_EQ(item(model, path).progress, 0.0);
        }
        for (const QString &path : {empty, truncated, corrupted})
            EXPECT_FALSE(item(model, path).output.has_value());
        ASSERT_TRUE(item(model, good).output.has_value());
        EXPECT_EQ(item(model, good).status,
            ByteCountFormatter::string(QFileInfo(*item(model, good).output).size(), QLocale()));
    };
    failedAsTheyShould();
    EXPECT_TRUE(model.isRunning());

    model.cancelRun();
    ASSERT_TRUE(finishes(model));
    failedAsTheyShould();
    EXPECT_EQ(item(model, running).status, AppLocalization::string(QStringLiteral("mac-tasks.cancelled")));
    // One good file against four without an output: three that failed and one that was cancelled.
    EXPECT_EQ(model.summaryText(),
        AppLocalization::plural(QStringLiteral("mac-videoslim.summary.partial.format"), 1, {1, 4}));
    // Only the good file's output is left.
    QStringList added = outputFolder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : before)
        added.removeOne(name);
    // An exact match, so a partial file from the truncated, the corrupted or the cancelled video
    // would fail the test.
    EXPECT_EQ(added, QStringList {QFileInfo(*item(model, good).output).fileName()});
}

// The refusal is said beside the outputs, which stand, not as the run's error.
TEST_F(VideoTaskModel, AHistoryThatRefusesTheSaveBecomesTheNoticeBesideTheOutputs)
{
    {
        // A second connection with its own name, inside a block of its own: Qt wants the
        // QSqlDatabase and QSqlQuery objects gone before removeDatabase() is called for their
        // connection.
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refusing"));
        connection.setDatabaseName(m_folder.filePath(QStringLiteral("history.sqlite")));
        ASSERT_TRUE(connection.open());
        QSqlQuery query(connection);
        // SQLite runs the trigger before each insert into processed_items, and RAISE(ABORT) makes
        // that insert fail, so the store meets a real refusal from the database. The table must
        // exist already, or the trigger could not be created.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON processed_items "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refusing"));
    MacVideoTaskModel model;
    model.setModelContext(m_history.get());
    const QString video = clip(QStringLiteral("a.mp4"));
    model.enqueue({video});
    model.startRun();
    ASSERT_TRUE(finishes(model));
    // The video itself was slimmed, so the run has no error; the refused record shows up in
    // resultNotice() alone.
    EXPECT_FALSE(model.error().has_value());
    ASSERT_TRUE(model.resultNotice().has_value());
    EXPECT_EQ(*model.resultNotice(), RunCompletion::recordFailed());
    EXPECT_FALSE(model.resultNotice()->errorDescription().isEmpty());
    EXPECT_TRUE(item(model, video).output.has_value()) << "the output stays in the queue";
    EXPECT_TRUE(QFile::exists(*item(model, video).output));
    // The summary stays as well: a refused record does not turn a finished video into a failed
    // one.
    EXPECT_TRUE(model.summaryText().has_value());
}
