/*
 * Runs real programs and bash scripts through MacShellRunner, each with a time limit as the last
 * argument, and checks the Result that comes back: exit code, success flag and the text of both
 * streams. The cases cover plain runs, arguments with shell syntax, large output, a missing
 * program, a timeout, undecodable bytes and quoting.
 */
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "core/services/system/MacShellRunner.h"

using MacShellRunner::Result;

TEST(MacShellRunner, ExitStatusAndBothStreams)
{
    const Result exit3 = MacShellRunner::runShellScriptBlocking(QStringLiteral("exit 3"), 10);
    EXPECT_EQ(exit3.exitCode, 3);
    EXPECT_FALSE(exit3.succeeded);
    EXPECT_TRUE(exit3.output.isEmpty());
    EXPECT_TRUE(exit3.errorOutput.isEmpty());

    const Result both
        = MacShellRunner::runShellScriptBlocking(QStringLiteral("echo out; echo err >&2; printf 'é'"), 10);
    EXPECT_TRUE(both.succeeded);
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_EQ(both.output, QStringLiteral("out\né"));
    EXPECT_EQ(both.errorOutput, QStringLiteral("err\n"));
}

TEST(MacShellRunner, ArgumentsArePassedAsIsWithoutAShell)
{
    const QString tricky = QStringLiteral("$(touch /nonexistent) 'quoted' ; rm -rf x");
    // After `-c` and the script, bash takes the next argument as $0. The extra "bash" fills that
    // place, so the tricky text arrives as $1.
    const Result result = MacShellRunner::runBlocking(QStringLiteral("/bin/bash"),
        {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\""), QStringLiteral("bash"), tricky}, 10);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.output, tricky);
}

TEST(MacShellRunner, DrainsMoreThanOneMegabyteOnEachStream)
{
    // Writes 2 MiB to each stream, interleaved, so a runner that reads one stream
    // to its end first would dead-lock on the other's full pipe.
    const QString script = QStringLiteral(
        "for i in $(seq 1 32); do head -c 65536 /dev/zero | tr '\\0' a; head -c 65536 /dev/zero | tr '\\0' b >&2; done");
    const Result result = MacShellRunner::runShellScriptBlocking(script, 60);
    EXPECT_TRUE(result.succeeded);
    // 32 rounds of 65,536 bytes make 2,097,152, which is 2 * 1024 * 1024. Each byte is one ASCII
    // character, so the text size equals the byte count, and the counts below show that the
    // streams were not mixed.
    EXPECT_EQ(result.output.size(), 2 * 1024 * 1024);
    EXPECT_EQ(result.errorOutput.size(), 2 * 1024 * 1024);
    EXPECT_EQ(result.output.count(QLatin1Char('a')), result.output.size());
    EXPECT_EQ(result.errorOutput.count(QLatin1Char('b')), result.errorOutput.size());
}

TEST(MacShellRunner, MissingProgramFailsWithoutCrashing)
{
    const Result result = MacShellRunner::runBlocking(QStringLiteral("/nonexistent/program"), {}, 5);
    EXPECT_FALSE(result.succeeded);
    // No process ran, so there is no status to pass on; the runner still has to give a nonzero
    // code and an error text.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.errorOutput.isEmpty());
}

TEST(MacShellRunner, TimeoutKillsTheProgramAndFails)
{
    QElapsedTimer timer;
    timer.start();
    const Result result
        = MacShellRunner::runShellScriptBlocking(QStringLiteral("echo started; sleep 30; echo never"), 0.5);
    // The bound is loose enough for a slow machine, yet below the 30 seconds of sleep, so it
    // proves the runner did not wait for the script to end.
    EXPECT_LT(timer.elapsed(), 20'000);
    EXPECT_FALSE(result.succeeded);
    EXPECT_NE(result.exitCode, 0);
    // What was written before the kill is still delivered.
    EXPECT_EQ(result.output, QStringLiteral("started\n"));
}

TEST(MacShellRunner, InvalidUtf8GivesAnEmptyTextButKeepsTheStatus)
{
    // The bytes FF and FE never occur in UTF-8. The whole text is dropped rather than filled with
    // replacement characters.
    const Result result = MacShellRunner::runShellScriptBlocking(QStringLiteral("printf '\\xff\\xfe'; exit 4"), 10);
    EXPECT_TRUE(result.output.isEmpty());
    EXPECT_EQ(result.exitCode, 4);
}

TEST(MacShellRunner, ShellQuoteRoundTripsThroughBash)
{
    const QString inner = QStringLiteral("it's");
    // A single quote cannot be escaped inside single quotes, so the text is closed, \' added and a
    // new quote opened: it's becomes 'it', \' and 's' joined.
    EXPECT_EQ(MacShellRunner::shellQuote(inner), QStringLiteral("'it'\\''s'"));
    // Without the two quotes an empty argument would vanish from the command line.
    EXPECT_EQ(MacShellRunner::shellQuote(QString()), QStringLiteral("''"));

    for (const QString &text : {QStringLiteral("it's"), QStringLiteral("$(echo pwned)"), QStringLiteral("`id`; a && b"),
             QStringLiteral("''\"\\n$HOME"), QStringLiteral("中文 with spaces")}) {
        // printf with %s writes its argument without reading backslashes, so the \n in one of the
        // texts must come back as two characters.
        const Result result = MacShellRunner::runShellScriptBlocking(
            QStringLiteral("printf %s ") + MacShellRunner::shellQuote(text), 10);
        EXPECT_TRUE(result.succeeded) << text.toStdString();
        EXPECT_EQ(result.output, text);
    }
}
