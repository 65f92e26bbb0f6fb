// The quit guard end to end: the application's termination controller, the
// real plug-in, its prompt, and the cancel-all action over the real task models.
#include <QAction>
#include <QDir>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../IntegrationTestSupport.h"
#include "core/integration/TerminationDelegate.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "platform/settings/Settings.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/integration/MacNativeIntegration.h"
#include "shared/integration/TerminationController.h"
#include "shared/mactasks/MacTaskCoordinator.h"
#include "support/InstalledVideoBatch.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

using IntegrationTest::confirmButton;
using IntegrationTest::PromptAnswerer;
using IntegrationTest::runApplication;
using IntegrationTest::stayButton;

namespace {

// Exit code a test uses to end the event loop itself: the application did not quit.
constexpr int stillRunning = 42;

// A delegate that was in place before the plug-in took over.
class AnsweringDelegate final : public QObject, public TerminationDelegate
{
    Q_OBJECT
    Q_INTERFACES(TerminationDelegate)

public:
    explicit AnsweringDelegate(TerminateReply reply)
        : m_reply(reply)
    { }
    // Counts each question, so a test can tell whether the plug-in passed the decision on or
    // settled it alone.
    TerminateReply applicationShouldTerminate() override
    {
        ++asked;
        return m_reply;
    }
    int asked = 0;

private:
    TerminateReply m_reply;
};

// Qt keeps one root instance per loaded library, so this second loader returns the same object
// that m_integration uses. Tests reach the plug-in's properties through it and compare it with the
// controller's delegate.
QObject *plugInObject()
{
    QPluginLoader loader(QDir(IntegrationTest::plugInsPath()).filePath(QStringLiteral("libhalvicor.so")));
    return loader.instance();
}

// Gives each test a loaded plug-in, a controller of its own and no running work. The task models,
// the activity registry, the inbox and the settings are shared by the whole process, so whatever a
// test starts there has to be undone before the next one.
class QuitGuard : public ScreenFixture
{
protected:
    // The language is fixed to English because several tests compare prompt texts literally.
    // freshController() has to come before the assertions, as it is the call that installs the
    // plug-in.
    void SetUp() override
    {
        installedVideoBatch();
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        // The application's own limit for waiting on cancelled work. Work that winds down in 150
        // ms ends well inside it, while a run that never ends holds the quit for about 400 ms.
        m_integration.setCancelWaitLimit(std::chrono::milliseconds(400));
        freshController();
        ASSERT_NE(m_integration.integration(), nullptr);
        ASSERT_TRUE(MacNativeIntegration::isIdle());
    }

