/*
 * Exercises jobs that run on a thread pool and report back to a context object through the event
 * loop of its thread. A job's return value, exception or cancellation becomes one outcome, and
 * progress arrives ahead of it. The tests therefore turn the event loop until the outcome is
 * there, and use semaphores or tokens to hold a job at a known point. Quit handling is checked
 * through the shared DesktopActivityRegistry, which has to be empty again after each call.
 */
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/threading/BackgroundCall.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/EventWait.h"
#include "support/SingleThreadPools.h"

namespace {

// An error type of the test's own, made the way the boundary makes every error.
struct BoundaryTestError
{
    QString text;

    // Rethrows the caught exception to learn its type. Something not derived from std::exception,
    // such as a thrown int, has no message and becomes "unknown".
    static BoundaryTestError from(const std::exception_ptr &caught)
    {
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception &error) {
            return {QString::fromUtf8(error.what())};
        } catch (...) {
            return {QStringLiteral("unknown")};
        }
    }
};

using BoundaryTestOutcome = BackgroundOutcome<int, BoundaryTestError>;

// An unknown end is also an error outcome; it is kept apart because its text comes from the
// catch-all branch and not from the exception.
enum class BoundaryTestEnd { value, error, cancelled, unknown };

struct BoundaryTestCase
{
    const char *name;
    std::function<int()> job;
    BoundaryTestEnd end;
    // Read only for rows that end in a value, as the error text below is only for rows that end in
    // an error; other rows carry fillers.
    int value;
    const char *error;
};

class BackgroundCallTest : public ::testing::TestWithParam<BoundaryTestCase>
{
};

} // namespace

TEST_P(BackgroundCallTest, DeliversTheValueTheErrorOrTheCancellation)
{
    const BoundaryTestCase &row = GetParam();
    QObject context;
    std::optional<BoundaryTestOutcome> outcome;
    BackgroundCall::start<BoundaryTestError>(&context, CancellationToken(), row.job,
        [&outcome](const BoundaryTestOutcome &delivered) { outcome = delivered; });
    // The outcome is delivered in this thread, so nothing arrives unless events are processed
    // while waiting.
    ASSERT_TRUE(waitForEvent([&outcome] { return outcome.has_value(); }));
    switch (row.end) {
    case BoundaryTestEnd::value:
        ASSERT_TRUE(outcome->hasValue());
        EXPECT_EQ(outcome->value(), row.value);
        break;
    case BoundaryTestEnd::error:
        ASSERT_TRUE(outcome->isError());
        EXPECT_EQ(outcome->error().text, QString::fromUtf8(row.error));
        break;
    case BoundaryTestEnd::cancelled:
        EXPECT_TRUE(outcome->isCancelled());
        // A cancelled outcome holds no value, so the fallback comes back.
        EXPECT_EQ(outcome->valueOr(-1), -1);
        break;
    case BoundaryTestEnd::unknown:
        ASSERT_TRUE(outcome->isError());
        EXPECT_EQ(outcome->error().text, QStringLiteral("unknown"));
        break;
    }
}

// One row for each way a job can end. The name of a row becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, BackgroundCallTest,
    ::testing::Values(BoundaryTestCase {"value", [] { return 7; }, BoundaryTestEnd::value, 7, ""},
        BoundaryTestCase {
            "error", []() -> int { throw std::runtime_error("disk full"); }, BoundaryTestEnd::error, 0, "disk full"},
        BoundaryTestCase {"cancelled", []() -> int { throw CancellationError(); }, BoundaryTestEnd::cancelled, 0, ""},
        BoundaryTestCase {"other", []() -> int { throw 3; }, BoundaryTestEnd::unknown, 0, ""}),
    [](const ::testing::TestParamInfo<BoundaryTestCase> &row) { return std::string(row.param.name); });

