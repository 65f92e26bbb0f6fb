#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>

#include "support/TestRerun.h"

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
    const TestRerun::Ended ended
        = TestRerun::run(childVariable, QStringLiteral("1"), [addressSpaceBytes, processorSeconds] {
              const rlimit addressSpace {addressSpaceBytes, addressSpaceBytes};
              ::setrlimit(RLIMIT_AS, &addressSpace);
              // SIGXCPU at the limit, SIGKILL a second later.
              const rlimit processor {processorSeconds, processorSeconds + 1};
              ::setrlimit(RLIMIT_CPU, &processor);
          });
    const std::string output = QString::fromLocal8Bit(ended.output).toStdString();
    EXPECT_TRUE(ended.normalExit) << output;
    EXPECT_EQ(ended.exitCode, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace LimitedRerun
