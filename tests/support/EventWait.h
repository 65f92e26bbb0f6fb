#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

// Runs the event loop until `condition` holds, within the bound of an event wait.
inline bool waitForEvent(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, TestEnvironment::eventWaitMs);
}

// Runs the events until `condition` holds, for up to five seconds, and fails the test if it never does.
inline void assertEventually(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(condition());
}