TEST(BackgroundCallProgressTest, ReportsProgressInOrderBeforeTheOutcome)
{
    QObject context;
    QList<qint64> seen;
    bool finished = false;
    BackgroundCall::Options options;
    options.progress = [&seen, &finished](const TaskProgress &progress) {
        // Fails if a report is delivered after the outcome, which sets the flag.
        EXPECT_FALSE(finished);
        EXPECT_EQ(progress.total, 3);
        seen.append(progress.completed);
    };
    BackgroundCall::start<BoundaryTestError>(
        &context, CancellationToken(),
        [](const BackgroundCall::ProgressReport &report) {
            // The job returns nothing, so its outcome carries std::monostate. The three reports
            // come from the pool's thread and must reach the context one by one, neither merged
            // nor reordered.
            for (qint64 step = 1; step <= 3; ++step)
                report({step, 3});
        },
        [&finished](const BackgroundOutcome<std::monostate, BoundaryTestError> &outcome) {
            EXPECT_TRUE(outcome.hasValue());
            finished = true;
        },
        options);
    ASSERT_TRUE(waitForEvent([&finished] { return finished; }));
    EXPECT_EQ(seen, (QList<qint64> {1, 2, 3}));
}

TEST(BackgroundCallProgressTest, NeverCallsAContextThatIsGone)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    auto context = std::make_unique<QObject>();
    bool called = false;
    BackgroundCall::Options options;
    options.pool = &pool;
    options.progress = [&called](const TaskProgress &) { called = true; };
    BackgroundCall::start<BoundaryTestError>(
        context.get(), CancellationToken(),
        [](const BackgroundCall::ProgressReport &report) {
            report({1, 1});
            return 1;
        },
        [&called](const BoundaryTestOutcome &) { called = true; }, options);
    // The job has ended here, but this thread hasn't processed events since the start, so its
    // report and outcome haven't been delivered when the context is destroyed.
    pool.waitForDone();
    context.reset();
    QCoreApplication::processEvents();
    // A second round catches anything that the first one posted in turn.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(BackgroundCallPostTest, AJobsPostReachesALiveReceiverInItsThreadAndNeverOneGone)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QObject kept;
    auto dropped = std::make_unique<QObject>();
    const QPointer<QObject> keptPointer(&kept);
    const QPointer<QObject> droppedPointer(dropped.get());
    QList<QObject *> reached;
    QThread *reachedOn = nullptr;
    BackgroundCall::detach(
        [&] {
            // The receiver that will be gone comes first, so the test also shows that skipping it
            // doesn't hold back the post to the other.
            for (const QPointer<QObject> &receiver : {droppedPointer, keptPointer})
                BackgroundCall::postWhileAlive(receiver, [&](QObject &to) {
                    reached.append(&to);
                    reachedOn = QThread::currentThread();
                });
        },
        &pool);
    // Both posts are made by now, and the job no longer uses the locals it captured by reference.
    pool.waitForDone();
    // Gone after the post, before its turn: only the thread it lives in may test it.
    dropped.reset();
    ASSERT_TRUE(waitForEvent([&reached] { return !reached.isEmpty(); }));
    // Gives a stray call for the dropped receiver one more chance to show up before the list is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(reached, (QList<QObject *> {&kept}));
    // The call must run in the receiver's thread, here the main one, and not in the pool thread
    // that posted it.
    EXPECT_EQ(reachedOn, QCoreApplication::instance()->thread());
}

TEST(BackgroundCallQuitPromptTest, HoldsThePromptUntilTheJobEndsAndCancelsItsToken)
{
    DesktopActivityRegistry &registry = DesktopActivityRegistry::shared();
    // The count below is compared with exactly 1, so nothing may be left over from an earlier
    // call.
    ASSERT_TRUE(registry.isEmpty());
    const CancellationToken token;
    std::optional<bool> cancelled;
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<BoundaryTestError>(
        &registry, token,
        [token] {
            // The job ends only through its token, so a cancelAll() that didn't reach the token
            // would leave the outcome undelivered. The copy captured here shares its state with
            // the token given to the call.
            while (!token.isCancelled())
                QThread::yieldCurrentThread();
            token.throwIfCancelled();
        },
        [&cancelled](
            const BackgroundOutcome<std::monostate, BoundaryTestError> &outcome) { cancelled = outcome.isCancelled(); },
        options);
    // The call has to be registered by the time start() returns, as no events have been processed
    // yet.
    EXPECT_EQ(registry.count(), 1);
    registry.cancelAll();
    // Waits for both, since the outcome may be delivered before the registry entry is removed.
    ASSERT_TRUE(waitForEvent([&cancelled, &registry] { return cancelled.has_value() && registry.isEmpty(); }));
    EXPECT_TRUE(*cancelled);
}

