#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <functional>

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
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name
        = test ? QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name()) : QString();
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

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), call);
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    // Each thread's own malloc arena would reserve 64 MB of the budget before using any of it.
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    if (!child.waitForFinished(-1))
        return false;
    const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "%s run under the cap ended with %d:\n%s\n", qPrintable(call), child.exitCode(),
            child.readAll().constData());
    return ok;
}
