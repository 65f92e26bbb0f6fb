#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one program by path with an argument vector (no shell), collecting both
// output streams in full. Blocking: call it off the GUI thread.
struct ProcessOutcome
{
    QByteArray standardOutput;
    QByteArray standardError;
    int exitCode = -1;
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    QString failure; // why the program could not be started, empty otherwise
};

namespace ProcessRunner {

// Exit status reported when the time limit ended the program (as timeout(1) does).
inline constexpr int timeoutExitCode = 124;

// `timeoutSeconds` <= 0 waits without limit. Standard input is the null device.
ProcessOutcome run(const QString &program, const QStringList &arguments, double timeoutSeconds);

} // namespace ProcessRunner
