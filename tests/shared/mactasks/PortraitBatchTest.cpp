#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/settings/Settings.h"
#include "shared/mactasks/MacPortraitTaskModel.h"
#include "support/ScreenFixture.h"

namespace {

using Model = MacPortraitTaskModel;

// Waits on the worker's side until `flag` is set or the run is cancelled.
bool waitFor(const std::atomic_bool &flag, const CancellationToken &token)
{
    for (int i = 0; i < 20000 && !flag && !token.isCancelled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

class PortraitBatch : public ScreenFixture
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        QDir().mkpath(m_folder.filePath(QStringLiteral("out")));
    }
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }

    // A staged session of empty files named `names` in a folder of its own.
    std::shared_ptr<DesktopImageImportSession> session(const QStringList &names)
    {
        const QString folder = m_folder.filePath(QStringLiteral("session-%1").arg(++m_sessions));
        QDir().mkpath(folder);
        QStringList urls;
        for (const QString &name : names) {
            QFile file(QDir(folder).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("photo");
            urls.append(file.fileName());
        }
        return std::make_shared<DesktopImageImportSession>(folder, urls, 0, 0, false, 5 * names.size());
    }

    // Photos named "fail…" fail while `failing` holds; "hold…" waits for `open` and reports as told.
    Model::Process process()
    {
        return [this](const QString &path, const Model::Recipe &, const CancellationToken &token,
                   const Model::Progress &progress) {
            ++m_calls;
            const QString name = QFileInfo(path).fileName();
            if (name.startsWith(QStringLiteral("fail")) && m_failing)
                throw ProcessingError::invalidOperation(QStringLiteral("No face in ") + name);
            if (name.startsWith(QStringLiteral("hold"))) {
                progress(0.5);
                progress(std::nan(""));
                m_held = true;
                if (!waitFor(m_open, token)) {
                    progress(0.9);
                    m_reportedAfterCancel = true;
                    waitFor(m_release, {});
                    throw CancellationError();
                }
            }
            const QString output = m_folder.filePath(QStringLiteral("out/portrait-") + name);
            QFile file(output);
            file.open(QIODevice::WriteOnly);
            return output;
        };
    }

    bool finishes(Model &model)
    {
        return QTest::qWaitFor([&] { return !model.isRunning(); }, 20000);
    }

    QStringList statuses(const Model &model)
    {
        QStringList out;
        for (const BatchItem &item : model.queue())
            out.append(item.status);
        return out;
    }

    int historyRows() { return int(m_history->items().size()); }

    int m_sessions = 0;
    std::atomic_int m_calls {0};
    std::atomic_bool m_failing {true};
    std::atomic_bool m_held {false};
    std::atomic_bool m_open {false};
    std::atomic_bool m_reportedAfterCancel {false};
    std::atomic_bool m_release {false};
    const Model::Recipe m_recipe {{QStringLiteral("name"), QStringLiteral("Soft")}};
};

} // namespace

TEST(PortraitBatchText, PercentsAreWholeAndHeldInRange)
{
    for (const auto &[value, text] : {std::pair {1.7, "100%"}, std::pair {-0.2, "0%"}, std::pair {std::nan(""), "0%"},
             std::pair {0.999, "99%"}, std::pair {0.355, "35%"}})
        EXPECT_EQ(Model::percentText(value), QLatin1String(text)) << value;
}

TEST_F(PortraitBatch, TheRunsErrorReadsInTheLanguageChosenAfterIt)
{
    Model model(process());
    model.enqueue(session({QStringLiteral("a.jpg")}), true);
    model.startRun(m_recipe); // no history yet
    ASSERT_TRUE(model.error());
    const QString english = model.error()->errorDescription();
    QSignalSpy redraw(&model, &BatchTaskModel::stateChanged);
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    EXPECT_FALSE(redraw.isEmpty()) << "the screens draw the error again";
    EXPECT_NE(model.error()->errorDescription(), english);
    EXPECT_EQ(
        model.error()->errorDescription(), AppLocalization::string(QStringLiteral("mac-portrait.history-not-ready")));
}