// At quit every call is cancelled, whatever its quit prompt option, except one the prompt waits
// for: it records outputs.
TEST(BackgroundCallQuitPromptTest, TheQuitCancelsEveryCallButThoseItWaitsFor)
{
    struct Row
    {
        BackgroundCall::QuitPrompt prompt;
        bool cancelled;
    };
    for (const Row row : {Row {BackgroundCall::QuitPrompt::none, true}, Row {BackgroundCall::QuitPrompt::cancels, true},
             Row {BackgroundCall::QuitPrompt::waits, false}}) {
        SCOPED_TRACE(int(row.prompt));
        const CancellationToken token;
        // A second token used as a plain flag. It lets the test end the job that the quit doesn't
        // cancel, without touching the call's own token.
        const CancellationToken release;
        QSemaphore started;
        std::optional<bool> cancelled;
        BackgroundCall::Options options;
        options.quitPrompt = row.prompt;
        QObject context;
        BackgroundCall::start<BoundaryTestError>(
            &context, token,
            [token, release, &started] {
                started.release();
                while (!token.isCancelled() && !release.isCancelled())
                    QThread::yieldCurrentThread();
                // A job ended by the release flag passes here without throwing and so ends with a
                // value; one ended by its own token throws and counts as cancelled.
                token.throwIfCancelled();
            },
            [&cancelled](const BackgroundOutcome<std::monostate, BoundaryTestError> &outcome) {
                cancelled = outcome.isCancelled();
            },
            options);
        // Makes sure that the job is running when the quit comes, and not still queued in the
        // pool.
        started.acquire();
        BackgroundCall::cancelRunning();
        // A call the quit waits for runs on until it ends by itself.
        EXPECT_EQ(token.isCancelled(), row.cancelled);
        release.cancel();
        ASSERT_TRUE(waitForEvent([&cancelled] { return cancelled.has_value(); }));
        EXPECT_EQ(*cancelled, row.cancelled);
        // The next row starts only when this call's entry is gone.
        ASSERT_TRUE(waitForEvent([] { return DesktopActivityRegistry::shared().isEmpty(); }));
    }
}

// Qt's smooth scaling and its large fills split their work into tasks on the global pool and
// wait for them, so a long job of ours must leave that pool's one thread free.
TEST(BackgroundCallPoolTest, QtScalesAndFillsWhileALongJobOfOursRuns)
{
    const SingleThreadPools pools;
    QSemaphore running;
    QSemaphore released;
    // A failed assertion returns early while the job still waits on these semaphores. Declared
    // after them, the guard runs before they are destroyed: it lets the job go and waits for its
    // end. After a normal end the extra release does nothing.
    const auto release = qScopeGuard([&released] {
        released.release();
        BackgroundCall::sharedPool().waitForDone();
    });
    QObject context;
    bool ended = false;
    BackgroundCall::start<BoundaryTestError>(
        &context, CancellationToken(),
        [&running, &released] {
            running.release();
            released.acquire();
        },
        [&ended](const BackgroundOutcome<std::monostate, BoundaryTestError> &) { ended = true; });
    // From here on the job is known to occupy its thread.
    running.acquire();

    // Were the job on Qt's pool, each call below would wait for good, until CTest's timeout.
    QImage picture(3000, 2000, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 90, 160));
    const QImage smaller = picture.scaled(1500, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(smaller.size(), QSize(1500, 1000));
    // Scaling an even colour keeps it, so one pixel is enough to check the result.
    EXPECT_EQ(smaller.pixelColor(700, 500), QColor(40, 90, 160));
    {
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor(200, 30, 30, 128));
    }
    EXPECT_NE(picture.pixelColor(2900, 1900), QColor(40, 90, 160));
    // Half-transparent red is blended over the old colour. Comparing two far corners with each
    // other shows that the whole area was filled, without depending on how the blend is rounded.
    EXPECT_EQ(picture.pixelColor(2900, 1900), picture.pixelColor(10, 10));

    released.release();
    ASSERT_TRUE(waitForEvent([&ended] { return ended; }));
}