    void TearDown() override
    {
        stopAllWork();
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    // Also called between the cases of a loop, so one case's work cannot trigger a prompt in the
    // next. It calls endRun() on models that may not be running and removes ids that a test may
    // have removed already.
    void stopAllWork()
    {
        for (BatchTaskModel *model : batchModels())
            model->endRun();
        // as_const keeps the range loop from detaching the list, which would copy it if it were
        // shared.
        for (const QUuid &id : std::as_const(m_activities))
            DesktopActivityRegistry::shared().remove(id);
        m_activities.clear();
        MacFileImportInbox::shared().clear();
    }

    // A controller quits once per process; each run of the event loop gets its own.
    TerminationController &freshController(QObject *previousDelegate = nullptr)
    {
        // The old controller is destroyed first. With the assignment alone, the new one would be
        // built while the old one still existed. References to the earlier controller are invalid
        // after this.
        m_controller.reset();
        m_controller = std::make_unique<TerminationController>(*qApp);
        // Set before install(), so that the plug-in finds this delegate in place and can pass on
        // what it does not decide.
        m_controller->setDelegate(previousDelegate);
        m_integration.install();
        return *m_controller;
    }

    // Quits while `batch` runs and confirms the one prompt: the batch ends cancelled, without outputs.
    void quitAndConfirmWhileRunning(BatchTaskModel &batch)
    {
        // Without a running batch there would be no prompt, and the checks below would fail for
        // the wrong reason.
        ASSERT_TRUE(batch.isRunning());
        TerminationController &controller = freshController();
        // Has to exist before the quit is requested, because the prompt is shown and answered
        // inside that call.
        PromptAnswerer answerer(confirmButton);
        QSignalSpy terminating(&controller, &TerminationController::terminating);
        // Exit code 0 means that the application quit by itself.
        EXPECT_EQ(runApplication([&] { controller.requestTermination(); }), 0);
        EXPECT_EQ(answerer.prompts().size(), 1);
        EXPECT_EQ(terminating.count(), 1);
        // The 400 ms limit can let the quit through while a worker is still stopping, so the end
        // of the batch is awaited separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !batch.isRunning(); }, 60000));
        for (const BatchItem &item : batch.queue()) {
            EXPECT_EQ(item.status, AppLocalization::string(QStringLiteral("mac-tasks.cancelled")));
            EXPECT_FALSE(item.output.has_value());
        }
    }

    // The order matters: the cancel-all test expects video, correction and portrait to be
    // cancelled in this sequence.
    static QList<BatchTaskModel *> batchModels()
    {
        MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
        return {&tasks.video(), &tasks.correction(), &tasks.portrait()};
    }

    // Declared before the controller, so it is destroyed after it.
    MacNativeIntegration m_integration {IntegrationTest::plugInsPath()};
    std::unique_ptr<TerminationController> m_controller;
    // Activities a test has registered, kept so that stopAllWork() can take them out even after a
    // failed assertion.
    QList<QUuid> m_activities;
};

} // namespace

TEST_F(QuitGuard, NothingRunningQuitsAtOnceWithoutAPromptByEveryWay)
{
    const struct
    {
        const char *way;
        std::function<void(TerminationController &, QWidget &)> quit;
    } ways[] = {
        {"Quit action",
            [](TerminationController &controller, QWidget &window) {
                QAction *action = controller.createQuitAction(&window);
                EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
                window.addAction(action);
                // trigger() fires the action without a key press, so the test does not depend on
                // keyboard focus.
                action->trigger();
            }},
        {"closing the window",
            [](TerminationController &controller, QWidget &window) {
                controller.guardWindow(window);
                EXPECT_FALSE(window.close()) << "the close is refused and asked about";
            }},
        {"quit URL through the plug-in",
            [this](TerminationController &, QWidget &) { m_integration.integration()->requestTermination(); }},
    };
    // Each way gets a new controller and window. The spy is tied to that controller, so its count
    // starts at zero.
    for (const auto &w : ways) {
        TerminationController &controller = freshController();
        QWidget window;
        window.show();
        PromptAnswerer answerer(confirmButton);
        QSignalSpy terminating(&controller, &TerminationController::terminating);
        EXPECT_EQ(runApplication([&] { w.quit(controller, window); }), 0) << w.way;
        // With nothing running there is nothing to ask. The answerer would record a prompt if one
        // appeared after all.
        EXPECT_TRUE(answerer.prompts().isEmpty()) << w.way;
        EXPECT_EQ(terminating.count(), 1) << w.way;
        EXPECT_TRUE(window.isVisible()) << w.way << ": the window stays until the process ends";
    }
}

TEST_F(QuitGuard, KeepWorkingKeepsTheApplicationAndTheWork)
{
    const struct
    {
        const char *running;
        bool batch;
        bool byQuitUrl;
    } cases[] = {{"a batch, quit from the menu", true, false}, {"only a desktop activity, quit by URL", false, true}};
    for (const auto &c : cases) {
        // The callbacks below hold a reference to this counter, which is why stopAllWork() ends
        // the work before the iteration does.
        int cancels = 0;
        if (c.batch)
            MacTaskCoordinator::shared().video().beginRun([&] { ++cancels; });
        else
            m_activities << DesktopActivityRegistry::shared().add([&] { ++cancels; });
        TerminationController &controller = freshController();

        PromptAnswerer answerer(stayButton);
        QSignalSpy cancelled(&controller, &TerminationController::terminationCancelled);
        const int code = runApplication([&] {
            if (c.byQuitUrl)
                m_integration.integration()->requestTermination();
            else
                controller.requestTermination();
            // Reached after the prompt was answered. Had the answer led to a quit, the loop would
            // end with 0 instead of 42.
            QCoreApplication::exit(stillRunning);
        });
        EXPECT_EQ(code, stillRunning) << c.running;
        ASSERT_EQ(answerer.prompts().size(), 1) << c.running;
        const IntegrationTest::Prompt &prompt = answerer.prompts().first();
        EXPECT_EQ(prompt.title, QStringLiteral("Tasks are still running"));
        EXPECT_EQ(prompt.message,
            QStringLiteral("Keep working, or cancel unfinished tasks before quitting. Completed files are kept."));
        EXPECT_EQ(prompt.stay, QStringLiteral("Keep Working"));
        EXPECT_EQ(prompt.quit, QStringLiteral("Cancel Tasks and Quit"));
        EXPECT_EQ(cancels, 0) << c.running;
        EXPECT_EQ(cancelled.count(), 1) << c.running;
        // The refusal has to finish the request completely, or a later quit would count as a
        // repeat of this one.
        EXPECT_FALSE(controller.isReplyPending()) << c.running;
        // The work is still registered: staying neither cancelled it nor ended it.
        EXPECT_FALSE(MacNativeIntegration::isIdle()) << c.running;
        stopAllWork();
    }
}

TEST_F(QuitGuard, ThePromptClosesItselfAndTheQuitGoesOnWhenTheLastTaskEnds)
{
    const struct
    {
        const char *running;
        bool batch;
    } cases[] = {{"a batch", true}, {"a desktop activity", false}};
    for (const auto &c : cases) {
        BatchTaskModel &video = MacTaskCoordinator::shared().video();
        QUuid activity;
        if (c.batch)
            video.beginRun({});
        else
            m_activities << (activity = DesktopActivityRegistry::shared().add([] {}));
        TerminationController &controller = freshController();
        QSignalSpy terminating(&controller, &TerminationController::terminating);
        bool promptWasUp = false;
        const int code = runApplication([&] {
            // Nobody answers the prompt; the work ends on its own while it is up.
            QTimer::singleShot(300, qApp, [&] {
                // Runs while requestTermination() is still waiting in the prompt, so the prompt
                // must be the active modal widget now. The null check covers the case where none
                // is up.
                const QWidget *prompt = QApplication::activeModalWidget();
                promptWasUp = prompt && prompt->objectName() == QLatin1String("halvicor-quit-prompt");
                if (c.batch)
                    video.endRun();
                else
                    DesktopActivityRegistry::shared().remove(activity);
            });
            // Comes after the timer is armed, because this call does not return until the prompt
            // has gone.
            controller.requestTermination();
        });
        EXPECT_TRUE(promptWasUp) << c.running;
        EXPECT_EQ(code, 0) << c.running << ": the quit that was asked for goes on";
        // The work ending and the prompt closing must together lead to one quit, not two.
        EXPECT_EQ(terminating.count(), 1) << c.running;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.running;
        stopAllWork();
    }
}

TEST_F(QuitGuard, ConfirmCancelsInOrderAndQuitsOnceIdle)
{
    const QString tool = QStringLiteral("image-compression");
    MacFileImportInbox &inbox = MacFileImportInbox::shared();
    QStringList order;
    const QList<BatchTaskModel *> models = batchModels();
    const QStringList names {QStringLiteral("video"), QStringLiteral("correction"), QStringLiteral("portrait")};
    for (qsizetype i = 0; i < models.size(); ++i) {
        BatchTaskModel *model = models[i];
        // The model and its name are captured by value because both loop variables are gone when
        // the callback runs. The order list and the inbox outlive the run and are captured by
        // reference.
        model->beginRun([&, model, name = names[i]] {
            // The first callback to run records the inbox only if it is empty by then. A
            // cancel-all that emptied it later would leave "inbox" out of the list.
            if (order.isEmpty() && !inbox.isWaiting(tool) && !inbox.isReady(tool))
                order << QStringLiteral("inbox");
            order << name;
            // The run winds down a moment after it was asked to stop.
            QTimer::singleShot(150, model, [model] { model->endRun(); });
        });
    }
    // The callback needs the id that add() returns only after taking the callback. Both share this
    // holder, which is filled as soon as add() returns.
    auto activity = std::make_shared<QUuid>();
    *activity = DesktopActivityRegistry::shared().add([&order, activity] {
        order << QStringLiteral("activity");
        QTimer::singleShot(150, qApp, [activity] { DesktopActivityRegistry::shared().remove(*activity); });
    });
    // Registered for clean-up too, in case the test stops before the activity removes itself.
    m_activities << *activity;
    TerminationController &controller = freshController();

    // Files handed to a tool are still waiting when the user confirms.
    PromptAnswerer answerer(confirmButton, [&] { inbox.enqueue({QStringLiteral("/tmp/photo.jpg")}, tool); });
    // Sampled inside the terminating signal: a check after the loop would also pass if the work
    // ended just after the quit was allowed.
    bool idleWhenQuitting = false;
    QObject::connect(
        &controller, &TerminationController::terminating, [&] { idleWhenQuitting = MacNativeIntegration::isIdle(); });
    bool pendingAfterConfirm = false;
    EXPECT_EQ(runApplication([&] {
        controller.requestTermination();
        // The prompt has been answered here, but the work needs another 150 ms, so the reply must
        // still be open.
        pendingAfterConfirm = controller.isReplyPending();
    }),
        0);
    EXPECT_TRUE(pendingAfterConfirm);
    EXPECT_EQ(answerer.prompts().size(), 1);
    EXPECT_EQ(order,
        (QStringList {QStringLiteral("inbox"), QStringLiteral("video"), QStringLiteral("correction"),
            QStringLiteral("portrait"), QStringLiteral("activity")}));
    // True because 150 ms of winding down is shorter than the 400 ms limit; the quit waited for
    // the work, not for the limit.
    EXPECT_TRUE(idleWhenQuitting);
}

TEST_F(QuitGuard, QuittingDuringAVideoBatchAsksCancelsItAndQuits)
{
    MacVideoTaskModel &video = installedVideoBatch();
    video.clear();
    video.setModelContext(m_history.get());
    video.setLaneCount(1);
    // The clip must still be in work when quitAndConfirmWhileRunning() checks isRunning(), hence
    // its 150 frames on a single lane.
    const QString clip
        = TestClips::clip(m_folder.path(), QStringLiteral("long.mp4"), {.width = 480, .height = 360, .frames = 150});
    ASSERT_FALSE(clip.isEmpty());
    video.enqueue({clip});
    video.startRun();
    // An ASSERT in the helper returns from the helper alone. This wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(quitAndConfirmWhileRunning(video));
    // A cancelled batch must not leave entries in the history.
    EXPECT_TRUE(m_history->items().isEmpty());
    // The model is shared and outlives this test, so it must not keep a pointer to the fixture's
    // history.
    video.setModelContext(nullptr);
    video.clear();
}

TEST_F(QuitGuard, QuittingDuringAPortraitBatchAsksCancelsItAndQuits)
{
    MacPortraitTaskModel &portrait = MacTaskCoordinator::shared().portrait();
    portrait.clear();
    portrait.setModelContext(m_history.get());
    // Each photo is worked on until the run is cancelled.
    portrait.setBuiltInProcess([](const QString &, const MacPortraitTaskModel::Recipe &, const CancellationToken &token,
                                   const MacPortraitTaskModel::Progress &) -> QString {
        // The process ends only by cancellation, so the batch cannot finish before the quit.
        // Throwing CancellationError is how it reports that it was stopped.
        while (!token.isCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw CancellationError();
    });
    const QString staged = m_folder.filePath(QStringLiteral("staged"));
    QDir().mkpath(staged);
    QStringList photos;
    for (const char *name : {"one.jpg", "two.jpg"}) {
        QFile photo(QDir(staged).filePath(QLatin1String(name)));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        // The content need not be a real picture, as the process above does not read the file.
        photo.write("photo");
        photos << photo.fileName();
    }
    // The return value is the number of photos accepted, here both.
    ASSERT_EQ(portrait.enqueue(std::make_shared<DesktopImageImportSession>(staged, photos, 0, 0, false, 10), false), 2);
    portrait.startRun({{QStringLiteral("name"), QStringLiteral("Soft")}});
    ASSERT_NO_FATAL_FAILURE(quitAndConfirmWhileRunning(portrait));
    EXPECT_TRUE(m_history->items().isEmpty());
    // Without this reset, later portrait runs in the same program would use the process that waits
    // for cancellation.
    portrait.setBuiltInProcess({});
    portrait.setModelContext(nullptr);
    portrait.clear();
}

TEST_F(QuitGuard, ASecondQuitWhileOneIsPendingStaysSilent)
{
    int cancels = 0;
    BatchTaskModel &video = MacTaskCoordinator::shared().video();
    video.beginRun([&] {
        ++cancels;
        QTimer::singleShot(500, &video, [&video] { video.endRun(); });
    });
    TerminationController &controller = freshController();

    PromptAnswerer answerer(confirmButton);
    QSignalSpy terminating(&controller, &TerminationController::terminating);
    EXPECT_EQ(runApplication([&] {
        controller.requestTermination();
        // Again, by the menu and by the quit URL, while the cancelled work winds down.
        controller.requestTermination();
        m_integration.integration()->requestTermination();
        // Comes 100 ms later, from a timer of its own, while the first quit is still waiting for
        // the work.
        QTimer::singleShot(100, &controller, [&] { controller.requestTermination(); });
    }),
        0);
    EXPECT_EQ(answerer.prompts().size(), 1);
    // The repeated requests join the pending quit: one prompt, one cancel and one termination for
    // four requests.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(terminating.count(), 1);
}

TEST_F(QuitGuard, WorkIgnoringCancelStillLetsTheApplicationQuitAfterTheBound)
{
    // The cancel callback does nothing, so this run does not end until stopAllWork() ends it.
    MacTaskCoordinator::shared().portrait().beginRun([] {});
    TerminationController &controller = freshController();
    // Only the application's own bound may end the wait here, not the plug-in's.
    QObject *plugIn = plugInObject();
    ASSERT_NE(plugIn, nullptr);
    // The plug-in object is shared by all tests in this program, so its limit is saved here and
    // put back after the run.
    const QVariant limit = plugIn->property("terminationWaitLimitMs");
    // Ten minutes, 600000 ms, against the application's 400 ms.
    plugIn->setProperty("terminationWaitLimitMs", 10 * 60'000);

    PromptAnswerer answerer(confirmButton);
    QSignalSpy terminating(&controller, &TerminationController::terminating);
    EXPECT_EQ(runApplication([&] { controller.requestTermination(); }), 0);
    plugIn->setProperty("terminationWaitLimitMs", limit);
    EXPECT_EQ(answerer.prompts().size(), 1);
    EXPECT_EQ(terminating.count(), 1);
    EXPECT_TRUE(MacTaskCoordinator::shared().portrait().isRunning()) << "quit although the run never ended";
}

TEST_F(QuitGuard, ACancelActionThatNeverReportsBackIsBoundedByThePlugIn)
{
    QObject *plugIn = plugInObject();
    ASSERT_NE(plugIn, nullptr);
    const QVariant limit = plugIn->property("terminationWaitLimitMs");
    // Here the plug-in's own limit is the one under test, so it is made short.
    plugIn->setProperty("terminationWaitLimitMs", 300);
    // Counts calls of the cancel action, which ignores the completion it is given. The plug-in
    // therefore does not learn that cancelling is done.
    int cancels = 0;
    // Labels with only a title: the rest falls back to the English defaults.
    m_integration.integration()->installWithActiveTasks([] { return true; },
        [&](const HalvicorAPI::Completion &) { ++cancels; },
        {{QStringLiteral("title"), QStringLiteral("Nur ein Titel")}});

    PromptAnswerer answerer(confirmButton);
    QSignalSpy terminating(m_controller.get(), &TerminationController::terminating);
    EXPECT_EQ(runApplication([&] { m_controller->requestTermination(); }), 0);
    plugIn->setProperty("terminationWaitLimitMs", limit);
    // Replaces the test's callbacks with the real ones before the counter they refer to goes out
    // of scope.
    m_integration.install();
    EXPECT_EQ(terminating.count(), 1);
    EXPECT_EQ(cancels, 1);
    ASSERT_EQ(answerer.prompts().size(), 1);
    const IntegrationTest::Prompt &prompt = answerer.prompts().first();
    EXPECT_EQ(prompt.title, QStringLiteral("Nur ein Titel"));
    EXPECT_EQ(prompt.message,
        QStringLiteral("Keep working, or cancel unfinished tasks before quitting. Completed files are kept."));
    EXPECT_EQ(prompt.stay, QStringLiteral("Keep Working"));
    EXPECT_EQ(prompt.quit, QStringLiteral("Cancel Tasks and Quit"));
}

TEST_F(QuitGuard, EachInstallHandsOverLabelsInTheCurrentLanguage)
{
    HalvicorAPI *loaded = m_integration.integration();
    // Some work has to be running, or no prompt would appear to read the labels from.
    MacTaskCoordinator::shared().correction().beginRun([] {});
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    // The labels are handed over at install time, so the new language reaches the prompt through
    // this call.
    m_integration.install();
    EXPECT_EQ(m_integration.integration(), loaded) << "nothing is loaded a second time";

    PromptAnswerer answerer(stayButton);
    EXPECT_EQ(runApplication([&] {
        m_controller->requestTermination();
        QCoreApplication::exit(stillRunning);
    }),
        stillRunning);
    ASSERT_EQ(answerer.prompts().size(), 1);
    const IntegrationTest::Prompt &prompt = answerer.prompts().first();
    EXPECT_EQ(prompt.title, AppLocalization::string(QStringLiteral("mac.tasks.quit.title")));
    EXPECT_EQ(prompt.message, AppLocalization::string(QStringLiteral("mac.tasks.quit.message")));
    EXPECT_EQ(prompt.stay, AppLocalization::string(QStringLiteral("mac.tasks.quit.stay")));
    EXPECT_EQ(prompt.quit, AppLocalization::string(QStringLiteral("mac.tasks.quit.confirm")));
    // Guards the comparisons above: if German fell back to English, they would still agree with
    // each other.
    EXPECT_NE(prompt.title, QStringLiteral("Tasks are still running"));
}

TEST_F(QuitGuard, WhatThePlugInDoesNotDecideGoesToThePreviousDelegate)
{
    AnsweringDelegate previous(TerminateReply::cancel);
    TerminationController &controller = freshController(&previous);
    // install() has put the plug-in in front. The delegate set before it is now asked second.
    EXPECT_EQ(controller.delegate(), plugInObject());
    // A second hand-over must not make the plug-in its own previous delegate.
    m_integration.install();

    PromptAnswerer answerer(confirmButton);
    QSignalSpy cancelled(&controller, &TerminationController::terminationCancelled);
    EXPECT_EQ(runApplication([&] {
        controller.requestTermination();
        QCoreApplication::exit(stillRunning);
    }),
        stillRunning);
    EXPECT_TRUE(answerer.prompts().isEmpty());
    // Nothing is running, so the plug-in leaves the decision to the previous delegate. That one
    // answers cancel, and being asked once shows that the question did not loop.
    EXPECT_EQ(previous.asked, 1);
    EXPECT_EQ(cancelled.count(), 1);
}

#include "QuitGuardTest.moc"
