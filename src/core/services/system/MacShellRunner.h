#pragma once

#include <QString>
#include <QStringList>

// Runs system programs and collects what they print. Every variable part of a
// command goes in as an argument, or through `shellQuote` into a script.
namespace MacShellRunner {

struct Result
{
    QString output;
    QString errorOutput;
    int exitCode = -1;
    bool succeeded = false;

    bool operator==(const Result &) const = default;
};

// Blocking: for code already off the GUI thread.
Result runBlocking(const QString &program, const QStringList &arguments, double timeout);
Result runShellScriptBlocking(const QString &script, double timeout);

QString shellQuote(const QString &text);

} // namespace MacShellRunner