TEST_F(PortraitBatch, QueuingKeepsSessionsOnlyForNewPhotosAndReplacesOnlyWithPhotos)
{
    Model model(process());
    auto first = session({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("b.jpg")});
    EXPECT_EQ(model.enqueue(first, true), 2);
    EXPECT_EQ(model.queue().first().status, QStringLiteral("Queued"));
    EXPECT_EQ(model.totalBytes(), 10);
    const QString firstFolder = first->directory();

    // The same photos again: nothing queued, the session not kept, the texts cleared.
    auto again = std::make_shared<DesktopImageImportSession>(m_folder.filePath(QStringLiteral("again")),
        QStringList {QDir(firstFolder).filePath(QStringLiteral("./a.jpg"))}, 0, 0, false, 5);
    model.startRun(m_recipe); // no history yet
    ASSERT_TRUE(model.error());
    EXPECT_EQ(model.error()->errorDescription(), QStringLiteral("History is not ready. Reopen this tool."));
    EXPECT_FALSE(model.isRunning());
    EXPECT_EQ(model.enqueue(again, true), 0);
    EXPECT_EQ(model.queue().size(), 2);
    EXPECT_FALSE(model.error());
    EXPECT_EQ(model.inputSession(QDir(firstFolder).filePath(QStringLiteral("a.jpg"))), first);

    // Not appending an empty session leaves the queue; a session with photos replaces it.
    EXPECT_EQ(model.enqueue(session({}), false), 0);
    EXPECT_EQ(model.queue().size(), 2);
    first.reset();
    EXPECT_TRUE(QDir(firstFolder).exists());
    EXPECT_EQ(model.enqueue(session({QStringLiteral("c.jpg")}), false), 1);
    EXPECT_EQ(model.queue().size(), 1);
    EXPECT_FALSE(QDir(firstFolder).exists()) << "the dropped session's staged copies go with it";
}

// Photos queued after a run stay queued with no recipe to retry; the one their screen hands over
// as it goes runs them, and a run or a clear drops it.
TEST_F(PortraitBatch, PhotosNeverRunStayAndRunWithTheRecipeTheirScreenHandedOver)
{
    Model model(process());
    model.setModelContext(m_history.get());
    model.enqueue(session({QStringLiteral("done.jpg")}), true);
    model.startRun(m_recipe);
    ASSERT_TRUE(finishes(model));
    model.enqueue(session({QStringLiteral("picked.jpg")}), true);
    EXPECT_FALSE(model.canRunAgain()) << "new photos drop the last run's recipe";
    model.retryRun();
    EXPECT_FALSE(model.isRunning());

    Model::Recipe handed = m_recipe;
    handed.insert(QStringLiteral("name"), QStringLiteral("Left on screen"));
    model.setHandedOverRecipe(handed);
    EXPECT_FALSE(model.canRetry());
    EXPECT_TRUE(model.canRunAgain());
    model.retryRun();
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(model.outputs().size(), 2);
    EXPECT_EQ(m_calls, 2) << "the finished photo is not run again";
    EXPECT_EQ(model.recipeSnapshot(), handed);
    EXPECT_FALSE(model.handedOverRecipe().has_value());

    model.enqueue(session({QStringLiteral("next.jpg")}), true);
    model.setHandedOverRecipe(handed);
    model.clear();
    EXPECT_FALSE(model.handedOverRecipe().has_value());
    EXPECT_FALSE(model.canRunAgain());
}

TEST_F(PortraitBatch, CancelRetryAndSummaries)
{
    Model model(process());
    model.setModelContext(m_history.get());
    model.enqueue(session({QStringLiteral("a.jpg"), QStringLiteral("hold.jpg"), QStringLiteral("c.jpg"),
                      QStringLiteral("d.jpg")}),
        true);
    model.startRun(m_recipe);
    ASSERT_TRUE(model.isRunning());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_held.load() && model.queue().at(1).status == QStringLiteral("50%"); }, 20000));
    EXPECT_EQ(model.queue().at(1).progress, 0.5) << "a value that is not a number never lowers progress";
    EXPECT_EQ(model.queue().at(0).status, QStringLiteral("1%")) << "results show when the run ends";

    model.cancelRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_reportedAfterCancel.load(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.queue().at(1).status, QStringLiteral("Cancelling…"));
    m_release = true;
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(statuses(model),
        (QStringList {QStringLiteral("Ready"), QStringLiteral("Cancelled"), QStringLiteral("Cancelled"),
            QStringLiteral("Cancelled")}));
    EXPECT_EQ(model.summaryText(), QStringLiteral("1 ready. Cancelled; unfinished photos can be retried."));
    EXPECT_TRUE(model.canRetry());
    EXPECT_EQ(historyRows(), 1);
    EXPECT_EQ(m_calls, 2) << "photos after the cancel are never opened";

    m_open = true;
    model.startRun(*model.recipeSnapshot());
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(m_calls, 5) << "a retry runs only the unfinished photos";
    EXPECT_EQ(model.outputs().size(), 4);
    EXPECT_EQ(model.summaryText(), QStringLiteral("4 ready, 0 unfinished."));
    EXPECT_FALSE(model.canRetry());
    EXPECT_EQ(historyRows(), 4);
    for (const ProcessedItem &row : m_history->items())
        EXPECT_EQ(row.toolID, QStringLiteral("portrait-retouch"));
}

