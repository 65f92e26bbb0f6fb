#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "support/TestRerun.h"

#ifdef ORVANTA_SANITIZED
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
size_t __sanitizer_get_heap_size();
size_t __sanitizer_get_allocated_size(const volatile void *block);
int __sanitizer_install_malloc_and_free_hooks(
    void (*onAllocation)(const volatile void *, size_t), void (*onRelease)(const volatile void *));
}
#endif

// Runs the current test again in a child process of this test program, with its memory and
// processor time capped: bounds that the child's own accounting enforces, whatever the machine's
// speed. The test's body runs its work only in the child:
//
//     if (!LimitedRerun::inChild()) {
//         LimitedRerun::expectPassing(1 << 30, 60);
//         return;
//     }
//
// The memory cap is on the address space. Under the sanitizers, which reserve terabytes of it for
// their shadow before `main`, it is on the resident memory instead, less what the sanitizer holds
// itself: its shadow and tables when the body starts, and the freed blocks it keeps. It is checked
// as the heap hands out and takes back memory and when the test ends.
namespace LimitedRerun {

inline constexpr char childVariable[] = "ORVANTA_LIMITED_RERUN";

#ifdef ORVANTA_SANITIZED
namespace Sanitized {

// A number field of a /proc/self file, read without allocating (the heap's hook calls it).
inline size_t procField(const char *file, const char *label, int field)
{
    char text[4096];
    const int descriptor = ::open(file, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    const ssize_t length = ::read(descriptor, text, sizeof text - 1);
    ::close(descriptor);
    if (length <= 0)
        return 0;
    text[length] = 0;
    const char *at = label ? std::strstr(text, label) : text;
    if (!at)
        return 0;
    at += label ? std::strlen(label) : 0;
    for (int skipped = 0; skipped < field; ++skipped)
        at = std::strchr(at + std::strspn(at, " \t"), ' ');
    return at ? size_t(std::strtoull(at, nullptr, 10)) : 0;
}

// The resident memory now (pages of /proc/self/statm).
inline size_t residentBytes()
{
    return procField("/proc/self/statm", nullptr, 1) * size_t(::sysconf(_SC_PAGESIZE));
}

// What the sanitizer holds of the heap besides the program's blocks in use: the blocks it keeps
// freed (its quarantine and free lists), with their poisoned shadow, an eighth of them.
inline size_t unusedHeapBytes()
{
    const size_t mapped = __sanitizer_get_heap_size();
    const size_t inUse = __sanitizer_get_current_allocated_bytes();
    return mapped > inUse ? (mapped - inUse) + (mapped - inUse) / 8 : 0;
}

inline std::atomic<size_t> limit {0};
inline std::atomic<size_t> countedSinceCheck {0};

// The resident memory that counts against the bound: all of it but the sanitizer's unused heap.
inline size_t programBytes(size_t resident)
{
    const size_t unused = unusedHeapBytes();
    return resident > unused ? resident - unused : 0;
}

inline void check()
{
    const size_t resident = residentBytes();
    const size_t program = programBytes(resident);
    if (program <= limit.load())
        return;
    ::dprintf(STDERR_FILENO,
        "LimitedRerun: memory bound exhausted: %zu MB resident, %zu MB of it the program's, past %zu MB\n",
        resident >> 20, program >> 20, limit.load() >> 20);
    ::_exit(1);
}

// Each 16 MB the heap hands out or takes back: the resident memory, which takes in the blocks
// handed out before, and, before a block goes back, that block too.
inline void count(size_t bytes)
{
    constexpr size_t step = size_t(16) << 20;
    if (countedSinceCheck.fetch_add(bytes) + bytes >= step) {
        countedSinceCheck = 0;
        check();
    }
}
inline void onAllocation(const volatile void *, size_t bytes)
{
    count(bytes);
}
inline void onRelease(const volatile void *block)
{
    count(__sanitizer_get_allocated_size(block));
}

// What is still held when the test ends, before the child reports it passed.
class EndCheck final : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override { check(); }
};

// From the start of the test's body: the bound `bytes` on top of the sanitizer's own resident
// memory then, its shadow, tables and threads: the anonymous memory that is not the heap. The
// program's heap and mapped code count against the bound, as in a capped address space.
inline void bind(size_t bytes)
{
    const size_t anonymous = procField("/proc/self/status", "RssAnon:", 0) << 10;
    const size_t heap = __sanitizer_get_heap_size();
    limit = bytes + (anonymous > heap ? anonymous - heap : 0);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndCheck);
    __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
}

} // namespace Sanitized
#endif

// Whether this process is the child; in a sanitized child, its first call starts the bound.
inline bool inChild()
{
    if (!qEnvironmentVariableIsSet(childVariable))
        return false;
#ifdef ORVANTA_SANITIZED
    static const bool bound = [] {
        Sanitized::bind(size_t(qEnvironmentVariable(childVariable).toULongLong()));
        return true;
    }();
    (void)bound;
#endif
    return true;
}

// Runs the current test in a child whose memory is at most `addressSpaceBytes` and whose
// processor time at most `processorSeconds` (it is killed past them). Under the sanitizers a
// single block of more than a quarter of the bound is refused (malloc answers null), as a capped
// address space, most of it taken by the program's own mappings, would refuse it: third-party
// code that copes with a refused block copes with it here too.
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
        environment.insert(name,
            options + (options.isEmpty() ? QString() : QStringLiteral(":"))
                + QStringLiteral("allocator_may_return_null=1:max_allocation_size_mb=%1")
                      .arg((addressSpaceBytes >> 20) / 4));
    };
    return TestRerun::run(childVariable, QString::number(addressSpaceBytes), limits, false,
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
