#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// The running test started again, alone, in a child process of this test program: the child
// goes through the test up to where it finds `variable` set and does its part there.
namespace TestRerun {

struct Ended
{
    bool normalExit = false;
    int exitCode = -1;
    QByteArray output;
};

// "Suite.Test" of the running test; empty outside one.
inline QString currentTestName()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name()) : QString();
}

// Runs the running test in a child with `variable` set to `value` (and MALLOC_ARENA_MAX=1 where
// `oneArena`), `inChild` called in the child before the program starts, and waits for it without
// a bound: a limit set by `inChild` ends a child that spins. The child writes no test report;
// `adjust` changes the rest of its environment.
inline Ended run(const char *variable, const QString &value, const std::function<void()> &inChild = {},
    bool oneArena = false, const std::function<void(QProcessEnvironment &)> &adjust = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    // Each thread's own malloc arena would reserve 64 MB of a capped address space.
    if (oneArena)
        environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
    if (adjust)
        adjust(environment);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (inChild)
        child.setChildProcessModifier(inChild);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + currentTestName()});
    Ended ended;
    if (!child.waitForStarted() || !child.waitForFinished(-1))
        return ended;
    ended.normalExit = child.exitStatus() == QProcess::NormalExit;
    ended.exitCode = child.exitCode();
    ended.output = child.readAll();
    return ended;
}

} // namespace TestRerun
