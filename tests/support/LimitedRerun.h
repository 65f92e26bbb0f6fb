#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <string>

#include "support/TestRerun.h"

// Runs the current test again in a child process of this test program, with its memory and
// processor time capped: bounds that the child's own accounting enforces, whatever the machine's
// speed. The test's body runs its work only in the child:
//
//     if (!LimitedRerun::inChild()) {
//         LimitedRerun::expectPassing(1 << 30, 60);
//         return;
//     }
//
// The memory cap is on the address space; under the sanitizers, which reserve terabytes of it for
// their shadow before `main`, it is AddressSanitizer's own bound on the resident memory instead.
namespace LimitedRerun {

inline constexpr char childVariable[] = "ORVANTA_LIMITED_RERUN";

// Whether this process is the child.
inline bool inChild()
{
    return qEnvironmentVariableIsSet(childVariable);
}

// AddressSanitizer's options for a child bounded to `bytes`: the resident memory, with room
// besides for the shadow of that memory (an eighth) and for the sanitizer's quarantine of freed
// blocks and its own tables; and, as a capped address space would, most of it taken by the
// program's own mappings, a single block of more than a quarter of it refused (malloc answers
// null), which third-party code that copes with a refused block copes with here too.
inline QString sanitizerBounds(rlim_t bytes)
{
    const rlim_t megabytes = bytes >> 20;
    return QStringLiteral("allocator_may_return_null=1:max_allocation_size_mb=%1:hard_rss_limit_mb=%2")
        .arg(megabytes / 4)
        .arg(megabytes + megabytes / 8 + 768);
}

// Runs the current test in a child whose memory is at most `addressSpaceBytes` and whose
// processor time at most `processorSeconds` (it is killed past them).
inline TestRerun::Ended run(rlim_t addressSpaceBytes, rlim_t processorSeconds)
{
#ifdef ORVANTA_SANITIZED
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    const auto limits = [addressSpaceBytes, processorSeconds] {
        if (!sanitized) {
            const rlimit addressSpace {addressSpaceBytes, addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &addressSpace);
        }
        // SIGXCPU at the limit, SIGKILL a second later.
        const rlimit processor {processorSeconds, processorSeconds + 1};
        ::setrlimit(RLIMIT_CPU, &processor);
    };
    const auto sanitizerLimit = [addressSpaceBytes](QProcessEnvironment &environment) {
        const QString name = QStringLiteral("ASAN_OPTIONS");
        const QString options = environment.value(name);
        environment.insert(
            name, options + (options.isEmpty() ? QString() : QStringLiteral(":")) + sanitizerBounds(addressSpaceBytes));
    };
    return TestRerun::run(childVariable, QStringLiteral("1"), limits, false,
        sanitized ? std::function<void(QProcessEnvironment &)>(sanitizerLimit)
                  : std::function<void(QProcessEnvironment &)>());
}

// Runs the current test in such a child and expects it to pass.
inline void expectPassing(rlim_t addressSpaceBytes, rlim_t processorSeconds)
{
    const TestRerun::Ended ended = run(addressSpaceBytes, processorSeconds);
    const std::string output = QString::fromLocal8Bit(ended.output).toStdString();
    EXPECT_TRUE(ended.normalExit) << output;
    EXPECT_EQ(ended.exitCode, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace LimitedRerun
