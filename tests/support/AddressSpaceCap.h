#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <functional>

#include "support/TestRerun.h"

// Runs `work` in a process whose address space may grow by at most `budgetBytes` over what it
// has mapped when `work` starts; true when `work` returned true there. A run out of memory (an
// allocation refused, an exception) answers false, so a bound on memory is asserted on the
// kernel's own accounting, never on time.
//
// The process is this test program started again for the running test alone (a forked copy would
// inherit thread pools whose threads it lacks): that run goes through the test up to the same
// call, which then works under the cap and ends the process with its answer. Everything the test
// does before the call, loading modules and fonts included, happens before the cap there too.
inline bool runsWithinAddressSpace(qint64 budgetBytes, const std::function<bool()> &work)
{
    static constexpr char variable[] = "ORVANTA_ADDRESS_SPACE_RUN";
    const QString name = TestRerun::currentTestName();
    // The calls of the running test, counted from its start.
    static QString counted;
    static int calls = 0;
    if (counted != name) {
        counted = name;
        calls = 0;
    }
    const QString call = name + u'#' + QString::number(calls++);

    if (qEnvironmentVariableIsSet(variable)) {
        if (qEnvironmentVariable(variable) != call)
            return true;
        int code = 3;
        try {
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (statm.open(QIODevice::ReadOnly)) {
                const qint64 mapped = statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
                const rlimit cap {rlim_t(mapped + budgetBytes), rlim_t(mapped + budgetBytes)};
                if (mapped > 0 && ::setrlimit(RLIMIT_AS, &cap) == 0)
                    code = work() ? 0 : 1;
            }
        } catch (...) {
            code = 2;
        }
        std::fflush(stdout);
        ::_exit(code);
    }

    const TestRerun::Ended ended = TestRerun::run(variable, call, {}, true);
    const bool ok = ended.normalExit && ended.exitCode == 0;
    if (!ok)
        std::fprintf(stderr, "%s run under the cap ended with %d:\n%s\n", qPrintable(call), ended.exitCode,
            ended.output.constData());
    return ok;
}
