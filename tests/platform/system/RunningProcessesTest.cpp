// The /proc reader of the user's processes, against processes the test starts.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/system/RunningProcesses.h"
#include "support/ProcessReady.h"

namespace {

// Searches a fresh listing on each call. No value means that the process isn't among the current
// user's, which differs from a process found with an empty application id.
std::optional<RunningProcesses::Process> find(const QByteArray &pid)
{
    for (const RunningProcesses::Process &process : RunningProcesses::ofCurrentUser()) {
        if (process.pid == pid)
            return process;
    }
    return std::nullopt;
}

} // namespace

TEST(RunningProcesses, NamesEachProcessByItsProgramAndDesktopApplication)
{
    QTemporaryDir dir;
    // The name has 30 characters on purpose: Linux keeps only 15 of a process's short name, here
    // "Org.Orvanta.Lon", so the full name has to come from elsewhere.
    const QString program = dir.filePath(QStringLiteral("Org.Orvanta.Long-Probe-Program"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);

    const struct
    {
        const char *variable;
        const char *value;
        // The application id expected for a child started with the variable above; empty when
        // neither variable is set.
        const char *id;
    } cases[] = {
        {nullptr, nullptr, ""},
        {"FLATPAK_ID", "org.example.Flat", "org.example.Flat"},
        {"SNAP_NAME", "snappy", "snappy"},
    };
    // Inside a desktop application's unit every child belongs to that application.
    const auto self = find(QByteArray::number(QCoreApplication::applicationPid()));
    ASSERT_TRUE(self);
    // An id on the test process itself means that the children inherit one too, so the expected
    // ids are only checked when it has none.
    const bool inApplicationUnit = !self->applicationId.isEmpty();
    for (const auto &c : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A test run started from a Flatpak or Snap application would pass its own ids on to the
        // child and spoil the rows that don't set them.
        environment.remove(QStringLiteral("FLATPAK_ID"));
        environment.remove(QStringLiteral("SNAP_NAME"));
        if (c.variable)
            environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        process.setProcessEnvironment(environment);
        process.start(program, {QStringLiteral("30")});
        ASSERT_TRUE(process.waitForStarted());
        // Until its exec a forked child is still a copy of the test program, so reading it too
        // early could give the test's path and environment.
        ASSERT_TRUE(waitUntilExecutedWithEnvironment(process.processId(), program));
        const auto found = find(QByteArray::number(process.processId()));
        // The child is stopped before the assertions, as a failed one returns at once and 30
        // seconds of sleep would be left over.
        process.kill();
        process.waitForFinished();
        ASSERT_TRUE(found) << c.id;
        EXPECT_EQ(found->executablePath, program);
        if (!inApplicationUnit) {
            EXPECT_EQ(found->applicationId, QLatin1String(c.id));
        }
    }
    // The number fits an unsigned 32-bit user id, whose maximum is 4294967295, but would be
    // negative as a signed one.
    EXPECT_TRUE(RunningProcesses::ofUser(4000000000u).isEmpty()) << "no processes of an unused user";
}

TEST(RunningProcesses, FindsTheFirstProcessOfAProgramEvenWhenItsFileWasReplaced)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("probe-program"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    // Nothing runs from the fresh copy yet, so the pid found later can only belong to the process
    // started below.
    EXPECT_TRUE(RunningProcesses::firstRunning(program, ::getuid()).isEmpty());
    QProcess process;
    process.start(program, {QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_EQ(RunningProcesses::firstRunning(program, ::getuid()), QByteArray::number(process.processId()));
    // An update replaces the file under the running program: the kernel marks it " (deleted)".
    ASSERT_TRUE(QFile::remove(program));
    // The path no longer exists on disk, so the match can't depend on opening or resolving the
    // file; the pid has to stay the same.
    EXPECT_EQ(RunningProcesses::firstRunning(program, ::getuid()), QByteArray::number(process.processId()));
    process.kill();
    process.waitForFinished();
}
