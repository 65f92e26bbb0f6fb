// The plug-in's desktop services, through the real plug-in.
#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../IntegrationTestSupport.h"
#include "features/home/diskhealth/HealthFileScanner.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/system/RunningProcesses.h"
#include "plugin/RunningApplications.h"
#include "shared/integration/MacNativeIntegration.h"
#include "support/FakeOpener.h"
#include "support/TestEnvironment.h"

namespace {

// The function-local static keeps one integration for the whole test process, so all tests here
// talk to the same loaded plug-in. install() runs on every call and therefore has to tolerate
// being repeated. The result can be null when the plug-in did not load, which is why several tests
// assert on it first.
HalvicorAPI *plugIn()
{
    static MacNativeIntegration integration(IntegrationTest::plugInsPath());
    integration.install();
    return integration.integration();
}

// A process that runs until the test ends.
std::unique_ptr<QProcess> startSleeper(const QString &program, const QStringList &arguments = {},
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    // Ownership goes to the caller: destroying a QProcess kills a program that is still running,
    // so a sleeper told to run 30 seconds ends with its test.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    // An EXPECT rather than an ASSERT, because GoogleTest's fatal assertions only compile in
    // functions that return void.
    EXPECT_TRUE(process->waitForStarted()) << program.toStdString();
    return process;
}

// Asks the plug-in afresh on each poll and gives false once the wait has run out. The name has to
// be passed in lower case, as the plug-in lists names that way.
bool namesContain(const QString &name)
{
    // The process may still be replacing its program image; wait for it generously.
    return QTest::qWaitFor(
        [&] { return plugIn()->runningApplicationProtectionNames().contains(name); }, TestEnvironment::eventWaitMs);
}

QUrl helperBesideTheApplication()
{
    return QUrl::fromLocalFile(AppBundleLayout::menuBarHelperPath());
}

// Sends through the plug-in and waits for the completion.
std::optional<bool> sendToHelper(const QUrl &command, const QUrl &helper)
{
    // Empty means "no answer yet", which a plain bool could not tell from a refusal. Callers
    // therefore compare with std::optional<bool>(false) when they expect a refusal, so a
    // completion that never came fails the test too.
    std::optional<bool> result;
    plugIn()->sendHelperCommand(command, helper, [&](bool success) { result = success; });
    EXPECT_FALSE(result.has_value()) << "the completion comes from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10'000));
    return result;
}

// Prepares the socket's folder before any helper command is sent. The variable stays set after the
// test, since nothing restores it.
class HalvicorHelperCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A private runtime folder, so the helper socket is the test's own.
        const QString runtime = TestEnvironment::rootPath() + QStringLiteral("/run");
        // The XDG rules ask for a runtime folder that only its owner can enter, and mkpath takes
        // no such mode here, hence the chmod that follows.
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the
        // plug-in without checking it again.
        ASSERT_NE(plugIn(), nullptr);
    }
};

} // namespace

TEST(HalvicorReveal, WithoutAFileManagerOpensTheFolderNeverTheFile)
{
    // No session bus here: nobody answers for the file manager.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    ASSERT_NE(plugIn(), nullptr);
    const FakeOpener opener;
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("run-me.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();

    // A web address has no folder to show. It goes first on purpose: the wait below ends at the
    // first thing opened, and comparing the whole list then proves that this call added nothing.
    plugIn()->revealInFinder(QUrl(QStringLiteral("https://example.com/file.txt")));
    plugIn()->revealInFinder(QUrl::fromLocalFile(script));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.opened().isEmpty(); }, TestEnvironment::eventWaitMs));
    // The folder is expected, not the script in it, because handing a script to the desktop's
    // opener could run it.
    EXPECT_EQ(opener.opened(), QStringList {dir.path()});
}

TEST(HalvicorRunningApplications, NamesTheUsersProcessesByTheirProgram)
{
    // A program name longer than the kernel's 15-character process name, in mixed case, run twice.
    QTemporaryDir dir;
    // 26 characters long: cut to 15 it would read "orvanta-probe-s" in lower case, the name that
    // must not appear below.
    const QString program = dir.filePath(QStringLiteral("Orvanta-Probe-Sleeper-Long"));
    // A copy of sleep under a name of its own cannot be confused with other processes on the
    // machine.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    auto first = startSleeper(program, {QStringLiteral("30")});
    auto second = startSleeper(program, {QStringLiteral("30")});

    ASSERT_TRUE(namesContain(QStringLiteral("orvanta-probe-sleeper-long")));
    const QStringList names = plugIn()->runningApplicationProtectionNames();
    // Two processes run this program, yet its name is listed once.
    EXPECT_EQ(names.count(QStringLiteral("orvanta-probe-sleeper-long")), 1);
    EXPECT_FALSE(names.contains(QStringLiteral("orvanta-probe-s"))) << "named by the program, not the cut process name";
    // Holds for the names of all processes found, not just the probe's, so callers can compare
    // without regard to case.
    for (const QString &name : names)
        EXPECT_EQ(name, name.toLower());
}

