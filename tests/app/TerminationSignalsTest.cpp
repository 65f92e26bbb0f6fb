// SIGTERM and SIGINT reach the event loop as `received`, and the handler never blocks the
// interrupted code or changes its errno.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "app/TerminationSignals.h"
#include "support/TestEnvironment.h"

TEST(TerminationSignals, ArriveThroughTheEventLoop)
{
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_TRUE(received.isEmpty()) << "nothing is delivered inside the handler";
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(received[0][0].toInt(), SIGTERM);
    EXPECT_EQ(received[1][0].toInt(), SIGINT);
}

TEST(TerminationSignals, AFloodNeitherBlocksNorChangesErrno)
{
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    // Far more than the socket holds: a blocking write would hang here.
    for (int i = 0; i < 20000; ++i) {
        errno = 0;
        std::raise(SIGTERM);
        ASSERT_EQ(errno, 0) << "after signal " << i;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, TestEnvironment::eventWaitMs));
}
