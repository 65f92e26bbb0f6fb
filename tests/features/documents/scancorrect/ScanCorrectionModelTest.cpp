// The correction batch over real page photos, a real history file and real output folders:
// queue, runs, cancellation, progress, the bounded decode and a real run of forty pages.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/scancorrect/ScanCorrectionPageStep.h"
#include "platform/settings/Settings.h"
#include "shared/mactasks/MacCorrectionTaskModel.h"
#include "support/ScreenFixture.h"
#include "support/SingleThreadPools.h"
#include "support/SyntheticPagePhoto.h"

namespace {

namespace Engine = MacDocumentScanBatchEngine;

// Holds the steps that reach it until opened; counts the steps waiting.
class Gate
{
public:
    // Counts the caller before it blocks and wakes waitForWaiting(), which is how the test thread
    // learns that a step has arrived. The count is not lowered again, so it tells how many steps
    // have reached the gate so far. Once open() has run, a later caller still counts itself but
    // goes straight through.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
    }
    // Gives false when fewer than count steps have arrived after 30 seconds, so a run that stalls
    // early fails the test instead of hanging it. The wait does not turn the event loop, so events
    // queued for the calling thread stay undelivered meanwhile.
    bool waitForWaiting(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_waiting >= count; });
    }
    // Works one way: nothing closes the gate again, so a test that needs a second hold makes a new
    // Gate. It must be called before waiting for the run to end, or the held steps never return.
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    // Guards m_waiting and m_open together, as the steps and the test thread both use them.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

class ScanCorrectionModel : public ScreenFixture
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        ASSERT_TRUE(m_folder.isValid());
        // Only the path is chosen here. The tests create no such folder themselves, so a run has
        // to cope with one that is not there yet.
        m_output = m_folder.filePath(QStringLiteral("out"));
    }
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }

    // Saves a generated 600 by 800 photo as a JPEG and gives back its path for enqueue(). A failed
    // save is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
    // value.
    QString photo(const QString &name, quint32 seed, bool page = true)
    {
        SyntheticPagePhoto::Options options;
        options.size = QSize(600, 800);
        options.drawsPage = page;
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(SyntheticPagePhoto::make(seed, options).image.save(path, "JPEG", 90));
        return path;
    }

    // A plain white picture has no page edges to find, so the real page step takes its fallback on
    // it. The small, uneven size of 64 by 48 makes it easy to see that the output kept its
    // measures.
    QString blank(const QString &name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Gives the model its history, its page step and its output folder. A test that sets a process
    // override does so on top of this, and the override then runs in place of the page step.
    void prepare(MacCorrectionTaskModel &model)
    {
        model.setModelContext(m_history.get());
        model.setPageStep(&ScanCorrectionPageStep::process);
        model.selectOutputDirectory(m_output);
    }

    // Turns the event loop while it waits, so results posted to this thread can reach the model.
    // It also gives true at once when no run has started, which is why some tests check
    // isRunning() first.
    bool finishes(MacCorrectionTaskModel &model)
    {
        return QTest::qWaitFor([&] { return !model.isRunning(); }, 60000);
    }

    static const BatchItem &item(const MacCorrectionTaskModel &model, const QString &path)
    {
        for (const BatchItem &queued : model.queue()) {
            if (queued.path == path)
                return queued;
        }
        // The function returns a reference, so a missing path needs a row that outlives the call.
        // The failure is recorded and the caller's comparisons go on against an empty row.
        static const BatchItem none;
        ADD_FAILURE() << "not queued: " << path.toStdString();
        return none;
    }

    static QString text(const char *key) { return AppLocalization::string(QLatin1String(key)); }

    QString m_output;
};

} // namespace