TEST(HalvicorRunningApplications, ARunningProgramsCacheFolderIsLeftOutOfTheHealthScan)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("orvanta-health-probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    auto sleeper = startSleeper(program, {QStringLiteral("30")});
    ASSERT_TRUE(namesContain(QStringLiteral("orvanta-health-probe")));
    const QStringList running = plugIn()->runningApplicationProtectionNames();
    const QSet<QString> names(running.cbegin(), running.cend());

    // 30 days of 86,400 seconds, so 2,592,000 seconds before now.
    const qint64 old = QDateTime::currentSecsSinceEpoch() - 30 * 86'400;
    QStringList files;
    // Two cache folders alike in content and age: the first bears the running program's name, the
    // second belongs to nothing that runs. Only the name can make the scan treat them differently.
    // The order matters, as files.at(1) below means the idle one.
    for (const char *folder : {"orvanta-health-probe", "org.example.idle"}) {
        const QString path = dir.filePath(QStringLiteral("cache/%1/old.bin").arg(QLatin1String(folder)));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'c'));
        file.close();
        // Access time and modification time, in that order. They are set after the file is closed,
        // because writing would make it new again.
        const struct timespec times[2] = {{old, 0}, {old, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        files << path;
    }
    HealthFileScanner::Environment environment;
    // A clock that stands still shows the scan no elapsed time, so a slow machine cannot change
    // the result through it.
    environment.clock = [] { return 0.0; };
    const HealthFileReport report
        = HealthFileScanner::scan({{dir.filePath(QStringLiteral("cache")), HealthScanScope::Kind::caches}},
            QDateTime::currentDateTimeUtc(), 4000, 5, names, {}, environment);
    // Fatal, because first() on an empty list below is not allowed.
    ASSERT_EQ(report.candidates.size(), 1);
    EXPECT_EQ(report.candidates.first().url, files.at(1));
    EXPECT_EQ(report.excluded, 1);
}

