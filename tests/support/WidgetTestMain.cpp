#include <QApplication>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::loadBuildVariables();
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication app(argc, argv);
    TestEnvironment::limitThreads();
    TestEnvironment::setUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