TEST_F(ScanCorrectionModel, QueuesEachImageOnceAndStartsOneRunOnlyWhenItCan)
{
    MacCorrectionTaskModel model;
    const QString page = blank(QStringLiteral("page.png"));
    QDir(m_folder.path()).mkdir(QStringLiteral("folder.png"));
    QFile heic(m_folder.filePath(QStringLiteral("photo.heic")));
    ASSERT_TRUE(heic.open(QIODevice::WriteOnly));
    heic.write("x");
    heic.close();
    // Four paths go in and one row comes out: the second path is the first file written with "./",
    // the .heic file is not taken, and folder.png is a directory in spite of its suffix. Queuing
    // the page again in a second call adds nothing either.
    model.enqueue({page, m_folder.filePath(QStringLiteral("./page.png")), heic.fileName(),
        m_folder.filePath(QStringLiteral("folder.png"))});
    model.enqueue({page});
    ASSERT_EQ(model.queue().size(), 1);
    EXPECT_EQ(model.queue().first().status, text("mac-batch.status.queued"));
    EXPECT_EQ(model.queue().first().size, QFileInfo(page).size());

    // With a row queued and a step in place, the refused start below is put down to the missing
    // history, which prepare() supplies afterwards.
    model.setPageStep(&ScanCorrectionPageStep::process);
    model.startRun();
    EXPECT_FALSE(model.isRunning()) << "no history";
    prepare(model);
    Gate gate;
    // Holding the page at the gate keeps the run going for as long as the test needs to call
    // startRun(), enqueue() and clear() on a busy model. The override writes a real output, so the
    // row can end as done.
    model.setProcessOverride([&](const QString &input, const Engine::ProgressSink &) {
        gate.pass();
        return Engine::ProcessOutcome {Engine::writeOutput("png", input, m_output, CancellationToken()), true};
    });
    model.startRun();
    ASSERT_TRUE(model.isRunning());
    model.startRun();
    const QString later = blank(QStringLiteral("later.png"));
    model.enqueue({later});
    // Taken after the late row has joined. No events are handled between this copy and the
    // comparison, so a difference would point to clear().
    const QList<BatchItem> during = model.queue();
    model.clear();
    EXPECT_EQ(model.queue(), during) << "clear while running";
    gate.open();
    ASSERT_TRUE(finishes(model));
    EXPECT_TRUE(item(model, page).output.has_value());
    EXPECT_FALSE(item(model, later).output.has_value()) << "added during the run: waits for the next";
    EXPECT_EQ(item(model, later).status, text("mac-batch.status.queued"));
    EXPECT_EQ(m_history->items().size(), 1) << "one run";

    // This run takes just the row left waiting: the history grows from 1 to 2, so the finished
    // page was not done again. The gate is still open, so the step does not stop there.
    model.startRun();
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(m_history->items().size(), 2);
    model.startRun();
    EXPECT_FALSE(model.isRunning()) << "everything done";

    model.clear();
    EXPECT_TRUE(model.queue().isEmpty());
    EXPECT_FALSE(model.summaryText().has_value());
    EXPECT_EQ(model.outputDirectory(), m_output) << "the folder stays";
}

