// The junk cleaner's screen state without widgets, over a home made by the test.
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "JunkTestHome.h"
#include "features/organization/junkcleaner/JunkCleanerState.h"

// Runs one scan and one clean through JunkCleanerState alone, with no view or confirmation. Both
// finish asynchronously, so the test spins the event loop until the state reports them done.
TEST(JunkCleanerState, ScansSelectsExpandsAndCleansWithoutAScreen)
{
    JunkTestHome home;
    home.write(QStringLiteral(".cache/com.example.viewer/a"), 5000);
    home.write(QStringLiteral("Downloads/Setup.dmg"), 20000);
    JunkCleanerState state(home.environment());
    QSignalSpy changes(&state, &JunkCleanerState::changed);
    state.startScan();
    EXPECT_TRUE(state.isScanning());
    // Waiting runs the event loop, which a bare sleep would not do.
    ASSERT_TRUE(QTest::qWaitFor([&state] { return !state.isScanning(); }, 30000));
    ASSERT_TRUE(state.scanResult());
    // A lower bound, so extra notifications do not break the test.
    EXPECT_GE(changes.size(), 2);
    EXPECT_EQ(state.selectedItemIDs(), QSet<QString> {home.path(QStringLiteral(".cache/com.example.viewer"))})
        << "only the safe cache is preselected";

    state.toggleExpandAll();
    EXPECT_TRUE(state.allExpanded());
    state.toggleExpandAll();
    EXPECT_TRUE(state.expandedGroupIDs().isEmpty());

    state.executeCleaning();
    // The message alone is not enough: a rescan may still be running, and the selection is checked
    // after it.
    ASSERT_TRUE(QTest::qWaitFor([&state] { return state.feedbackMessage() && !state.isScanning(); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".cache/com.example.viewer/a"))));
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("Downloads/Setup.dmg"))));
    EXPECT_TRUE(state.selectedItemIDs().isEmpty());
}
