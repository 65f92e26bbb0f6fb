#include "platform/shell/ProcessRunner.h"

#include <QProcess>

#include <cmath>
#include <limits>

#include <signal.h>
#include <unistd.h>

namespace ProcessRunner {

ProcessOutcome run(const QString &program, const QStringList &arguments, double timeoutSeconds)
{
    ProcessOutcome outcome;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so a time-out ends whatever the program started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        outcome.failure = process.errorString();
        outcome.exitCode = -1;
        return outcome;
    }
    outcome.started = true;

    // QProcess keeps reading both pipes into its own buffers while it waits,
    // so a program that fills one stream never blocks on the other.
    int waitMs = -1;
    if (timeoutSeconds > 0) {
        const double ms = std::ceil(timeoutSeconds * 1000.0);
        waitMs = ms >= double(std::numeric_limits<int>::max()) ? -1 : int(ms);
    }
    if (!process.waitForFinished(waitMs) && process.state() != QProcess::NotRunning) {
        outcome.timedOut = true;
        if (const qint64 pid = process.processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished(-1);
    }

    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    if (outcome.timedOut) {
        outcome.exitCode = timeoutExitCode;
    } else if (process.exitStatus() == QProcess::CrashExit) {
        outcome.crashed = true;
        outcome.exitCode = 128 + process.exitCode();
    } else {
        outcome.exitCode = process.exitCode();
    }
    return outcome;
}

} // namespace ProcessRunner
