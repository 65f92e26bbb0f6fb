/*
 * Runs a program to its end and folds the outcome into one `Result`; shell scripts take the same
 * route through bash.
 */
#include "core/services/system/MacShellRunner.h"

#include <QStringDecoder>

#include "platform/shell/ProcessRunner.h"

namespace MacShellRunner {

namespace {

QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // One invalid sequence discards the whole text, so callers get either complete text or an
    // empty string.
    return decoder.hasError() ? QString() : text;
}

const QString bash = QStringLiteral("/bin/bash");

} // namespace

Result runBlocking(const QString &program, const QStringList &arguments, double timeout)
{
    const ProcessOutcome outcome = ProcessRunner::run(program, arguments, timeout);
    Result result;
    result.output = decodeUtf8(outcome.standardOutput);
    // A program that did not start has no error output, so the reason for that takes its place.
    result.errorOutput = outcome.started ? decodeUtf8(outcome.standardError) : outcome.failure;
    result.exitCode = outcome.exitCode;
    // The exit code counts only when the program started, kept within its time and did not crash.
    result.succeeded = outcome.started && !outcome.timedOut && !outcome.crashed && outcome.exitCode == 0;
    return result;
}

Result runShellScriptBlocking(const QString &script, double timeout)
{
    return runBlocking(bash, {QStringLiteral("-c"), script}, timeout);
}

QString shellQuote(const QString &text)
{
    QString quoted = text;
    // A single quote cannot stand inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace MacShellRunner
