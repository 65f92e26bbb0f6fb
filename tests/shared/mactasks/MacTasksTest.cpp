/*
 * Checks how running batches are counted and cancelled. A batch model moves between running and
 * idle through beginRun and endRun, the coordinator turns the state of its current video batch
 * into a count and a signal, and the activity registry holds cancel actions until their work
 * unregisters. The coordinator is one shared object, so tests that use it install a video batch
 * first, while the registry and correction model tests build their own objects.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/mactasks/MacTaskCoordinator.h"
#include "support/InstalledVideoBatch.h"

TEST(MacTaskCoordinator, IdleWithEmptyQueues)
{
    installedVideoBatch();
    MacTaskCoordinator &coordinator = MacTaskCoordinator::shared();
    EXPECT_EQ(coordinator.activeBatchCount(), 0);
    EXPECT_FALSE(coordinator.hasActiveTasks());
    EXPECT_TRUE(coordinator.video().queue().isEmpty());
    EXPECT_EQ(&coordinator, &MacTaskCoordinator::shared());
}

TEST(MacTaskCoordinator, CountsTheRunsOfTheVideoBatchItIsGiven)
{
    MacTaskCoordinator &coordinator = MacTaskCoordinator::shared();
    MacVideoTaskModel &earlier = installedVideoBatch();
    MacVideoTaskModel given;
    coordinator.setVideo(given);
    EXPECT_EQ(&coordinator.video(), &given);
    // The spy is attached after setVideo, so it records only what the runs below cause.
    QSignalSpy counts(&coordinator, &MacTaskCoordinator::activeBatchCountChanged);

    earlier.beginRun({});
    EXPECT_EQ(coordinator.activeBatchCount(), 0) << "a batch no longer given is not counted";
    given.beginRun({});
    EXPECT_EQ(coordinator.activeBatchCount(), 1);
    EXPECT_TRUE(coordinator.hasActiveTasks());
    given.endRun();
    earlier.endRun();
    // One signal comes from given starting and one from it ending, with the last carrying 0. The
    // earlier batch's start and end add none.
    EXPECT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.last().first().toInt(), 0);
    EXPECT_FALSE(coordinator.hasActiveTasks());
    // The coordinator refers to given itself, a local of this test, so another batch has to be
    // installed before given is destroyed.
    installedVideoBatch();
}

TEST(DesktopActivityRegistry, RegistrationIsRemovedOnEveryExitPath)
{
    DesktopActivityRegistry registry;
    int cancelled = 0;
    try {
        // Declared inside the try block so that unwinding destroys it before the handler is
        // entered. Its destructor is what empties the registry here.
        DesktopActivityRegistry::Registration registration([&] { ++cancelled; }, registry);
        EXPECT_EQ(registry.count(), 1);
        registry.cancelAll();
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error &) { }
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(registry.isEmpty());

    // A cancel action called after its work ended (and unregistered) changes nothing.
    const QUuid id = registry.add([&] { ++cancelled; });
    registry.remove(id);
    // Removing an id that is already gone is harmless, so two cleanup paths may both do it.
    registry.remove(id);
    registry.cancelAll();
    EXPECT_EQ(cancelled, 1);
}

TEST(DesktopActivityRegistry, CancelAllWorksOnASnapshot)
{
    DesktopActivityRegistry registry;
    QList<QUuid> ids;
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        // Each action unregisters every entry, as finished work does.
        ids << registry.add([&] {
            ++calls;
            for (const QUuid &id : ids)
                registry.remove(id);
        });
    }
    registry.cancelAll();
    // The first action already empties the registry. A walk over the live entries could stop after
    // one call, so three calls show that the actions were collected beforehand.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(registry.isEmpty());
}

TEST(BatchTaskModel, ARunIsCancelledOnceAndEndsWhenItsEngineSaysSo)
{
    MacCorrectionTaskModel model;
    QSignalSpy running(&model, &BatchTaskModel::runningChanged);
    int cancels = 0;
    // Cancelling while idle does nothing and is not remembered: the run begun next starts with no
    // cancellation requested.
    model.cancelRun();
    model.beginRun([&] { ++cancels; });
    EXPECT_TRUE(model.isRunning());
    EXPECT_FALSE(model.isCancellationRequested());

    model.cancelRun();
    model.cancelRun();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(model.isCancellationRequested());
    EXPECT_TRUE(model.isRunning()) << "running until the engine has wound down";

    model.endRun();
    EXPECT_FALSE(model.isRunning());
    model.cancelRun();
    EXPECT_EQ(cancels, 1);
    // The two changes are beginRun and endRun; requesting cancellation does not count as a change
    // of the running state.
    EXPECT_EQ(running.count(), 2);
}
