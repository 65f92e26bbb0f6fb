#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <sys/resource.h>

// Runs the current test again in a child process of this test program, with its address space
// and processor time capped: memory and time bounds that the child's own accounting enforces,
// whatever the machine's speed. The test's body runs its work only in the child:
//
//     if (!LimitedRerun::inChild()) {
//         LimitedRerun::expectPassing(1 << 30, 60);
//         return;
//     }
namespace LimitedRerun {

inline constexpr char childVariable[] = "ORVANTA_LIMITED_RERUN";

// Whether this process is the child.
inline bool inChild()
{
    return qEnvironmentVariableIsSet(childVariable);
}

// Runs the current test in a child whose address space is at most `addressSpaceBytes` and whose
// processor time at most `processorSeconds` (it is killed past them), and expects it to pass.
inline void expectPassing(rlim_t addressSpaceBytes, rlim_t processorSeconds)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter
        = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([addressSpaceBytes, processorSeconds] {
        const rlimit addressSpace {addressSpaceBytes, addressSpaceBytes};
        ::setrlimit(RLIMIT_AS, &addressSpace);
        // SIGXCPU at the limit, SIGKILL a second later.
        const rlimit processor {processorSeconds, processorSeconds + 1};
        ::setrlimit(RLIMIT_CPU, &processor);
    });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForStarted());
    // No bound on the wait: the processor limit ends a child that spins.
    ASSERT_TRUE(child.waitForFinished(-1));
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace LimitedRerun