TEST_F(ScanCorrectionModel, StraightensAPageKeepsABlankPhotoAndRetriesOnlyTheFailure)
{
    MacCorrectionTaskModel model;
    prepare(model);
    model.setFilterMode(DocumentFilterMode::original);
    const QString page = photo(QStringLiteral("page.jpg"), 7);
    const QString plain = blank(QStringLiteral("plain.png"));
    const QString broken = m_folder.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a jpeg");
    file.close();
    // One input for each way a file can end: a page that is found, a picture without a page, and
    // bytes that are not an image. The second still counts as a success and gets an output; the
    // third ends with the error's own text and its progress back at 0.
    model.enqueue({page, plain, broken});
    model.startRun();
    ASSERT_TRUE(finishes(model));

    EXPECT_EQ(item(model, page).status, text("mac-scancorrect.straightened"));
    EXPECT_EQ(item(model, plain).status, text("mac-scancorrect.fallback"));
    EXPECT_EQ(item(model, page).savedText, QStringLiteral("page_corrected.png"));
    EXPECT_EQ(item(model, broken).status, ProcessingError::unreadableFile(broken).errorDescription());
    EXPECT_EQ(item(model, broken).progress, 0.0);
    EXPECT_TRUE(QImage(m_output + QStringLiteral("/plain_corrected.png")).size() == QSize(64, 48));
    EXPECT_EQ(model.firstOutputURL(), m_output + QStringLiteral("/page_corrected.png"));
    EXPECT_EQ(model.summaryText(),
        AppLocalization::plural(QStringLiteral("mac-scancorrect.summary.partial.format"), 2, {2, 1}));

    // Only the failed row runs again.
    ASSERT_TRUE(QFile::remove(broken));
    // The blank picture takes the broken file's place under the same path, so the failed row can
    // succeed without being queued again. The old file has to go first, since QFile::copy does not
    // overwrite.
    ASSERT_TRUE(QFile::copy(plain, broken));
    QStringList seen;
    // Notes which inputs run and then hands them to the real page step. The list is filled without
    // a lock, which holds because just one row is left to run and the list is read after the run
    // has ended.
    model.setProcessOverride([&](const QString &input, const Engine::ProgressSink &sink) {
        seen << input;
        return ScanCorrectionPageStep::process(
            input, sink, DocumentFilterMode::original, m_output, CancellationToken());
    });
    model.startRun();
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(seen, QStringList {broken});
    // The summary covers the second run alone, so it counts 1 file and not the 3 rows in the
    // queue. That file now holds the blank picture, so it was kept as it was and not straightened,
    // which fits the 0 and the 1.
    EXPECT_EQ(model.summaryText(),
        AppLocalization::plural(QStringLiteral("mac-scancorrect.summary.all.format"), 1, {1, 0, 1}));
    const QList<ProcessedItem> recorded = m_history->items();
    // Two records come from the first run and one from the second; the failed attempt left none.
    ASSERT_EQ(recorded.size(), 3);
    for (const ProcessedItem &row : recorded)
        EXPECT_EQ(row.toolID, QStringLiteral("scan-correct"));
}

// Each lane's smooth scaling waits for tasks of Qt's own on the global pool: with one thread
// there and one in ours, a run of two lanes still ends. A run that froze would wait at no
// processor cost, until CTest's timeout.
TEST_F(ScanCorrectionModel, TwoPagesEndWithOneThreadInEachPool)
{
    // Declared before the model, so it is destroyed after it and lasts for the whole run.
    const SingleThreadPools pools;
    MacCorrectionTaskModel model;
    prepare(model);
    model.setLaneCount(2);
    model.enqueue({photo(QStringLiteral("first.jpg"), 3), photo(QStringLiteral("second.jpg"), 5)});
    model.startRun();
    ASSERT_TRUE(model.isRunning());
    // The loop sleeps until an event arrives and then asks the model again, so the end of the run
    // has to reach this thread as an event. Unlike finishes(), it has no time limit of its own.
    while (model.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(model.outputs().size(), 2);
    EXPECT_FALSE(model.hasUnfinished());
}

TEST_F(ScanCorrectionModel, CancellingEndsEveryUnfinishedPageCancelled)
{
    struct Case
    {
        const char *name;
        int finishedBeforeCancel;
    };
    // Both cases cancel four files in two lanes while two steps are held at the gate. They differ
    // in whether the first file of each lane has already finished.
    for (const Case &c : {Case {"two in flight", 0}, Case {"two done", 2}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        MacCorrectionTaskModel model;
        prepare(model);
        // Replaces the folder set by prepare(), so that the files counted at the end belong to
        // this case alone.
        model.selectOutputDirectory(out.path());
        model.setLaneCount(2);
        QStringList inputs;
        for (int i = 0; i < 4; ++i)
            inputs << blank(QStringLiteral("p%1.png").arg(i));
        model.enqueue(inputs);
        Gate gate;
        // Lanes [p0, p2] and [p1, p3]: the first file of each lane may finish before the cancel.
        model.setProcessOverride([&](const QString &input, const Engine::ProgressSink &sink) {
            sink.emitProgress(0.1);
            // With 0, p0 and p1 stop here and p2 and p3 have not started. With 2, p0 and p1 pass
            // by and p2 and p3 stop here.
            if (inputs.indexOf(input) >= c.finishedBeforeCancel)
                gate.pass();
            // The engine's own token is not ours to see: cancellation shows as the engine drops
            // the output of a file that ends after the cancel.
            const QString output = Engine::writeOutput("png", input, out.path(), CancellationToken());
            sink.emitProgress(1.0);
            return Engine::ProcessOutcome {output, false};
        });
        model.startRun();
        ASSERT_TRUE(gate.waitForWaiting(2));
        // The gate shows only that the steps arrived. Their progress reaches the rows through the
        // event loop, so the test waits until two rows stand between 0 and 1 and the finished ones
        // stand at 1.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                int moving = 0;
                int done = 0;
                for (const BatchItem &row : model.queue()) {
                    moving += row.progress > 0 && row.progress < 1;
                    done += row.progress == 1;
                }
                return moving == 2 && done == c.finishedBeforeCancel;
            },
            30000));
        model.cancelRun();
        int cancelling = 0;
        for (const BatchItem &row : model.queue())
            cancelling += row.status == text("mac-batch.status.cancelling");
        // Only the two rows in flight change their text at once. Finished rows keep theirs, and
        // rows that have not started turn to cancelled by the end of the run.
        EXPECT_EQ(cancelling, 2) << "at once";
        EXPECT_TRUE(model.isRunning());
        // Cancelling does not wake a step held in pass(), so the run cannot end until the gate
        // opens.
        gate.open();
        ASSERT_TRUE(finishes(model));
        const int done = c.finishedBeforeCancel;
        int cancelled = 0;
        for (const BatchItem &row : model.queue()) {
            if (row.output)
                continue;
            ++cancelled;
            EXPECT_EQ(row.status, text("mac-tasks.cancelled"));
            EXPECT_EQ(row.progress, 0.0);
        }
        EXPECT_EQ(cancelled, 4 - done);
        // The held steps write their files after the cancel, so a count equal to done shows that
        // those files were removed again. Hidden files are listed too, so a leftover with a
        // leading dot would also be counted.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), done);
        EXPECT_EQ(model.summaryText(),
            AppLocalization::plural(QStringLiteral("mac-scancorrect.summary.partial.format"), done, {done, 4 - done}));
    }
    // Both cases share one history: the first adds 0 records and the second adds 2.
    EXPECT_EQ(m_history->items().size(), 2);
}

