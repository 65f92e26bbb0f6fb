#include <QApplication>

#include <gtest/gtest.h>

#include "platform/threading/BackgroundCall.h"
#include "platform/ui/AccessibleChildBounds.h"
#include "support/TestEnvironment.h"

namespace {

// A suite's tests share a process, so each test starts in folders and settings of its own.
class FreshEnvironmentPerTest final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { TestEnvironment::setUp(); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::loadBuildVariables();
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication app(argc, argv);
    AccessibleChildBounds::install();
    TestEnvironment::limitThreads();
    TestEnvironment::setUp();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironmentPerTest);
    const int status = RUN_ALL_TESTS();
    // Jobs still under way end before Qt closes its database connections with the application.
    BackgroundCall::sharedPool().waitForDone();
    return status;
}
