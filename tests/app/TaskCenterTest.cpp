/*
 * Drives the task center's cards and the batch models behind them, from the state of a queue to
 * the buttons, errors and outputs a card shows. The models belong to one `MacTaskCoordinator`
 * shared by the process; screens and the task center are views on them, so a queue can outlive the
 * screen that filled it. Tests therefore clear a model before use and take back any process,
 * override or history they gave it. Some tests replace the processing with a function of their
 * own, while one runs the real lanes inside the application window.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/AppTaskModels.h"
#include "app/OrvantaApp.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/scancorrect/MacDocumentScanCorrectionView.h"
#include "features/enhancement/portraitstudio/PortraitStudioView.h"
#include "features/home/MacDesktopRootView.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/ResultNotice.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/mactasks/MacTaskCenterView.h"
#include "shared/mactasks/MacTaskCoordinator.h"
#include "support/EventWait.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Collects the names of all push buttons below the card and sorts them, so comparisons do not
// depend on the layout. Expected lists have to be written in sorted order too.
QStringList buttonNames(QWidget *section)
{
    QStringList names;
    for (auto *button : section->findChildren<QPushButton *>())
        names << button->objectName();
    names.sort();
    return names;
}

QString taskCenterPicture(const QTemporaryDir &folder, const QString &name)
{
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(QColor(200, 180, 160));
    const QString path = folder.filePath(name);
    // `EXPECT_` and not `ASSERT_`, since a fatal check returns without a value and cannot stand in
    // a function that returns one.
    EXPECT_TRUE(image.save(path, "JPEG"));
    return path;
}

// Returns null when the center shows no card for the tool, which some callers check for on
// purpose.
ToolSurfaceCard *taskCenterSection(const MacTaskCenterView &view, const char *toolID)
{
    return view.findChild<ToolSurfaceCard *>(QStringLiteral("mac-tasks.section.") + QLatin1String(toolID));
}

class TaskCenter : public ScreenFixture
{
};

} // namespace

TEST_F(TaskCenter, EmptyQueuesOfferTheirTools)
{
    AppTaskModels::install();
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    tasks.video().clear();
    MacTaskCenterView view(tasks);
    QStringList opened;
    QObject context;
    // The click is observed through the notification it posts, so no main window is needed to show
    // which tool was asked for.
    NotificationCenter::defaultCenter().observe(
        NotificationCenter::openTool, &context, [&](const QVariant &object) { opened << object.toString(); });
    const QStringList tools {
        QStringLiteral("video-slimming"), QStringLiteral("scan-correct"), QStringLiteral("portrait-retouch")};
    for (const QString &tool : tools) {
        auto *section = view.findChild<ToolSurfaceCard *>(QStringLiteral("mac-tasks.section.") + tool);
        ASSERT_NE(section, nullptr) << tool.toStdString();
        auto *open = section->findChild<QPushButton *>(QStringLiteral("mac-tasks.open-tool"));
        ASSERT_NE(open, nullptr);
        open->click();
    }
    // Comparing the whole lists checks the order as well, and that each click posted exactly one
    // request.
    EXPECT_EQ(opened, tools);
}

// No file is processed here. The run is only declared with `beginRun()` and `endRun()`, which is
// enough to move the card through queued, running and empty.
TEST_F(TaskCenter, ActionsFollowTheBatchState)
{
    AppTaskModels::install();
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    BatchTaskModel &video = tasks.video();
    video.clear();
    QStringList files;
    // Empty files are enough, since nothing reads them.
    for (const char *name : {"a.mp4", "b.mov"}) {
        files << m_folder.filePath(QLatin1String(name));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    video.enqueue(files);
    MacTaskCenterView view(tasks);
    // The card is looked up each time because a change of state may replace it, and a stored
    // pointer would then dangle.
    auto section
        = [&] { return view.findChild<ToolSurfaceCard *>(QStringLiteral("mac-tasks.section.video-slimming")); };

    // Queued, not running: retry (items lack outputs) and clear.
    EXPECT_EQ(
        buttonNames(section()), (QStringList {QStringLiteral("mac-tasks.clear"), QStringLiteral("mac-tasks.retry")}));
    EXPECT_EQ(section()->findChildren<QProgressBar *>().size(), 2);

    int cancelled = 0;
    // The function passed in is what the cancel button calls. It only counts, so the model still
    // counts as running after the click, until `endRun()`.
    video.beginRun([&] { ++cancelled; });
    EXPECT_EQ(buttonNames(section()), QStringList {QStringLiteral("mac-tasks.cancel")});
    section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.cancel"))->click();
    EXPECT_EQ(cancelled, 1);
    video.endRun();

    section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.clear"))->click();
    EXPECT_TRUE(video.queue().isEmpty());
    EXPECT_NE(section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.open-tool")), nullptr);
}

// The first run finishes one photo and fails the other. The retry from the card must then use the
// recipe of the first run and leave the finished photo alone.
TEST_F(TaskCenter, PortraitCardShowsTheRunAndRetriesWithItsRecipe)
{
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    MacPortraitTaskModel &portrait = tasks.portrait();
    portrait.clear();
    QStringList files;
    for (const char *name : {"ready.jpg", "fail.jpg"}) {
        files << m_folder.filePath(QLatin1String(name));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Atomic because the process function, which may run on another thread, shares them with the
    // test.
    std::atomic_int calls {0};
    std::atomic_bool failing {true};
    portrait.setBuiltInProcess([&](const QString &path, const MacPortraitTaskModel::Recipe &recipe,
                                   const CancellationToken &, const MacPortraitTaskModel::Progress &) {
        ++calls;
        // Checked on every call, the retry included. The card passes no recipe when it is clicked,
        // so the model has to have kept the one from `startRun()`.
        EXPECT_EQ(recipe.value(QStringLiteral("name")).toString(), QStringLiteral("Soft"));
        if (failing && path.endsWith(QLatin1String("fail.jpg")))
            throw ProcessingError::invalidOperation(QStringLiteral("No face"));
        return path + QStringLiteral(".out");
    });
    portrait.setModelContext(m_history.get());
    portrait.enqueue(std::make_shared<DesktopImageImportSession>(QString(), files, 0, 0, false, 0), true);
    portrait.startRun(MacPortraitTaskModel::Recipe {{QStringLiteral("name"), QStringLiteral("Soft")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portrait.isRunning(); }, 20000));

    MacTaskCenterView view(tasks);
    auto section
        = [&] { return view.findChild<ToolSurfaceCard *>(QStringLiteral("mac-tasks.section.portrait-retouch")); };
    // A single button stands for the whole card, not one for each failed photo.
    EXPECT_EQ(buttonNames(section()).filter(QStringLiteral("mac-tasks.retry")).size(), 1);
    QStringList texts;
    for (auto *label : section()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No face")));
    EXPECT_TRUE(texts.contains(*portrait.summaryText()));

    // From here on the photo that failed succeeds, so a second failure could only come from the
    // retry itself.
    failing = false;
    section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.retry"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portrait.isRunning(); }, 20000));
    // Two calls in the first run and one in the retry make three; running both photos again would
    // make four.
    EXPECT_EQ(calls, 3) << "the retry runs only the unfinished photo";
    EXPECT_EQ(portrait.outputs().size(), 2);
    EXPECT_EQ(buttonNames(section()).filter(QStringLiteral("mac-tasks.retry")).size(), 0);
    // The function holds references to this test's local variables and the model outlives them, so
    // it is removed before they go.
    portrait.setBuiltInProcess({});
    portrait.setModelContext(nullptr);
    portrait.clear();
}

// Outputs the history refuses stand in the card with the notice beside them, not its error.
TEST_F(TaskCenter, ARefusedRecordIsSaidBesideTheCardsOutputs)
{
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    MacPortraitTaskModel &portrait = tasks.portrait();
    portrait.clear();
    const QString photo = taskCenterPicture(m_folder, QStringLiteral("a.jpg"));
    portrait.setBuiltInProcess([](const QString &path, const MacPortraitTaskModel::Recipe &, const CancellationToken &,
                                   const MacPortraitTaskModel::Progress &) { return path + QStringLiteral(".out"); });
    // Takes the place of writing to the history and fails each time, while the processing before
    // it succeeds.
    portrait.setRecordHistoryOverride([](const QStringList &, ProcessingHistoryStore &) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    });
    portrait.setModelContext(m_history.get());
    portrait.enqueue(std::make_shared<DesktopImageImportSession>(QString(), QStringList {photo}, 0, 0, false, 0), true);
    portrait.startRun(MacPortraitTaskModel::Recipe {{QStringLiteral("name"), QStringLiteral("Soft")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portrait.isRunning(); }, 20000));
    // A record that fails does not take the output back.
    EXPECT_EQ(portrait.outputs().size(), 1);

    MacTaskCenterView view(tasks);
    ToolSurfaceCard *section = taskCenterSection(view, "portrait-retouch");
    ASSERT_NE(section, nullptr);
    auto *notice = section->findChild<ResultNotice *>(QStringLiteral("result-card-notice"));
    ASSERT_NE(notice, nullptr);
    // The view is never shown, so `isVisible()` would be false for everything in it.
    // `isVisibleTo()` tells whether the notice would appear once the card does.
    EXPECT_TRUE(notice->isVisibleTo(section));
    EXPECT_EQ(notice->textLabel()->text(), AppLocalization::string(QStringLiteral("history.record-failed")));
    EXPECT_FALSE(section->findChild<InlineErrorCard *>(QStringLiteral("mac-tasks.error"))->isVisibleTo(section));
    portrait.setBuiltInProcess({});
    portrait.setRecordHistoryOverride({});
    portrait.setModelContext(nullptr);
    portrait.clear();
}

// A portrait run that cannot start says why in the card's inline error, as the screen does.
TEST_F(TaskCenter, ThePortraitCardShowsTheRunsErrorInTheInlineErrorCard)
{
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    MacPortraitTaskModel &portrait = tasks.portrait();
    portrait.clear();
    // Without a history the run has to stop before it processes anything, which sets the error
    // checked below.
    portrait.setModelContext(nullptr);
    const QString photo = taskCenterPicture(m_folder, QStringLiteral("a.jpg"));
    portrait.enqueue(std::make_shared<DesktopImageImportSession>(QString(), QStringList {photo}, 0, 0, false, 0), true);
    portrait.startRun(MacPortraitTaskModel::Recipe {}); // no history yet
    // No events are run in between: the error is already there when `startRun()` returns.
    ASSERT_TRUE(portrait.error());

    MacTaskCenterView view(tasks);
    ToolSurfaceCard *section = taskCenterSection(view, "portrait-retouch");
    ASSERT_NE(section, nullptr);
    auto *card = section->findChild<InlineErrorCard *>(QStringLiteral("mac-tasks.error"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisibleTo(section));
    // The card has to hold the model's own error, and show the same text to the eye and to a
    // screen reader.
    EXPECT_EQ(card->error(), portrait.error());
    const QString text = AppLocalization::string(QStringLiteral("mac-portrait.history-not-ready"));
    EXPECT_EQ(card->textLabel()->text(), text);
    EXPECT_EQ(card->accessibleName(), text);
    portrait.clear();
}

// Each lane's tool opened in the window, a file queued as its picker hands it over, and the tool
// left for the task center as the sidebar does: the row is still there, no empty card sits
// beside it, and the task center runs it to its end and records its output.
TEST_F(TaskCenter, ARowQueuedOnALeftScreenRunsFromTheTaskCenter)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    OrvantaApp app(*qApp, *m_history);
    app.show();
    auto *root = app.window()->findChild<MacDesktopRootView *>();
    ASSERT_NE(root, nullptr);
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    // Rows left by another test would upset the counts of one and the check for empty cards, so
    // every lane starts empty.
    for (BatchTaskModel *model : tasks.models())
        model->clear();
    // Builds a step that queues one file through the file dialog. The answer has to be queued
    // before the click, since the click opens the dialog that takes it. The file is captured by
    // value and so stays valid after this call returns.
    const auto pick = [](const QString &file, const char *dropName) {
        return [file, dropName](QWidget *screen) {
            FileDialogs::queueFilesAnswer({file});
            auto *drop = screen->findChild<QAbstractButton *>(QLatin1String(dropName));
            ASSERT_NE(drop, nullptr);
            drop->click();
        };
    };
    // A real face, so the portrait lane's own processing has someone to retouch.
    const QString photo = m_folder.filePath(QStringLiteral("astronaut.jpg"));
    ASSERT_TRUE(QFile::copy(
        QDir(qEnvironmentVariable("ORVANTA_SOURCE_DIR")).filePath(QStringLiteral("tests/data/portrait/astronaut.jpg")),
        photo));
    // A lane with an empty `queue` takes its file through the picker. The portrait lane passes its
    // photo straight to the import card instead.
    const struct
    {
        const char *toolID;
        BatchTaskModel *model;
        QString input;
        std::function<void(QWidget *screen)> queue;
    } lanes[] = {
        {"video-slimming", &tasks.video(), TestClips::clip(m_folder.path(), QStringLiteral("clip.mp4")), {}},
        {"scan-correct", &tasks.correction(), taskCenterPicture(m_folder, QStringLiteral("page.jpg")), {}},
        {"portrait-retouch", &tasks.portrait(), photo,
            [photo](QWidget *screen) {
                auto *card = screen->findChild<MacImageImportCard *>(QStringLiteral("portrait-studio-import"));
                ASSERT_NE(card, nullptr);
                card->importPaths({photo});
            }},
    };
    for (const auto &lane : lanes) {
        SCOPED_TRACE(lane.toolID);
        const QString toolID = QLatin1String(lane.toolID);
        BatchTaskModel &model = *lane.model;
        root->openTool(toolID);
        // A guarded pointer, so that the wait below can see when the screen has been destroyed.
        QPointer<QWidget> screen = root->detail()->findChild<QWidget *>(QStringLiteral("tool-screen"));
        ASSERT_NE(screen, nullptr);
        if (lane.queue)
            lane.queue(screen);
        else
            pick(lane.input, toolID == QLatin1String("video-slimming") ? "mac-videoslim.drop" : "mac-scancorrect.drop")(
                screen);
        // The import may finish after the click returns, so the row is waited for.
        ASSERT_TRUE(waitForEvent([&] { return model.queue().size() == 1; }));

        // The task center hands every lane its history as it shows, whatever the screen left.
        model.setModelContext(nullptr);
        root->selectDestination(MacSidebarDestination::Kind::tasks);
        // The row only proves that it outlived the screen if the screen is really gone, so its end
        // is awaited before the queue is looked at.
        ASSERT_TRUE(waitForEvent([&] { return screen.isNull(); })) << "leaving the tool closes its screen";
        QCoreApplication::processEvents();
        auto *center = root->detail()->findChild<MacTaskCenterView *>();
        ASSERT_NE(center, nullptr);
        ASSERT_EQ(model.queue().size(), 1) << "the queued row outlives its screen";
        ToolSurfaceCard *card = taskCenterSection(*center, lane.toolID);
        ASSERT_NE(card, nullptr);
        QStringList texts;
        for (auto *label : card->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QFileInfo(model.queue().first().path).fileName()));
        // While one lane has a row, the empty lanes must have no card at all. In the first pass,
        // for example, video has a card and the other two return null.
        for (const auto &other : lanes) {
            if (other.model->queue().isEmpty()) {
                EXPECT_EQ(taskCenterSection(*center, other.toolID), nullptr) << "an empty card beside a queued one";
            }
        }

        // The button named for a retry also runs a row that has never been run.
        auto *run = card->findChild<QPushButton *>(QStringLiteral("mac-tasks.retry"));
        ASSERT_NE(run, nullptr) << "a queued row can be run from here";
        run->click();
        // `isRunning()` is false before a run as well as after it, so this wait alone proves
        // little; the output checked next shows that the run took place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isRunning(); }, 120000));
        ASSERT_EQ(model.queue().size(), 1);
        const std::optional<QString> output = model.queue().first().output;
        ASSERT_TRUE(output.has_value()) << model.queue().first().status.toStdString();
        EXPECT_TRUE(QFileInfo::exists(*output));
        const QList<ProcessedItem> recorded = m_history->items();
        // Searches the whole history, as it also holds what the earlier lanes recorded, and
        // matches both the file and the tool.
        EXPECT_TRUE(std::any_of(recorded.cbegin(), recorded.cend(), [&](const ProcessedItem &item) {
            return item.filePath == *output && item.toolID == toolID;
        })) << "the run recorded its output";
        // Leaves the lane empty for the next pass, whose check expects no card for it.
        model.clear();
    }
    auto *center = root->detail()->findChild<MacTaskCenterView *>();
    ASSERT_NE(center, nullptr);
    // With no rows anywhere the rule turns round: empty lanes get their cards back.
    EXPECT_NE(taskCenterSection(*center, "video-slimming"), nullptr) << "all empty: every tool is offered again";
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

// The items a run took run to their end after their screen is left, and what was queued during
// the run stays queued for the next one; a screen built again before the old one goes keeps the queue.
TEST_F(TaskCenter, ARunUnderWayOutlivesItsScreen)
{
    AppTaskModels::install();
    MacCorrectionTaskModel &correction = MacTaskCoordinator::shared().correction();
    correction.clear();
    correction.setModelContext(m_history.get());
    const QString output = m_folder.filePath(QStringLiteral("out"));
    correction.selectOutputDirectory(output);
    // Two screens share one model for a moment, as when a screen is built again. Destroying the
    // older one must not clear the queue while the newer one still shows it.
    auto screen = std::make_unique<MacDocumentScanCorrectionView>(correction, m_history.get());
    const QString first = taskCenterPicture(m_folder, QStringLiteral("first.jpg"));
    correction.enqueue({first});
    auto rebuilt = std::make_unique<MacDocumentScanCorrectionView>(correction, m_history.get());
    screen.reset();
    QCoreApplication::processEvents();
    ASSERT_EQ(correction.queue().size(), 1) << "the screen built again still shows the queue";

    // Starts with no permits, so the processing below stops at `acquire()` and the run stays under
    // way for as long as the test needs.
    QSemaphore gate;
    correction.setProcessOverride([&](const QString &input, const MacDocumentScanBatchEngine::ProgressSink &) {
        gate.acquire();
        // The file is really written, so the row has an output that exists.
        return MacDocumentScanBatchEngine::ProcessOutcome {
            MacDocumentScanBatchEngine::writeOutput("png", input, output, CancellationToken()), true};
    });
    correction.startRun();
    ASSERT_TRUE(correction.isRunning());
    // Queued after `startRun()`, so it is not among the items the run took.
    correction.enqueue({taskCenterPicture(m_folder, QStringLiteral("later.jpg"))});
    // The last screen goes while the processing is held at the gate. Neither the item in work nor
    // the one waiting may be dropped with it.
    rebuilt.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(correction.queue().size(), 2) << "nothing goes while the run is under way";
    // One permit is enough for the one item the run took. Had it taken later.jpg as well, a second
    // `acquire()` would block and the wait below would not be met.
    gate.release();
    ASSERT_TRUE(waitForEvent([&] { return !correction.isRunning(); }));
    ASSERT_EQ(correction.queue().size(), 2) << "what was queued during the run stays for the next one";
    EXPECT_EQ(correction.queue().first().path, first);
    EXPECT_TRUE(correction.queue().first().output.has_value());
    // No output and the queued status together show that the second item was left untouched, not
    // tried and failed.
    EXPECT_FALSE(correction.queue().last().output.has_value());
    EXPECT_EQ(correction.queue().last().status, AppLocalization::string(QStringLiteral("mac-batch.status.queued")));
    // The override refers to the local gate and output path, so it has to be gone before they are.
    // The output directory and the history are taken back for the same reason: the model stays for
    // later tests.
    correction.setProcessOverride({});
    correction.selectOutputDirectory(std::nullopt);
    correction.setModelContext(nullptr);
    correction.clear();
}
