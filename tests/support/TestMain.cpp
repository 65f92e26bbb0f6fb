/*
 * Sets up the test folders and settings once, then runs the GoogleTest tests under a
 * QCoreApplication.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("orvanta"));
    QCoreApplication app(argc, argv);
    TestEnvironment::setUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
