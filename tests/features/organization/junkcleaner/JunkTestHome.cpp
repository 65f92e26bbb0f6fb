/*
 * Builds a throwaway directory tree holding a user's home and the system folders, and describes it
 * to the cleaner as a JunkEnvironment. Everything hangs off one temporary root, so files planted
 * through the helpers lie where the environment's paths point. A second helper runs a renamed copy
 * of sleep, giving the running-app lookup a process to find.
 */
#include "JunkTestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include "features/organization/junkcleaner/MacJunkCleanerService.h"

JunkTestHome::JunkTestHome()
{
    for (const char *folder : {"home/alice", "var/cache", "var/log", "process-home", "prefix"})
        QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
}

QString JunkTestHome::home() const
{
    return m_root.filePath(QStringLiteral("home/alice"));
}

QString JunkTestHome::path(const QString &relative) const
{
    return QDir::cleanPath(home() + QLatin1Char('/') + relative);
}

JunkEnvironment JunkTestHome::environment() const
{
    JunkEnvironment environment;
    const QString homeFolder = home();
    // The folder is captured by value, so the lookup keeps working in a copy of the environment
    // that outlives this object.
    environment.account = [homeFolder] {
        return std::optional<UserAccount>(UserAccount {QStringLiteral("alice"), homeFolder});
    };
    environment.processHome = m_root.filePath(QStringLiteral("process-home"));
    environment.systemCaches = m_root.filePath(QStringLiteral("var/cache"));
    environment.systemLogs = m_root.filePath(QStringLiteral("var/log"));
    environment.homeTrash = path(QStringLiteral(".local/share/Trash"));
    environment.homeDownloads = path(QStringLiteral("Downloads"));
    environment.applicationPrefix = m_root.filePath(QStringLiteral("prefix"));
    environment.runsAsRoot = runsAsRoot;
    return environment;
}

QString JunkTestHome::write(const QString &relative, qint64 size) const
{
    // An absolute path is taken as it stands, which lets a test plant files outside the home,
    // under the system log folder for instance.
    const QString file = relative.startsWith(QLatin1Char('/')) ? relative : path(relative);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(QByteArray(size, 'x'));
    return file;
}

QString JunkTestHome::truncated(const QString &relative, qint64 size) const
{
    const QString file = relative.startsWith(QLatin1Char('/')) ? relative : path(relative);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.resize(size);
    return file;
}

QString JunkTestHome::folder(const QString &relative) const
{
    const QString made = relative.startsWith(QLatin1Char('/')) ? relative : path(relative);
    QDir().mkpath(made);
    return made;
}

RunningProbe::RunningProbe(const QString &name)
{
    const QString program = m_folder.filePath(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    m_process.start(program, {QStringLiteral("60")});
    EXPECT_TRUE(m_process.waitForStarted());
    // A started process may not be listed yet, so wait up to 10 seconds for the service to see it.
    // It is looked up in lower case: "Foo" is sought as "foo".
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return MacJunkCleanerService::currentRunningApps().bundleIds.contains(name.toLower()); }, 10000));
}

RunningProbe::~RunningProbe()
{
    // Ended and reaped here, before the members are destroyed and the folder with the executable
    // is removed.
    m_process.kill();
    m_process.waitForFinished();
}

bool RunningProbe::isRunning() const
{
    return m_process.state() == QProcess::Running;
}