TEST_F(ScanCorrectionModel, ProgressArrivingAfterTheRunChangesNothing)
{
    MacCorrectionTaskModel model;
    prepare(model);
    model.enqueue({blank(QStringLiteral("a.png"))});
    Engine::ProgressSink kept;
    model.setProcessOverride([&](const QString &input, const Engine::ProgressSink &sink) {
        // The copy outlives the step, so the test can report progress through it once the run is
        // over.
        kept = sink;
        sink.emitProgress(0.7);
        return Engine::ProcessOutcome {Engine::writeOutput("png", input, m_output, CancellationToken()), true};
    });
    model.startRun();
    ASSERT_TRUE(finishes(model));
    const QList<BatchItem> after = model.queue();
    kept.emitProgress(0.5);
    // Lets a late report be delivered, if one was posted. Without this the comparison could pass
    // merely because nothing had arrived yet.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.queue(), after);
    // The finished row stands at 1.0, although the step itself last reported 0.7 during the run
    // and 0.5 after it.
    EXPECT_EQ(after.first().progress, 1.0);
}

TEST_F(ScanCorrectionModel, DefaultFolderLiesInDocumentsAndLargePhotosAreCapped)
{
    EXPECT_EQ(Engine::defaultOutputDirectory(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Corrected Documents"));
    EXPECT_TRUE(Engine::defaultOutputDirectory().startsWith(QDir::homePath()));
    QImage large(12000, 9000, QImage::Format_RGB32);
    large.fill(Qt::lightGray);
    const QString path = m_folder.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(large.save(path, "JPEG", 50));
    // Lets go of about 432 MB of pixels (12000 x 9000 x 4 bytes) before the file is decoded again.
    large = QImage();
    // The longer side comes down to 4096 and the other follows in proportion: 9000 x 4096 / 12000
    // = 3072.
    EXPECT_EQ(ScanCorrectionPageStep::loadBoundedImage(path).size(), QSize(4096, 3072));
    EXPECT_THROW(
        ScanCorrectionPageStep::loadBoundedImage(m_folder.filePath(QStringLiteral("none.jpg"))), ProcessingError);
}
