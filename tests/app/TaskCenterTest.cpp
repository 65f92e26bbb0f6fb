#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

#include "app/AppTaskModels.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/settings/NotificationCenter.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/mactasks/MacTaskCenterView.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace {

QStringList buttonNames(QWidget *section)
{
    QStringList names;
    for (auto *button : section->findChildren<QPushButton *>())
        names << button->objectName();
    names.sort();
    return names;
}

} // namespace

TEST(TaskCenter, EmptyQueuesOfferTheirTools)
{
    AppTaskModels::install();
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    tasks.video().clear();
    MacTaskCenterView view(tasks);
    QStringList opened;
    QObject context;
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
    EXPECT_EQ(opened, tools);
}

TEST(TaskCenter, ActionsFollowTheBatchState)
{
    AppTaskModels::install();
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    BatchTaskModel &video = tasks.video();
    video.clear();
    QTemporaryDir folder;
    QStringList files;
    for (const char *name : {"a.mp4", "b.mov"}) {
        files << folder.filePath(QLatin1String(name));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    video.enqueue(files);
    MacTaskCenterView view(tasks);
    auto section
        = [&] { return view.findChild<ToolSurfaceCard *>(QStringLiteral("mac-tasks.section.video-slimming")); };

    // Queued, not running: retry (items lack outputs) and clear.
    EXPECT_EQ(
        buttonNames(section()), (QStringList {QStringLiteral("mac-tasks.clear"), QStringLiteral("mac-tasks.retry")}));
    EXPECT_EQ(section()->findChildren<QProgressBar *>().size(), 2);

    int cancelled = 0;
    video.beginRun([&] { ++cancelled; });
    EXPECT_EQ(buttonNames(section()), QStringList {QStringLiteral("mac-tasks.cancel")});
    section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.cancel"))->click();
    EXPECT_EQ(cancelled, 1);
    video.endRun();

    section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.clear"))->click();
    EXPECT_TRUE(video.queue().isEmpty());
    EXPECT_NE(section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.open-tool")), nullptr);
}

TEST(TaskCenter, PortraitCardShowsTheRunAndRetriesWithItsRecipe)
{
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    MacPortraitTaskModel &portrait = tasks.portrait();
    portrait.clear();
    QTemporaryDir folder;
    ProcessingHistoryStore history(folder.filePath(QStringLiteral("history.sqlite")));
    QStringList files;
    for (const char *name : {"ready.jpg", "fail.jpg"}) {
        files << folder.filePath(QLatin1String(name));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::atomic_int calls {0};
    std::atomic_bool failing {true};
    portrait.setBuiltInProcess([&](const QString &path, const MacPortraitTaskModel::Recipe &recipe,
                                   const CancellationToken &, const MacPortraitTaskModel::Progress &) {
        ++calls;
        EXPECT_EQ(recipe.value(QStringLiteral("name")).toString(), QStringLiteral("Soft"));
        if (failing && path.endsWith(QLatin1String("fail.jpg")))
            throw ProcessingError::invalidOperation(QStringLiteral("No face"));
        return path + QStringLiteral(".out");
    });
    portrait.setModelContext(&history);
    portrait.enqueue(std::make_shared<DesktopImageImportSession>(QString(), files, 0, 0, false, 0), true);
    portrait.startRun(MacPortraitTaskModel::Recipe {{QStringLiteral("name"), QStringLiteral("Soft")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portrait.isRunning(); }, 20000));

    MacTaskCenterView view(tasks);
    auto section
        = [&] { return view.findChild<ToolSurfaceCard *>(QStringLiteral("mac-tasks.section.portrait-retouch")); };
    EXPECT_EQ(buttonNames(section()).filter(QStringLiteral("mac-tasks.retry")).size(), 1);
    QStringList texts;
    for (auto *label : section()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No face")));
    EXPECT_TRUE(texts.contains(*portrait.summaryText()));

    failing = false;
    section()->findChild<QPushButton *>(QStringLiteral("mac-tasks.retry"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portrait.isRunning(); }, 20000));
    EXPECT_EQ(calls, 3) << "the retry runs only the unfinished photo";
    EXPECT_EQ(portrait.outputs().size(), 2);
    EXPECT_EQ(buttonNames(section()).filter(QStringLiteral("mac-tasks.retry")).size(), 0);
    portrait.setBuiltInProcess({});
    portrait.setModelContext(nullptr);
    portrait.clear();
}