TEST(HalvicorRunningApplications, AddsTheIdAndNameOfALaunchedDesktopApplication)
{
    // The entry's file name without ".desktop" is the application's id. Its second group has a
    // Name of its own, which must not be mistaken for the application's.
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("com.example.photo.Viewer.desktop"));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[Desktop Entry]\nType=Application\nName=Photo Viewer\nExec=sleep\n[Desktop Action New]\nName=New Window\n");
    file.close();

    // Launched as GIO does it: the entry and the launched process's own id.
    QProcessEnvironment launched = QProcessEnvironment::systemEnvironment();
    launched.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), entry);
    // The shell writes its own process id into the variable and then replaces itself by exec,
    // which keeps the id. The running sleep thus carries a launch id equal to its own.
    auto application = startSleeper(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec /bin/sleep 30")},
        launched);
    // A child that merely inherited another process's launch variables.
    QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    inherited.insert(
        QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), dir.filePath(QStringLiteral("org.example.Inherited.desktop")));
    // Process 1 is never this child, so the id does not match and the entry named beside it must
    // be ignored.
    inherited.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID"), QStringLiteral("1"));
    auto child = startSleeper(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, inherited);

    ASSERT_TRUE(namesContain(QStringLiteral("com.example.photo.viewer")));
    const QStringList names = plugIn()->runningApplicationProtectionNames();
    // "example" and "viewer" are the second and last parts of the id, "photo viewer" is the
    // entry's Name in lower case, and "sleep" is the program itself.
    for (const char *expected : {"example", "viewer", "photo viewer", "sleep"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(names.contains(QStringLiteral("new window")));
    EXPECT_FALSE(names.contains(QStringLiteral("org.example.inherited")));
}

TEST(HalvicorRunningApplications, ApplicationIdsFromUnitsAndTheirParts)
{
    // In "app-gnome-org.gnome.Nautilus-1234.scope" the launcher and the trailing number fall away.
    // A hyphen within an id is written \x2d by systemd, so "firefox\x2desr" gives "firefox-esr"
    // and is not split. Services may carry an "@" instance or no suffix at all. Sessions and
    // slices name no application and give an empty id, even when a slice starts with "app-".
    const struct
    {
        const char *unit;
        const char *id;
    } units[] = {
        {"app-gnome-org.gnome.Nautilus-1234.scope", "org.gnome.Nautilus"},
        {"app-org.kde.dolphin-7f3a.scope", "org.kde.dolphin"},
        {"app-flatpak-org.mozilla.firefox-5521.scope", "org.mozilla.firefox"},
        {"app-gnome-firefox\\x2desr-99.scope", "firefox-esr"},
        {"app-org.gnome.Evolution@0a1b.service", "org.gnome.Evolution"},
        {"app-org.gnome.Terminal.service", "org.gnome.Terminal"},
        {"session-2.scope", ""},
        {"app.slice", ""},
        {"app-gnome-session-manager.slice", ""},
    };
    for (const auto &u : units)
        EXPECT_EQ(RunningProcesses::applicationIdFromUnit(QLatin1String(u.unit)), QLatin1String(u.id)) << u.unit;

    // The whole id in lower case is always expected. The second and last parts join it for the
    // four-part id, where "photo" is left out; an id with two parts, or with an empty part as in
    // "com..Viewer", adds nothing more.
    const struct
    {
        const char *id;
        std::vector<const char *> names;
    } ids[] = {
        {"com.example.photo.Viewer", {"com.example.photo.viewer", "example", "viewer"}},
        {"com..Viewer", {"com..viewer"}},
        {"example.viewer", {"example.viewer"}},
        {"Viewer", {"viewer"}},
    };
    for (const auto &i : ids) {
        QSet<QString> expected;
        for (const char *name : i.names)
            expected.insert(QLatin1String(name));
        QSet<QString> names;
        // Adds to the set it is given, so each round starts with an empty one; comparing whole
        // sets also catches a name too many.
        RunningApplications::addApplicationId(QLatin1String(i.id), names);
        EXPECT_EQ(names, expected) << i.id;
    }
}

TEST_F(HalvicorHelperCommand, DeliversToARunningHelperOverItsSocket)
{
    // Has to listen before the command is sent, so that the plug-in finds a running helper.
    IntegrationTest::HelperSocket helper;
    const QUrl command(QStringLiteral("pexilon-menubar://configure?language=en&metric=cpu"));
    EXPECT_EQ(sendToHelper(command, helperBesideTheApplication()), std::optional<bool>(true));
    // The completion and the helper's reading are separate events, so the line may still be on its
    // way when the answer is in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !helper.lines.isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(helper.lines, QStringList {command.toString(QUrl::FullyEncoded)});
}

TEST_F(HalvicorHelperCommand, RefusesWhatIsNotACommandForTheHelperBesideTheApplication)
{
    // A helper is listening throughout, so a false answer comes from refusing the command and not
    // from finding nobody there.
    IntegrationTest::HelperSocket helper;
    const QUrl command(QStringLiteral("pexilon-menubar://launch?language=en&metric=disk"));
    const struct
    {
        const char *name;
        QUrl command;
        QUrl helper;
    } cases[] = {
        {"another program as helper", command, QUrl::fromLocalFile(QStringLiteral("/bin/true"))},
        {"a helper that is no file", command, QUrl(QStringLiteral("https://example.com/helper"))},
        {"another scheme", QUrl(QStringLiteral("file:///etc/passwd")), helperBesideTheApplication()},
        {"an overlong command",
            QUrl(QStringLiteral("pexilon-menubar://configure?pad=") + QString(5000, QLatin1Char('a'))),
            helperBesideTheApplication()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sendToHelper(c.command, c.helper), std::optional<bool>(false)) << c.name;
    // A line sent in spite of the refusal would need the event loop to arrive, so give it time
    // before checking that none did.
    QTest::qWait(100);
    EXPECT_TRUE(helper.lines.isEmpty());
}

TEST_F(HalvicorHelperCommand, AHelperThatIsNeitherRunningNorInstalledFails)
{
    // With the program present the command could really start it, and the failure tested here
    // would not occur.
    if (QFileInfo::exists(AppBundleLayout::menuBarHelperPath()))
        GTEST_SKIP() << "the helper program is built beside this test";
    // Clears away a socket file left under this name, so that nothing seems to be running.
    QLocalServer::removeServer(AppBundleLayout::menuBarHelperSocketName());
    EXPECT_EQ(sendToHelper(QUrl(QStringLiteral("pexilon-menubar://launch?language=en&metric=disk")),
                  helperBesideTheApplication()),
        std::optional<bool>(false));
}