TEST_F(PortraitBatch, FailuresCountAndHistoryErrorsKeepOutputs)
{
    Model model(process());
    model.setModelContext(m_history.get());
    model.enqueue(session({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                      QStringLiteral("fail-1.jpg"), QStringLiteral("fail-2.jpg")}),
        true);
    model.startRun(m_recipe);
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(model.summaryText(), QStringLiteral("3 ready, 2 unfinished."));
    EXPECT_EQ(model.queue().at(3).status, QStringLiteral("No face in fail-1.jpg"));
    EXPECT_EQ(model.queue().at(3).progress, 0.0);

    // Every photo failing: no rows and no error; the summary counts the earlier results.
    model.startRun(m_recipe);
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(historyRows(), 3);
    EXPECT_FALSE(model.error());

    // One more ready in Chinese, and a history that refuses it.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    m_failing = false;
    model.setRecordHistoryOverride([](const QStringList &, ProcessingHistoryStore &) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    });
    model.enqueue(session({QStringLiteral("e.jpg")}), true);
    EXPECT_FALSE(model.recipeSnapshot()) << "new photos end the retry of the old recipe";
    model.startRun(m_recipe);
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(model.outputs().size(), 6);
    EXPECT_EQ(model.summaryText(), QStringLiteral("已生成 6 张，未完成 0 张。"));
    EXPECT_FALSE(model.error()) << "said beside the results, not as the screen's error";
    ASSERT_TRUE(model.resultNotice());
    EXPECT_EQ(model.resultNotice()->errorDescription(), QStringLiteral("结果已保存，但未能加入最近文件。"));
    EXPECT_TRUE(QFileInfo::exists(model.outputs().last()));

    // Nothing left to do: nothing happens.
    model.startRun(m_recipe);
    EXPECT_FALSE(model.isRunning());
}

TEST_F(PortraitBatch, ALateProgressReportOfAFinishedRunLeavesTheNextRunAlone)
{
    // The first run keeps its photo's progress report and fails; the retry holds the same photo.
    auto kept = std::make_shared<Model::Progress>();
    std::atomic_bool firstRun {true};
    Model model([&, kept](const QString &path, const Model::Recipe &, const CancellationToken &token,
                    const Model::Progress &progress) -> QString {
        if (firstRun.exchange(false)) {
            *kept = progress;
            throw ProcessingError::invalidOperation(QStringLiteral("No face"));
        }
        m_held = true;
        waitFor(m_open, token);
        return m_folder.filePath(QStringLiteral("out/portrait-") + QFileInfo(path).fileName());
    });
    model.setModelContext(m_history.get());
    model.enqueue(session({QStringLiteral("a.jpg")}), true);
    model.startRun(m_recipe);
    ASSERT_TRUE(finishes(model));
    ASSERT_TRUE(model.canRetry());
    ASSERT_TRUE(*kept);

    model.startRun(*model.recipeSnapshot());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_held.load() && model.queue().first().status == QStringLiteral("1%"); }, 20000));
    (*kept)(0.9);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.queue().first().progress, 0.01);
    EXPECT_EQ(model.queue().first().status, QStringLiteral("1%"));
    m_open = true;
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(model.queue().first().status, QStringLiteral("Ready"));
}

TEST_F(PortraitBatch, AFailedPhotoShowsItsFailureInTheInterfaceLanguage)
{
    Model model(
        [](const QString &path, const Model::Recipe &, const CancellationToken &, const Model::Progress &) -> QString {
            if (path.endsWith(QStringLiteral("face.jpg")))
                throw ProcessingError::invalidOperation(QStringLiteral("No face"));
            if (path.endsWith(QStringLiteral("disk.jpg")))
                throw std::runtime_error("No space left on device");
            throw 7;
        });
    model.setModelContext(m_history.get());
    model.enqueue(session({QStringLiteral("face.jpg"), QStringLiteral("disk.jpg"), QStringLiteral("odd.jpg")}), true);
    model.startRun(m_recipe);
    ASSERT_TRUE(finishes(model));
    EXPECT_EQ(statuses(model),
        (QStringList {ProcessingError::invalidOperation(QStringLiteral("No face")).errorDescription(),
            AppLocalization::string(QStringLiteral("mac-tasks.item-failed")),
            AppLocalization::string(QStringLiteral("mac-tasks.item-failed"))}));
}
