// The app uninstaller's model, leftover scan, running applications and removal engine, on homes,
// processes and stand-in programs made by the tests.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "features/organization/appuninstaller/MacAppUninstallerService.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScannedEntry.h"
#include "support/MountedLeftover.h"
#include "support/ProcessReady.h"
#include "support/TestEnvironment.h"
#include "support/TestTexts.h"
#include "support/TestFiles.h"

namespace {

using UninstallerService = MacAppUninstallerService;

// Expected messages come from the same localization lookup that the service uses, so the
// comparisons hold in whatever language the tests run. The key goes through Latin-1 and must
// therefore be plain ASCII.
QString textWith(const char *key, const QString &argument)
{
    return AppLocalization::format(QString::fromLatin1(key), {argument});
}

// The permissions are set after writing because a newly written file carries no execute bit. Owner
// rights are enough, since the scripts run as the user who runs the tests.
void appUninstallerServiceWriteProgram(const QString &path, const QByteArray &script)
{
    writeTestFile(path, "#!/bin/sh\n" + script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A home of the test's own with a stand-in for pkexec that records its arguments (NUL-separated)
// and runs the command (our leftover remover, as this user, who pkexec names as the one who
// asked), or refuses.
struct UninstallerHome
{
    QTemporaryDir folder;
    // Tests that need another trash, pause, bus address or catalog folder change this before they
    // construct the service from it.
    UninstallerEnvironment environment;
    QStringList lines;
    // Looked up at removal time through the captured this, so a test may add paths after the
    // service exists. The files themselves stay deletable: the refusal concerns the in-process
    // removal, which is why the remover, running as the same user, can still delete them.
    QSet<QString> resisting; // paths whose plain removal fails
    QList<int> pauses;

    UninstallerHome()
    {
        environment = UninstallerEnvironment::forHome(folder.path() + QStringLiteral("/home"));
        QDir().mkpath(environment.home);
        // A trash that cannot be made: the first step of the chain fails.
        writeTestFile(folder.path() + QStringLiteral("/blocked"), "x");
        // The parent "blocked" is a regular file, so no directory can be created under it. Each
        // leftover therefore falls through to plain removal unless a test supplies another trash
        // folder.
        environment.trash = folder.path() + QStringLiteral("/blocked/Trash");
        environment.pkexecProgram = folder.path() + QStringLiteral("/bin/pkexec");
        // Empty when the variable is not set, which makes the tests that start the remover fail.
        // It has to name the built remover program.
        environment.privilegedRemoverProgram = qEnvironmentVariable("ORVANTA_LEFTOVER_REMOVER");
        qputenv("PKEXEC_UID", QByteArray::number(::getuid()));
        pkexecRuns("\"$@\"");
        environment.log = [this](const QString &line) { lines << line; };
        environment.pause = [this](int ms) { pauses << ms; };
        environment.refusesRemoval = [this](const QString &path) { return resisting.contains(path); };
    }
    ~UninstallerHome() { qunsetenv("PKEXEC_UID"); }
    // The three callbacks set in the constructor hold this, so a copy's environment would go on
    // writing to the original's lists.
    UninstallerHome(const UninstallerHome &) = delete;
    UninstallerHome &operator=(const UninstallerHome &) = delete;

    // Replaces the script but keeps the argument log, which the script appends to before it runs
    // the command. Two privileged runs in one home would thus leave both argument lists one after
    // the other, and a refused run is recorded as well.
    void pkexecRuns(const QByteArray &command)
    {
        appUninstallerServiceWriteProgram(environment.pkexecProgram,
            "printf '%s\\0' \"$@\" >> '" + QFile::encodeName(argumentsLog()) + "'\n" + command + "\n");
    }
    QString argumentsLog() const { return folder.path() + QStringLiteral("/pkexec-arguments"); }
    // An empty result means that pkexec was not run, since the script creates the log on its first
    // run. NUL separation keeps arguments with blanks or newlines whole. The NUL after the last
    // argument yields one empty piece, which is dropped: "a\0b\0" splits into a, b and "" and
    // gives a, b.
    QStringList pkexecArguments() const
    {
        QFile file(argumentsLog());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }
    // Counts log lines that contain the text, case-sensitively. A line that contains it twice
    // still counts once.
    int linesWith(const QString &part) const { return int(lines.filter(part).size()); }

    // These helpers only build paths and create nothing. A name may hold slashes, as in
    // data("Foo/db"), to reach below the base folder.
    QString data(const QString &name) const { return environment.dataHome + QLatin1Char('/') + name; }
    QString cache(const QString &name) const { return environment.cacheHome + QLatin1Char('/') + name; }
    QString state(const QString &name) const { return environment.stateHome + QLatin1Char('/') + name; }
    QString config(const QString &name) const { return environment.configHome + QLatin1Char('/') + name; }
    QString container(const QString &id) const { return environment.home + QStringLiteral("/.var/app/") + id; }
};

QStringList appUninstallerServicePathsOf(const QList<AppResidualItem> &items)
{
    QStringList paths;
    for (const AppResidualItem &item : items)
        paths << item.url;
    return paths;
}

// The size is declared, not measured, and the freed totals in the engine tests add up these
// declared sizes. A one-byte file may thus stand for 4 bytes, and distinct powers of two show from
// the sum which leftovers were counted.
AppResidualItem leftover(const QString &path, qint64 size, AppResidualType type = AppResidualType::caches)
{
    return AppResidualItem(path, QFileInfo(path).fileName(), size, type, true);
}

// The application is a desktop entry that this helper does not create. A test that wants the
// bundle present writes app.appURL itself. The main size is declared as 300, so a freed total of
// 300 or more shows that the bundle was counted.
InstalledAppItem application(const UninstallerHome &home, const QList<AppResidualItem> &residuals,
    bool isSystemApp = false, const QString &id = QStringLiteral("org.example.Idle"))
{
    const QString entry = home.data(QStringLiteral("applications/") + id + QStringLiteral(".desktop"));
    return InstalledAppItem(QStringLiteral("Demo"), {}, QStringLiteral("1.0"), id, entry, std::nullopt,
        {QStringLiteral("Demo"), id}, 300, residuals, isSystemApp);
}

// The set loses the order of the items. The result lists are still compared in order, so that
// order has to come from the application's residuals and not from the selection.
QSet<QString> appUninstallerServiceIdsOf(const QList<AppResidualItem> &items)
{
    QSet<QString> ids;
    for (const AppResidualItem &item : items)
        ids.insert(item.id);
    return ids;
}

// A process of this user carrying the given variables, ended with the test.
struct Sleeper
{
    QProcess process;
    explicit Sleeper(const QStringList &variables, const QString &script = QStringLiteral("exec sleep 120"))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Splits at the first equals sign only: the name is the part before it and the value is
        // everything after it, further equals signs included.
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
        // With exec in the script the shell turns into sleep under the same pid, so a signal sent
        // to the found process ends the one QProcess watches. Without it, sleep would be a child
        // and could outlive the shell. The 120 seconds bound a process that is left behind.
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        EXPECT_TRUE(process.waitForStarted(TestEnvironment::eventWaitMs));
        // Ready once the shell has become sleep.
        EXPECT_TRUE(waitUntilExecutedWithEnvironment(process.processId(), QStringLiteral("/sleep")));
    }
    // Kills a process that the test did not end and waits for it, so that its environment cannot
    // be found by a later test looking for the same id.
    ~Sleeper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(TestEnvironment::eventWaitMs);
        }
    }
    // On Unix QProcess reports death by a signal as a crash exit with the signal number as exit
    // code, so this tells SIGTERM from a normal exit and from SIGKILL. Ask once per process, and
    // before an event loop has handled the end: waitForFinished returns false for a process
    // already known to be finished.
    bool endedByTerm()
    {
        return process.waitForFinished(TestEnvironment::eventWaitMs) && process.exitStatus() == QProcess::CrashExit
            && process.exitCode() == SIGTERM;
    }
};

} // namespace

TEST(AppUninstallerModel, SizesNamesAndRawValues)
{
    // The sizes add up to 40 + 2 = 42 although the second item is unselected: the residual size
    // covers what was found, not what is ticked. With the main size of 100 the total is 142.
    const AppResidualItem kept = leftover(QStringLiteral("/h/.cache/Foo"), 40);
    AppResidualItem unselected = leftover(QStringLiteral("/h/.config/Foo"), 2, AppResidualType::preferences);
    unselected.isSelected = false;
    const InstalledAppItem app(QStringLiteral("Foo"), {}, {}, std::nullopt,
        QStringLiteral("/home/u/Applications/Foo Bar.AppImage"), std::nullopt, {}, 100, {kept, unselected}, false);
    // Without a bundle id the application's path serves as its id. The bundle file name is taken
    // from that path without its suffix, unless one is passed in, as "Kept" is below in place of
    // "b".
    EXPECT_EQ(app.id, QStringLiteral("/home/u/Applications/Foo Bar.AppImage"));
    EXPECT_EQ(app.bundleFileName, QStringLiteral("Foo Bar"));
    EXPECT_EQ(app.residualSize(), 42);
    EXPECT_EQ(app.totalSize(), 142);
    InstalledAppItem bare = app;
    bare.residuals.clear();
    EXPECT_EQ(bare.residualSize(), 0);
    EXPECT_EQ(bare.totalSize(), 100);
    EXPECT_EQ(InstalledAppItem(QStringLiteral("Foo"), QStringLiteral("Kept"), {}, std::nullopt,
                  QStringLiteral("/a/b.x"), std::nullopt, {}, 0, {}, false)
                  .bundleFileName,
        QStringLiteral("Kept"));

    AppResidualItem bigger = kept;
    bigger.size = 41;
    // The id stays the same when the size changes, but equality includes the size. A selection by
    // id thus survives a new measurement, while comparing items notices it.
    EXPECT_EQ(bigger.id, kept.id);
    EXPECT_FALSE(bigger == kept);

    // The raw value is the Chinese text and not the enumerator's name. It has to map back to the
    // same type, so it is kept apart from the title, which depends on the language.
    EXPECT_EQ(AppResidualTypes::fromRawValue(QStringLiteral("caches")), std::nullopt);
    EXPECT_EQ(AppResidualTypes::fromRawValue(QStringLiteral("缓存与临时数据库")), AppResidualType::caches);
    for (const AppResidualType type : AppResidualTypes::allCases()) {
        EXPECT_EQ(AppResidualTypes::fromRawValue(AppResidualTypes::rawValue(type)), type);
        EXPECT_NE(AppResidualTypes::localizedTitle(type), AppResidualTypes::titleKey(type));
    }
    EXPECT_EQ(AppResidualTypes::allCases().size(), 7);
}

// Builds one home with content under several names, then compares the scan's paths for each set of
// names and id. The comparison includes the order: matches for names come before those for the id,
// and names go through data, cache, state and config.
TEST(AppUninstallerLeftovers, CandidatesFollowTheNamesAndTheId)
{
    UninstallerHome home;
    const UninstallerService service(home.environment);
    for (const QString &path : {home.data(QStringLiteral("Foo/db")), home.cache(QStringLiteral("Foo/c")),
             home.state(QStringLiteral("Foo/log")), home.config(QStringLiteral("Foo")),
             home.data(QStringLiteral("Foo/Bar/x")), home.cache(QStringLiteral("org.foo.App/c")),
             home.container(QStringLiteral("org.foo.App")) + QStringLiteral("/data"),
             home.container(QStringLiteral("Foo")) + QStringLiteral("/data"), home.data(QStringLiteral("stray")),
             home.cache(QStringLiteral("HiddenOnly/.x")), home.config(QStringLiteral("autostart/foo.desktop")),
             home.config(QStringLiteral("GTK-3.0/settings.ini")), home.data(QStringLiteral("applications/foo.desktop")),
             home.folder.path() + QStringLiteral("/outside/secret")})
        writeTestFile(path, "data");
    // An empty file, like the folder that holds just a hidden file, measures 0 bytes and is not
    // offered. The case "hidden only and empty" relies on both.
    writeTestFile(home.config(QStringLiteral("Empty")), {});
    // The link leads to a folder with real content. Neither the link nor "Escape/secret" below it
    // may be offered, because the content lies outside the base folders.
    QFile::link(home.folder.path() + QStringLiteral("/outside"), home.cache(QStringLiteral("Escape")));

    const QString id = QStringLiteral("org.foo.App");
    struct Case
    {
        const char *what;
        QStringList names;
        std::optional<QString> bundleId;
        QStringList expected;
    };
    // Some rules show only when cases are read together. An id that is also a name gives its cache
    // folder once. The container of Foo appears when Foo is the id, not when it is a name. Shared
    // folders such as GTK-3.0 are refused even on an exact match, and without regard to case.
    // "Foo/.." is dropped because it would resolve to the base folder itself.
    const QList<Case> cases = {
        {"nothing", {}, std::nullopt, {}},
        {"empty id", {}, QString(), {}},
        {"trimmed name", {QStringLiteral("  Foo\n")}, std::nullopt,
            {home.data(QStringLiteral("Foo")), home.cache(QStringLiteral("Foo")), home.state(QStringLiteral("Foo")),
                home.config(QStringLiteral("Foo"))}},
        {"dots and blanks",
            {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("   "), QStringLiteral("Foo/..")},
            QStringLiteral(".."), {}},
        {"nested", {QStringLiteral("Foo/Bar")}, std::nullopt, {home.data(QStringLiteral("Foo/Bar"))}},
        {"hidden only and empty", {QStringLiteral("HiddenOnly"), QStringLiteral("Empty")}, std::nullopt, {}},
        {"id also a name", {id}, id, {home.cache(id), home.container(id)}},
        {"containers only by id", {QStringLiteral("Foo/Bar")}, QStringLiteral("Foo"),
            {home.data(QStringLiteral("Foo/Bar")), home.data(QStringLiteral("Foo")), home.cache(QStringLiteral("Foo")),
                home.config(QStringLiteral("Foo")), home.container(QStringLiteral("Foo")),
                home.state(QStringLiteral("Foo"))}},
        {"shared names", {QStringLiteral("autostart"), QStringLiteral("gtk-3.0"), QStringLiteral("applications")},
            QStringLiteral("GTK-3.0"), {}},
        {"linked escape", {QStringLiteral("Escape"), QStringLiteral("Escape/secret")}, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        // Names may overlap: with Foo/Bar as a name and Foo as the id, both the inner and the
        // outer folder are reported.
        const QList<AppResidualItem> found = service.scanResiduals(c.names, c.bundleId);
        EXPECT_EQ(appUninstallerServicePathsOf(found), c.expected) << c.what;
        for (const AppResidualItem &item : found) {
            EXPECT_TRUE(item.isSelected);
            EXPECT_EQ(item.name, QFileInfo(item.url).fileName());
            EXPECT_GT(item.size, 0);
        }
    }
    // The type follows from the base folder in which the match lies, not from the content. The
    // order is data, cache, state, config.
    const QList<AppResidualItem> typed = service.scanResiduals({QStringLiteral("Foo")}, std::nullopt);
    ASSERT_EQ(typed.size(), 4);
    EXPECT_EQ(typed[0].type, AppResidualType::applicationSupport);
    EXPECT_EQ(typed[1].type, AppResidualType::caches);
    EXPECT_EQ(typed[2].type, AppResidualType::logs);
    EXPECT_EQ(typed[3].type, AppResidualType::preferences);
    // Each file holds the four bytes of "data", so the two files under the data folder's Foo give
    // 8.
    EXPECT_EQ(typed[0].size, 8); // db and Bar/x
    EXPECT_EQ(service.scanResiduals({}, id).constLast().type, AppResidualType::container);
}

// The size is the sum of file lengths, not of disk blocks: 1000 + 24 = 1024. The hidden file, the
// content of the hidden folder and the 5000 bytes behind the link are left out. A missing folder
// counts as 0 and not as an error.
TEST(AppUninstallerLeftovers, DirectorySizeIsLogicalAndStaysOnItsSide)
{
    QTemporaryDir folder;
    writeTestFile(folder.filePath(QStringLiteral("a")), QByteArray(1000, 'a'));
    writeTestFile(folder.filePath(QStringLiteral("sub/b")), QByteArray(24, 'b'));
    writeTestFile(folder.filePath(QStringLiteral(".hidden")), QByteArray(50, 'h'));
    writeTestFile(folder.filePath(QStringLiteral(".cache/c")), QByteArray(50, 'c'));
    QTemporaryDir outside;
    writeTestFile(outside.filePath(QStringLiteral("big")), QByteArray(5000, 'x'));
    QFile::link(outside.path(), folder.filePath(QStringLiteral("link")));
    EXPECT_EQ(UninstallerService::calculateDirectorySize(folder.path()), 1024);
    EXPECT_EQ(UninstallerService::calculateDirectorySize(folder.filePath(QStringLiteral("missing"))), 0);
}

TEST(AppUninstallerRunning, FindsAndQuitsByIdEntryAndAppImage)
{
    UninstallerHome home;
    const UninstallerService service(home.environment);
    const QString appImage = home.environment.home + QStringLiteral("/Applications/Tool.AppImage");
    // Two processes share one id, so that quitting has to reach both of them and not stop at the
    // first match.
    Sleeper first({QStringLiteral("FLATPAK_ID=org.example.Sleeper")});
    Sleeper second({QStringLiteral("FLATPAK_ID=org.example.Sleeper")});
    Sleeper image({QStringLiteral("APPIMAGE=") + appImage});
    // Launched from an entry the way GIO does it: the variables name the entry and this pid.
    const QString entry = home.data(QStringLiteral("applications/launched.desktop"));
    // The shell's $$ is still the right pid after exec, so the variable names the process that
    // carries it. GIO sets the pid next to the entry because children inherit both variables, and
    // only the matching pid marks the process that was launched.
    Sleeper launched({QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE=") + entry},
        QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec sleep 120"));

    // Ids are compared without regard to case, and the collected identifiers are kept in lower
    // case, as the next check shows. Whoever looks into that set directly has to lower the id
    // first.
    EXPECT_TRUE(service.isAppRunning(QStringLiteral("ORG.EXAMPLE.SLEEPER"), std::nullopt));
    EXPECT_TRUE(service.getRunningAppIdentifiers().bundleIds.contains(QStringLiteral("org.example.sleeper")));
    // The AppImage file does not exist in this test, so the path with "/../" can match only by
    // being cleaned as text, not by being resolved on disk.
    EXPECT_TRUE(service.isAppRunning(std::nullopt, appImage + QStringLiteral("/../Tool.AppImage")));
    EXPECT_FALSE(service.isAppRunning(QString(), std::nullopt));
    EXPECT_FALSE(service.isAppRunning(QStringLiteral("org.example.Absent"), home.data(QStringLiteral("x.desktop"))));

    // False means that nothing was found to quit. An absent id and a request with neither id nor
    // path both end here, and no process is touched.
    EXPECT_FALSE(service.terminateRunningApp(QStringLiteral("org.example.Absent"), std::nullopt));
    EXPECT_FALSE(service.terminateRunningApp(std::nullopt, std::nullopt));
    EXPECT_TRUE(service.terminateRunningApp(QStringLiteral("Org.Example.SLEEPER"), std::nullopt));
    EXPECT_TRUE(first.endedByTerm());
    EXPECT_TRUE(second.endedByTerm());
    EXPECT_EQ(image.process.state(), QProcess::Running);
    EXPECT_TRUE(service.terminateRunningApp(std::nullopt, appImage));
    EXPECT_TRUE(image.endedByTerm());
    EXPECT_TRUE(service.isAppRunning(std::nullopt, entry));
    // The entry's file name without its suffix also works as an id, again without regard to case:
    // launched.desktop answers to LAUNCHED.
    EXPECT_TRUE(service.isAppRunning(QStringLiteral("LAUNCHED"), std::nullopt));
    EXPECT_TRUE(service.terminateRunningApp(std::nullopt, entry));
    EXPECT_TRUE(launched.endedByTerm());
}

// The cases share one home and run in order. The first two leave the present and the dangling
// leftover in place, and the third removes them, which the checks after the loop confirm. Moving
// the cases around changes what each of them finds.
TEST(AppUninstallerEngine, BundleAndLeftoverOutcomes)
{
    UninstallerHome home;
    const UninstallerService service(home.environment);
    const AppResidualItem present = leftover(home.cache(QStringLiteral("Demo")), 10);
    const AppResidualItem gone = leftover(home.cache(QStringLiteral("Gone")), 20);
    const AppResidualItem dangling = leftover(home.config(QStringLiteral("Demo")), 30, AppResidualType::preferences);
    writeTestFile(present.url + QStringLiteral("/c"), "0123456789");
    // The folder has to exist before the link is made, since QFile::link does not create parents.
    QDir().mkpath(home.environment.configHome);
    // The link's target does not exist, so a check that follows links would report the leftover as
    // gone. It has to be treated as present and the link itself removed.
    QFile::link(home.folder.path() + QStringLiteral("/nowhere"), dangling.url);

    struct Case
    {
        const char *what;
        bool bundlePresent;
        bool isSystemApp;
        QList<AppResidualItem> selected;
        QStringList progress;
        QList<AppResidualItem> deleted;
        bool mainAppDeleted;
        qint64 freed;
        std::optional<QString> error;
    };
    const QString trashing = textWith("app-uninstaller.trashing-app", QStringLiteral("Demo"));
    const auto cleaning
        = [](const AppResidualItem &item) { return textWith("app-uninstaller.cleaning-residual", item.name); };
    // A leftover that is already gone counts as deleted but frees nothing, so its 20 bytes are
    // missing from the 300 of the second case. In the third the bundle is absent: it counts as
    // deleted without a trashing line, and the total is 10 + 30 = 40. A system application keeps
    // its bundle and reports an error, yet its selected leftover is still handled.
    const QList<Case> cases = {
        {"no ids", true, false, {}, {trashing}, {}, true, 300, std::nullopt},
        {"gone leftover", true, false, {gone}, {cleaning(gone), trashing}, {gone}, true, 300, std::nullopt},
        {"present and dangling", false, false, {present, dangling}, {cleaning(present), cleaning(dangling)},
            {present, dangling}, true, 40, std::nullopt},
        {"system application", true, true, {gone}, {cleaning(gone)}, {gone}, false, 0,
            text("app-uninstaller.error-system-protected")},
    };
    for (const Case &c : cases) {
        // An id no other test runs a process under.
        const InstalledAppItem app
            = application(home, {present, gone, dangling}, c.isSystemApp, QStringLiteral("org.example.NotRunning"));
        if (c.bundlePresent)
            writeTestFile(app.appURL, "[Desktop Entry]\n");
        QStringList progress;
        const UninstallResult result = service.uninstallNow(
            app, appUninstallerServiceIdsOf(c.selected), true, [&](const QString &line) { progress << line; });
        EXPECT_EQ(progress, c.progress) << c.what;
        EXPECT_EQ(result.deletedResiduals, c.deleted) << c.what;
        EXPECT_TRUE(result.failedResiduals.isEmpty()) << c.what;
        EXPECT_EQ(result.mainAppDeleted, c.mainAppDeleted) << c.what;
        EXPECT_EQ(result.totalFreedBytes, c.freed) << c.what;
        EXPECT_EQ(result.errorMessage, c.error) << c.what;
        EXPECT_EQ(result.appName, QStringLiteral("Demo"));
        // Among these cases the bundle may still be there only for the system application: in the
        // others it was removed or did not exist.
        EXPECT_EQ(FileOperations::exists(app.appURL), c.isSystemApp) << c.what;
        EXPECT_TRUE(home.pkexecArguments().isEmpty()) << c.what;
        // Clears the entry that the system application keeps, so that no case starts with the
        // bundle of the one before.
        QFile::remove(app.appURL);
    }
    EXPECT_FALSE(FileOperations::exists(present.url));
    EXPECT_FALSE(FileOperations::exists(dangling.url));
    EXPECT_TRUE(home.pauses.isEmpty());
}

TEST(AppUninstallerEngine, RunningApplicationIsAskedFirst)
{
    UninstallerHome home;
    Sleeper running({QStringLiteral("FLATPAK_ID=org.example.Busy")});
    const AppResidualItem cache = leftover(home.cache(QStringLiteral("Demo")), 4);
    writeTestFile(cache.url, "four");
    const InstalledAppItem app = application(home, {cache}, false, QStringLiteral("org.example.Busy"));
    writeTestFile(app.appURL, "[Desktop Entry]\n");
    QStringList events;
    // Pauses and progress lines go into one list, which makes their relative order testable. The
    // callback is replaced before the service is built from the environment.
    home.environment.pause = [&](int ms) { events << QStringLiteral("pause %1").arg(ms); };
    const UninstallerService paused(home.environment);
    const UninstallResult result = paused.uninstallNow(
        app, appUninstallerServiceIdsOf({cache}), true, [&](const QString &line) { events << line; });
    // The application is asked to quit and given 600 ms before its leftovers are removed, so that
    // files it writes while quitting go too. The bundle comes last.
    EXPECT_EQ(events,
        QStringList({textWith("app-uninstaller.terminating-running-app", QStringLiteral("Demo")),
            QStringLiteral("pause 600"), textWith("app-uninstaller.cleaning-residual", cache.name),
            textWith("app-uninstaller.trashing-app", QStringLiteral("Demo"))}));
    EXPECT_TRUE(running.endedByTerm());
    // The count includes the bundle as well as the leftover, and the bytes are 300 + 4.
    EXPECT_EQ(result.deletedCount(), 2);
    EXPECT_EQ(result.totalFreedBytes, 304);
}

// Of seven leftovers one goes by plain removal. The other six resist and are sorted for the
// administrator pass, where two qualify. The three with special characters in their names and the
// one outside the base folders are reported as failed without being handed over.
TEST(AppUninstallerEngine, AdministratorPassTakesOnlySafeCandidates)
{
    UninstallerHome home;
    const UninstallerService service(home.environment);
    const AppResidualItem a = leftover(home.cache(QStringLiteral("A")), 1);
    const AppResidualItem b = leftover(home.data(QStringLiteral("B")), 2, AppResidualType::applicationSupport);
    const AppResidualItem easy = leftover(home.state(QStringLiteral("Easy")), 4, AppResidualType::logs);
    const AppResidualItem quote = leftover(home.cache(QStringLiteral("it's")), 8);
    const AppResidualItem dollar = leftover(home.cache(QStringLiteral("$HOME")), 16);
    const AppResidualItem newline = leftover(home.cache(QStringLiteral("two\nlines")), 32);
    // Lies inside the home but directly below it, under none of the data, cache, state or config
    // folders. Being in the home is not enough for the administrator pass.
    const AppResidualItem outside = leftover(home.environment.home + QStringLiteral("/.demo"), 64);
    const QList<AppResidualItem> all = {a, easy, quote, b, dollar, newline, outside};
    for (const AppResidualItem &item : all) {
        writeTestFile(item.url + QStringLiteral("/f"), "x");
        if (item.id != easy.id)
            home.resisting.insert(item.url);
    }
    QStringList progress;
    const UninstallResult result = service.uninstallNow(
        application(home, all), appUninstallerServiceIdsOf(all), true, [&](const QString &line) { progress << line; });

    // One run of the remover, for the two leftovers inside the roots.
    const QStringList arguments = home.pkexecArguments();
    // Stops the test here when pkexec was not run, before the argument list is taken apart.
    ASSERT_GE(arguments.size(), 3);
    EXPECT_EQ(arguments.mid(0, 3),
        QStringList({home.environment.privilegedRemoverProgram, QStringLiteral("--home"), home.environment.home}));
    EXPECT_EQ(arguments.count(QStringLiteral("--item")), 2);
    EXPECT_TRUE(arguments.contains(QStringLiteral("A")) && arguments.contains(QStringLiteral("B")));
    // Leftovers removed plainly come first, followed by those from the administrator pass in the
    // application's order. Hence easy stands before a although a is listed first.
    EXPECT_EQ(result.deletedResiduals, QList<AppResidualItem>({easy, a, b}));
    EXPECT_EQ(result.failedResiduals, QList<AppResidualItem>({quote, dollar, newline, outside}));
    EXPECT_TRUE(result.changedResiduals.isEmpty());
    // 4 for easy plus 1 and 2 for a and b.
    EXPECT_EQ(result.totalFreedBytes, 7); // the bundle was not there
    EXPECT_EQ(home.linesWith(QStringLiteral("batch privileged removal skipped (out of scope)")), 4);
    // Both earlier steps were tried on this leftover, once each, before the administrator pass:
    // the trash, which cannot be made, and then the plain removal, which resists.
    EXPECT_EQ(home.linesWith(QStringLiteral("fm.trashItem error for ") + a.url), 1);
    EXPECT_EQ(home.linesWith(QStringLiteral("fm.removeItem error for ") + a.url), 1);
    EXPECT_TRUE(home.lines.constFirst().startsWith(QStringLiteral("[MacAppUninstallerService] ")));
    // The administrator pass reports itself once for the whole batch and not per leftover,
    // matching the single password request.
    EXPECT_EQ(progress.count(text("app-uninstaller.cleaning-residuals-privileged")), 1);
}

TEST(AppUninstallerEngine, RefusedAndSwappedAdministratorPasses)
{
    UninstallerHome home;
    const AppResidualItem a = leftover(home.cache(QStringLiteral("A")), 1);
    const AppResidualItem b = leftover(home.data(QStringLiteral("B")), 2, AppResidualType::applicationSupport);
    const AppResidualItem c = leftover(home.cache(QStringLiteral("C")), 4);
    const AppResidualItem easy = leftover(home.cache(QStringLiteral("Easy")), 8);
    const QList<AppResidualItem> all = {a, b, easy, c};
    // Runs before both passes because the first one deletes easy, which the second expects to find
    // again. Adding the same paths to the set a second time changes nothing.
    const auto prepare = [&] {
        for (const AppResidualItem &item : all) {
            writeTestFile(item.url + QStringLiteral("/f"), "x");
            if (item.id != easy.id)
                home.resisting.insert(item.url);
        }
    };

    prepare();
    // pkexec exits with 126 when the user dismisses the authentication dialog. The script's error
    // output has to end up in the log line checked below.
    home.pkexecRuns("echo 'Request dismissed' >&2\nexit 126");
    const UninstallResult refused
        = UninstallerService(home.environment)
              .uninstallNow(application(home, all), appUninstallerServiceIdsOf(all), true, {});
    EXPECT_EQ(refused.deletedResiduals, QList<AppResidualItem>({easy}));
    EXPECT_EQ(refused.failedResiduals, QList<AppResidualItem>({a, b, c}));
    EXPECT_EQ(home.linesWith(QStringLiteral("batch privileged removal failed: Request dismissed")), 1);

    // While the password is asked for, the cache folder becomes a link to an outside folder
    // holding the same names: the remover leaves the cache's leftovers alone and says so.
    prepare();
    const QString outside = home.folder.path() + QStringLiteral("/outside");
    writeTestFile(outside + QStringLiteral("/A/keep"), "a");
    writeTestFile(outside + QStringLiteral("/C/keep"), "c");
    home.pkexecRuns("cd '" + QFile::encodeName(home.environment.home)
        + "' && mv .cache .cache-away && ln -s ../outside .cache && exec \"$@\"");
    const UninstallResult swapped
        = UninstallerService(home.environment)
              .uninstallNow(application(home, all), appUninstallerServiceIdsOf(all), true, {});
    // Only the cache folder was swapped, so b in the data folder is still removed. The total is 8
    // + 2 = 10. The two cache leftovers appear as failed and also as changed, which sets them
    // apart from a plain refusal.
    EXPECT_EQ(swapped.deletedResiduals, QList<AppResidualItem>({easy, b}));
    EXPECT_EQ(swapped.failedResiduals, QList<AppResidualItem>({a, c}));
    EXPECT_EQ(swapped.changedResiduals, QList<AppResidualItem>({a, c}));
    EXPECT_EQ(swapped.totalFreedBytes, 10);
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/A/keep")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/C/keep")));
    // The original was not followed to its new place either: neither the folder moved away nor the
    // one now behind the link loses a file.
    EXPECT_TRUE(QFileInfo::exists(home.environment.home + QStringLiteral("/.cache-away/A/f")));
    EXPECT_FALSE(QFileInfo::exists(b.url));
}

TEST(AppUninstallerEngine, RemoverActsOnlyForTheAskingUserInsideTheRoots)
{
    UninstallerHome home;
    const QString remover = home.environment.privilegedRemoverProgram;
    ASSERT_TRUE(QFileInfo(remover).isExecutable());
    struct Case
    {
        const char *what;
        // No value means that the variable is absent from the remover's environment, which differs
        // from naming the wrong user.
        std::optional<quint64> user;
        QString root;
        QByteArray output;
        int status;
    };
    // The number in the output is the item's position in the argument list. Status 0 means that
    // the item was removed and 1 that it was refused. Without an asking user the remover ends with
    // 2 and prints nothing, so no item is even considered. In the third case the item lies in the
    // cache folder while the config folder is the permitted root.
    const QList<Case> cases = {
        {"the asking user's", ::getuid(), home.environment.cacheHome, "removed 0\n", 0},
        {"another user's", quint64(::getuid()) + 1, home.environment.cacheHome, "failed 0\n", 1},
        {"outside the roots", ::getuid(), home.environment.configHome, "failed 0\n", 1},
        {"nobody asked", std::nullopt, home.environment.cacheHome, {}, 2},
    };
    for (const Case &c : cases) {
        const QString path = home.cache(QString::fromLatin1(c.what));
        writeTestFile(path + QStringLiteral("/f"), "x");
        const std::optional<ScannedEntry> entry = ScannedEntry::observePath(home.environment.home, path);
        ASSERT_TRUE(entry) << c.what;
        QProcess process;
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // The home's constructor has put this user's id into the process environment, so it has to
        // come out before the case's own value goes in. Otherwise "nobody asked" would still name
        // a user.
        variables.remove(QStringLiteral("PKEXEC_UID"));
        if (c.user)
            variables.insert(QStringLiteral("PKEXEC_UID"), QString::number(*c.user));
        process.setProcessEnvironment(variables);
        process.start(remover, UninstallerService::privilegedRemoverArguments({c.root}, {*entry}));
        ASSERT_TRUE(process.waitForFinished(TestEnvironment::eventWaitMs)) << c.what;
        EXPECT_EQ(process.readAllStandardOutput(), c.output) << c.what;
        EXPECT_EQ(process.exitCode(), c.status) << c.what;
        // The folder disappears in the single case with status 0 and has to be intact in the
        // others.
        EXPECT_EQ(QFileInfo::exists(path), c.status != 0) << c.what;
    }
}

TEST(AppUninstallerEngine, RemoverNeverEmptiesAMountAtTheLeftoverOrBelowIt)
{
    for (const MountedLeftover::Case &c : MountedLeftover::cases()) {
        SCOPED_TRACE(c.what);
        UninstallerHome home;
        // Declared after the home and so destroyed before it, while the temporary folder that
        // holds the mount still exists.
        const MountedLeftover mounted(home.environment.cacheHome, home.folder.path() + QStringLiteral("/outside"), c);
        if (!mounted.isMounted())
            GTEST_SKIP() << mounted.reason().toStdString();
        const std::optional<ScannedEntry> entry = ScannedEntry::observePath(home.environment.home, mounted.path());
        ASSERT_TRUE(entry);
        QProcess process;
        // The process inherits PKEXEC_UID from the home's constructor and the root matches the
        // item, so the failure below comes from the mount and not from a missing user or a wrong
        // root.
        process.start(home.environment.privilegedRemoverProgram,
            UninstallerService::privilegedRemoverArguments({home.environment.cacheHome}, {*entry}));
        ASSERT_TRUE(process.waitForFinished(TestEnvironment::eventWaitMs));
        EXPECT_EQ(process.readAllStandardOutput(), "failed 0\n");
        EXPECT_TRUE(QFileInfo::exists(mounted.kept()));
    }
}

// Each case scans first, then changes the file, then uninstalls. A regular file in the same folder
// may have new content or even be a new file, since applications save while they quit. A link in
// its place or another folder under the same path is left alone and reported as changed.
TEST(AppUninstallerEngine, AFileWrittenSinceTheScanGoesInOnePassALinkOrSwappedFolderNot)
{
    struct Case
    {
        const char *what;
        // Gets the scanned file and a folder outside the home. The functions return nothing, as
        // the ASSERT macros inside them require.
        std::function<void(const QString &file, const QString &outside)> change;
        bool removed;
    };
    const QList<Case> cases = {
        {"saved again through a rename",
            [](const QString &file, const QString &) {
                writeTestFile(file + QStringLiteral(".new"), "saved on quit");
                // The system call replaces an existing target, which QFile::rename refuses to do.
                // The path then names a different file in the same folder, as after a program
                // saves through a temporary file.
                ASSERT_EQ(::rename(QFile::encodeName(file + QStringLiteral(".new")).constData(),
                              QFile::encodeName(file).constData()),
                    0);
            },
            true},
        {"grown",
            [](const QString &file, const QString &) {
                QFile log(file);
                ASSERT_TRUE(log.open(QIODevice::Append));
                log.write(" and more");
            },
            true},
        {"a link in its place",
            [](const QString &file, const QString &outside) {
                ASSERT_TRUE(QFile::remove(file));
                ASSERT_TRUE(QFile::link(outside + QStringLiteral("/demorc"), file));
            },
            false},
        {"its folder swapped for another holding the same name",
            [](const QString &file, const QString &) {
                const QString folder = QFileInfo(file).path();
                // Renames the whole config folder, and the write after it creates a new one. The
                // path reads the same as before but leads through a folder that the scan did not
                // see.
                ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-away")));
                writeTestFile(file, "another folder's");
            },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UninstallerHome home;
        const UninstallerService service(home.environment);
        const QString file = home.config(QStringLiteral("demorc"));
        const QString outside = home.folder.path() + QStringLiteral("/outside");
        writeTestFile(file, "scanned");
        writeTestFile(outside + QStringLiteral("/demorc"), "not the app's");
        const QList<AppResidualItem> found = service.scanResiduals({QStringLiteral("demorc")}, std::nullopt);
        ASSERT_EQ(appUninstallerServicePathsOf(found), QStringList {file});
        c.change(file, outside);

        const UninstallResult result
            = service.uninstallNow(application(home, found), appUninstallerServiceIdsOf(found), false, {});
        // Items compare with their size, so the result has to carry the item as scanned, with the
        // 7 bytes of "scanned", even for the file that has grown since.
        EXPECT_EQ(result.deletedResiduals, c.removed ? found : QList<AppResidualItem>());
        EXPECT_EQ(result.changedResiduals, c.removed ? QList<AppResidualItem>() : found);
        EXPECT_EQ(FileOperations::exists(file), !c.removed);
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/demorc")));
        // A changed leftover is not passed on to the administrator either: a mismatch ends its
        // removal rather than moving it to the next step.
        EXPECT_TRUE(home.pkexecArguments().isEmpty());
    }
}

TEST(AppUninstallerEngine, LeftoverAndBundleBehindANewLinkAreLeftAlone)
{
    // Runs once with a trash that works and once with one that cannot be made, so that both moving
    // to the trash and the removal after it have to notice the new link.
    for (const bool trashUsable : {true, false}) {
        UninstallerHome home;
        if (trashUsable)
            home.environment.trash = home.data(QStringLiteral("Trash"));
        const UninstallerService service(home.environment);
        writeTestFile(home.cache(QStringLiteral("Demo/f")), "scanned");
        const QString apps = home.environment.home + QStringLiteral("/Applications");
        writeTestFile(apps + QStringLiteral("/Demo.AppImage"), "image");
        const QList<AppResidualItem> found = service.scanResiduals({QStringLiteral("Demo")}, std::nullopt);
        ASSERT_EQ(appUninstallerServicePathsOf(found), QStringList {home.cache(QStringLiteral("Demo"))});
        ASSERT_TRUE(found.constFirst().origin);
        InstalledAppItem app(QStringLiteral("Demo"), {}, {}, QStringLiteral("org.example.NotRunning"),
            apps + QStringLiteral("/Demo.AppImage"), std::nullopt, {}, 5, found, false);
        // The application is built by hand here, so the observation that a scan stores for a file
        // bundle has to be made explicitly. It must come before the folders are swapped, or it
        // would describe the new ones.
        app.bundleOrigin = ScannedEntry::observePath(home.environment.home, app.appURL);

        // After the scan both folders become links to outside folders holding the same names.
        const QString outside = home.folder.path() + QStringLiteral("/outside");
        // The outside folders hold the same names, so a removal that goes by path alone would
        // succeed and delete these files.
        writeTestFile(outside + QStringLiteral("/cache/Demo/keep"), "outside");
        writeTestFile(outside + QStringLiteral("/apps/Demo.AppImage"), "outside");
        ASSERT_TRUE(QDir().rename(home.environment.cacheHome, home.environment.cacheHome + QStringLiteral("-away")));
        ASSERT_TRUE(QDir().rename(apps, apps + QStringLiteral("-away")));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/cache"), home.environment.cacheHome));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/apps"), apps));

        const UninstallResult result = service.uninstallNow(app, appUninstallerServiceIdsOf(found), true, {});
        EXPECT_TRUE(result.deletedResiduals.isEmpty()) << trashUsable;
        // The leftover counts both as failed and as changed, and the bundle yields the trash
        // error. Nothing is freed and no password is asked for.
        EXPECT_EQ(result.failedResiduals, found) << trashUsable;
        EXPECT_EQ(result.changedResiduals, found) << trashUsable;
        EXPECT_FALSE(result.mainAppDeleted) << trashUsable;
        EXPECT_EQ(result.errorMessage, text("app-uninstaller.error-trash-failed")) << trashUsable;
        EXPECT_EQ(result.totalFreedBytes, 0) << trashUsable;
        EXPECT_TRUE(home.pkexecArguments().isEmpty()) << trashUsable;
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/cache/Demo/keep"))) << trashUsable;
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/apps/Demo.AppImage"))) << trashUsable;
        EXPECT_TRUE(QFileInfo::exists(home.environment.cacheHome + QStringLiteral("-away/Demo/f"))) << trashUsable;
    }
}

// Checks the decision alone, without removing anything: a path qualifies when it lies strictly
// below a base folder, passes through no link on the way and has a name without the refused
// characters.
TEST(AppUninstallerEngine, PrivilegedScopeRefusesRootsAndLinks)
{
    UninstallerHome home;
    const QString outside = home.folder.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(outside + QStringLiteral("/usr"));
    QDir().mkpath(home.cache(QStringLiteral("Real")));
    QDir().mkpath(home.environment.configHome);
    QFile::link(outside, home.config(QStringLiteral("Linked")));
    QFile::link(outside + QStringLiteral("/usr"), home.cache(QStringLiteral("ToOutside")));
    const UninstallerService service(home.environment);
    struct Case
    {
        QString path;
        bool allowed;
    };
    // The path is cleaned before it is judged, so "Real/../Real" passes while ".." from the cache
    // folder does not. The base folder itself is refused because removing it would take the data
    // of other applications. A link as the last part is acceptable, but a link further up is not,
    // since it moves the target elsewhere.
    const QList<Case> cases = {
        {home.cache(QStringLiteral("Real")), true},
        {home.cache(QStringLiteral("Real/../Real")), true},
        {home.environment.cacheHome, false},
        {home.cache(QStringLiteral("..")), false},
        {home.environment.home + QStringLiteral("/Documents"), false},
        {home.config(QStringLiteral("Linked/usr")), false},
        {home.cache(QStringLiteral("ToOutside")), true}, // the link itself is removed, not its target
        {home.cache(QStringLiteral("ToOutside/x")), false},
        {home.cache(QStringLiteral("a;b")), false},
        {home.cache(QStringLiteral("a|b")), false},
        {home.cache(QStringLiteral("a&b")), false},
        {home.cache(QStringLiteral("a`b")), false},
        {home.cache(QStringLiteral("a\\b")), false},
        {home.cache(QStringLiteral("a\"b")), false},
        {home.cache(QStringLiteral("a\rb")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(service.isPrivilegedCandidate(c.path), c.allowed) << c.path.toStdString();

    // A whole cache folder that is a link: nothing below it is offered.
    UninstallerHome linked;
    QDir().mkpath(linked.folder.path() + QStringLiteral("/root/usr"));
    // Possible because the home's constructor creates the home but not the cache folder. A link
    // needs its name to be free.
    QFile::link(linked.folder.path() + QStringLiteral("/root"), linked.environment.cacheHome);
    EXPECT_FALSE(UninstallerService(linked.environment).isPrivilegedCandidate(linked.cache(QStringLiteral("usr"))));
}

// Follows the layout of the freedesktop.org trash: the content goes to "files", and a record of
// the same name with the suffix .trashinfo goes to "info". A file manager needs that record to
// list and restore the item.
TEST(AppUninstallerEngine, UsableTrashTakesALeftoverWithItsTrashInfo)
{
    UninstallerHome home;
    home.environment.trash = home.data(QStringLiteral("Trash"));
    const UninstallerService service(home.environment);
    const AppResidualItem cache = leftover(home.cache(QStringLiteral("TrashDemo")), 5);
    writeTestFile(cache.url + QStringLiteral("/f"), "hello");
    const UninstallResult result
        = service.uninstallNow(application(home, {cache}), appUninstallerServiceIdsOf({cache}), false, {});
    EXPECT_EQ(result.deletedResiduals, QList<AppResidualItem>({cache}));
    EXPECT_TRUE(QFileInfo::exists(home.environment.trash + QStringLiteral("/files/TrashDemo/f")));
    EXPECT_TRUE(QFileInfo::exists(home.environment.trash + QStringLiteral("/info/TrashDemo.trashinfo")));
}

namespace {

// Application folders of the test's own: a system folder, the user's, ~/Applications and a user
// flatpak installation, with stand-ins for dpkg-query and flatpak.
struct ApplicationTree
{
    UninstallerHome home;
    QString system, user, appImages, flatpakRoot, icons;

    explicit ApplicationTree(bool withAppImages = true)
    {
        const QString base = home.folder.path();
        system = base + QStringLiteral("/usr/share/applications");
        user = home.data(QStringLiteral("applications"));
        appImages = home.environment.home + QStringLiteral("/Applications");
        flatpakRoot = home.data(QStringLiteral("flatpak"));
        icons = base + QStringLiteral("/usr/share/icons");
        ApplicationCatalog::Folders &f = home.environment.applications;
        f.systemEntries = {system};
        f.userEntries = {user, flatpakRoot + QStringLiteral("/exports/share/applications")};
        f.appImages = appImages;
        f.flatpakRoots = {flatpakRoot};
        // The system folder lies under this root and the user's folders do not. Demo thus becomes
        // a system application by its place alone.
        f.protectedRoots = {base + QStringLiteral("/usr/share")};
        // The entry with this id is protected wherever it lies. It is written to the user's folder
        // below and still has to be reported as a system application.
        f.ownEntryId = QStringLiteral("orvanta");
        f.iconRoots = {icons};
        f.iconThemes = {QStringLiteral("hicolor")};
        f.dpkgQuery = base + QStringLiteral("/bin/dpkg-query");
        f.flatpak = base + QStringLiteral("/bin/flatpak");
        home.environment.flatpakProgram = f.flatpak;
        // Makes Name[de] win, which is why the tool entry is found as Werkzeug and not under its
        // blank default name.
        home.environment.languages = {QStringLiteral("de_DE.UTF-8")};
        // Imitates a package listing: a line with name, version and size in KiB, then the
        // package's files on lines that start with a blank. The entry's path under demo-pkg links
        // it to version 2.5 and 10 KiB. The line for "other" starts a new package with no files.
        appUninstallerServiceWriteProgram(f.dpkgQuery,
            "printf 'demo-pkg\\t2.5\\t10\\n /usr/share/doc/demo\\n " + QFile::encodeName(system)
                + "/demo.desktop\\nother\\t1\\t1\\n'\n");
        // The call with "list" answers with id and version. Another call is taken as an uninstall:
        // it records its arguments, replacing earlier ones, and deletes the application's folder,
        // so that the service can see the effect.
        appUninstallerServiceWriteProgram(f.flatpak,
            "if [ \"$1\" = list ]; then printf 'org.flat.App\\t3.1\\n'; exit 0; fi\n"
            "printf '%s\\0' \"$@\" > '"
                + QFile::encodeName(base)
                + "/flatpak-arguments'\n"
                  "rm -rf '"
                + QFile::encodeName(flatpakRoot) + "/app/org.flat.App'\n");

        const QByteArray app = "[Desktop Entry]\nType=Application\n";
        writeTestFile(system + QStringLiteral("/demo.desktop"),
            app + "Name=Demo\nName[zh_CN]=演示\nExec=demo %U\nIcon=demo-icon\n");
        // The same icon in two sizes: the scan has to choose the 128 pixel one over the 48 pixel
        // one.
        writeTestFile(icons + QStringLiteral("/hicolor/48x48/apps/demo-icon.png"), "png");
        writeTestFile(icons + QStringLiteral("/hicolor/128x128/apps/demo-icon.png"), "png");
        // This entry and the next five must not be listed: hidden by either key, a dot file, an
        // upper-case suffix, a subfolder and an entry of type Link.
        writeTestFile(system + QStringLiteral("/hidden.desktop"), app + "Name=Hidden\nNoDisplay=true\n");
        writeTestFile(system + QStringLiteral("/hidden2.desktop"), app + "Name=Hidden\nHidden=true\n");
        writeTestFile(system + QStringLiteral("/.dot.desktop"), app + "Name=Dot\n");
        writeTestFile(system + QStringLiteral("/UPPER.DESKTOP"), app + "Name=Upper\n");
        writeTestFile(system + QStringLiteral("/sub/inner.desktop"), app + "Name=Inner\n");
        writeTestFile(system + QStringLiteral("/web.desktop"), "[Desktop Entry]\nType=Link\nName=Web\n");
        writeTestFile(user + QStringLiteral("/orvanta.desktop"), app + "Name=Orvanta\nExec=orvanta\n");
        // "\s" is the desktop entry escape for a blank, so the default name consists of two
        // blanks. The command hides behind env, a variable and a quoted path with a blank, and the
        // program's name has to be taken from that. The window class ToolWin matches the cache
        // folder written at the end.
        writeTestFile(user + QStringLiteral("/tool.desktop"),
            app
                + "Name=\\s\\s\nName[de]=Werkzeug\nExec=env A=1 \"/opt/my tool/tool-bin\" --x\nStartupWMClass=ToolWin\n"
                  "Icon="
                + QFile::encodeName(icons) + "/hicolor/48x48/apps/demo-icon.png\n");
        // The command points at an AppImage that exists only when withAppImages is set. With it
        // the entry belongs to the AppImage, and without it the entry stands as an application of
        // its own.
        writeTestFile(user + QStringLiteral("/viewer.desktop"),
            app + "Name=Viewer\nExec=" + QFile::encodeName(appImages)
                + "/Viewer.AppImage %f\nX-AppImage-Version=1.2\n");
        if (withAppImages) {
            writeTestFile(appImages + QStringLiteral("/Viewer.AppImage"), QByteArray(2000, 'v'));
            writeTestFile(appImages + QStringLiteral("/Bare.AppImage"), QByteArray(900, 'b'));
        }
        writeTestFile(
            flatpakRoot + QStringLiteral("/exports/share/applications/org.flat.App.desktop"), app + "Name=Flat\n");
        writeTestFile(flatpakRoot + QStringLiteral("/app/org.flat.App/current/files/bin"), QByteArray(500, 'f'));
        writeTestFile(home.cache(QStringLiteral("ToolWin/state")), "1234567");
    }
};

// The pointer leads into the list passed in, so the list has to stay alive and unchanged while it
// is used. It is null when no application has that name, and the first match wins.
const InstalledAppItem *named(const QList<InstalledAppItem> &apps, const QString &name)
{
    for (const InstalledAppItem &app : apps) {
        if (app.name == name)
            return &app;
    }
    return nullptr;
}

} // namespace

TEST(AppUninstallerScan, FindsEntriesAppImagesAndFlatpaks)
{
    for (const bool withAppImages : {true, false}) {
        ApplicationTree tree(withAppImages);
        const UninstallerService service(tree.home.environment);
        QList<std::pair<double, QString>> reports;
        const QList<InstalledAppItem> apps = service.scanInstalledAppsNow([&](double fraction, const QString &text) {
            reports.append({fraction, text});
        });
        QStringList names;
        for (const InstalledAppItem &app : apps)
            names << app.name;
        names.sort();
        const QStringList expected = withAppImages
            ? QStringList {QStringLiteral("Bare"), QStringLiteral("Demo"), QStringLiteral("Flat"),
                QStringLiteral("Orvanta"), QStringLiteral("Viewer"), QStringLiteral("Werkzeug")}
            : QStringList {QStringLiteral("Demo"), QStringLiteral("Flat"), QStringLiteral("Orvanta"),
                QStringLiteral("Viewer"), QStringLiteral("Werkzeug")};
        ASSERT_EQ(names, expected) << withAppImages;
        ASSERT_EQ(reports.size(), apps.size());
        // Progress is reported once per application and ends at exactly 1: with six applications
        // the fractions are 1/6, 2/6 and so on up to 6/6.
        for (qsizetype i = 0; i < reports.size(); ++i)
            EXPECT_DOUBLE_EQ(reports[i].first, double(i + 1) / double(reports.size()));
        // Reports follow the order of discovery, which starts with the system entries. The
        // returned list is sorted by total size instead, so the two orders need not agree.
        EXPECT_EQ(reports.constFirst().second, textWith("app-uninstaller.scanning-named", QStringLiteral("Demo")));
        for (qsizetype i = 1; i < apps.size(); ++i)
            EXPECT_GE(apps[i - 1].totalSize(), apps[i].totalSize());

        const InstalledAppItem *demo = named(apps, QStringLiteral("Demo"));
        ASSERT_TRUE(demo);
        EXPECT_EQ(demo->version, QStringLiteral("2.5"));
        // The package size is given in KiB and becomes bytes: 10 gives 10240.
        EXPECT_EQ(demo->mainSize, 10 * 1024);
        EXPECT_TRUE(demo->isSystemApp);
        EXPECT_EQ(demo->bundleId, QStringLiteral("demo"));
        EXPECT_EQ(demo->iconURL, tree.icons + QStringLiteral("/hicolor/128x128/apps/demo-icon.png"));
        EXPECT_TRUE(named(apps, QStringLiteral("Orvanta"))->isSystemApp);

        const InstalledAppItem *tool = named(apps, QStringLiteral("Werkzeug"));
        ASSERT_TRUE(tool);
        EXPECT_FALSE(tool->isSystemApp);
        EXPECT_EQ(tool->version, QString());
        // The blank name stays among the aliases. It finds no leftovers because the scan trims
        // names and drops empty ones.
        EXPECT_TRUE(tool->aliases.contains(QStringLiteral("  ")));
        EXPECT_TRUE(tool->aliases.contains(QStringLiteral("tool-bin")));
        EXPECT_FALSE(tool->aliases.contains(QStringLiteral("env")));
        // Found through the window class, since neither the entry's file name nor its displayed
        // name matches this folder.
        EXPECT_EQ(
            appUninstallerServicePathsOf(tool->residuals), QStringList {tree.home.cache(QStringLiteral("ToolWin"))});
        EXPECT_EQ(tool->residuals.constFirst().origin->path(), tree.home.cache(QStringLiteral("ToolWin")));
        EXPECT_EQ(tool->bundleOrigin->path(), tool->appURL);
        EXPECT_EQ(tool->iconURL, tree.icons + QStringLiteral("/hicolor/48x48/apps/demo-icon.png"));

        const InstalledAppItem *flat = named(apps, QStringLiteral("Flat"));
        ASSERT_TRUE(flat);
        EXPECT_EQ(flat->version, QStringLiteral("3.1"));
        EXPECT_EQ(flat->appURL, tree.flatpakRoot + QStringLiteral("/app/org.flat.App"));
        EXPECT_EQ(flat->mainSize, 500);
        // A flatpak is removed by the flatpak program and not by deleting its folder directly, and
        // it carries no observed file entry.
        EXPECT_FALSE(flat->bundleOrigin);
        EXPECT_FALSE(flat->isSystemApp);

        const InstalledAppItem *viewer = named(apps, QStringLiteral("Viewer"));
        ASSERT_TRUE(viewer);
        if (withAppImages) {
            EXPECT_EQ(viewer->appURL, tree.appImages + QStringLiteral("/Viewer.AppImage"));
            EXPECT_EQ(viewer->version, QStringLiteral("1.2"));
            EXPECT_TRUE(viewer->aliases.contains(QStringLiteral("viewer"))); // the lending entry's id
            EXPECT_EQ(viewer->mainSize, 2000);
            // The entry that starts the AppImage is listed as its leftover, so removing both
            // leaves no launcher without a program.
            EXPECT_EQ(appUninstallerServicePathsOf(viewer->residuals),
                QStringList {tree.user + QStringLiteral("/viewer.desktop")});
            EXPECT_EQ(named(apps, QStringLiteral("Bare"))->version, QString());
        } else {
            EXPECT_EQ(viewer->appURL, tree.user + QStringLiteral("/viewer.desktop"));
            // The version key belongs to the AppImage. When that file is missing, the entry is
            // listed without a version even though the key is still there.
            EXPECT_EQ(viewer->version, QString());
        }
    }
}

TEST(AppUninstallerScan, ChineseModeAndDisplayNameRules)
{
    ApplicationTree tree;
    tree.home.environment.chinese = true;
    const QList<InstalledAppItem> apps = UninstallerService(tree.home.environment).scanInstalledAppsNow({});
    // The language list is still German here, so the flag alone brings out the Chinese name. An
    // entry without one keeps the name it has.
    EXPECT_TRUE(named(apps, QStringLiteral("演示")));
    EXPECT_TRUE(named(apps, QStringLiteral("Werkzeug")));

    struct Case
    {
        QStringList candidates;
        bool chinese;
        QString expected;
    };
    // In Chinese mode a candidate with Chinese characters wins over an earlier one. Otherwise the
    // first candidate that is not blank is taken, and the file name serves when there is none.
    const QList<Case> cases = {
        {{QStringLiteral("Demo"), QStringLiteral("演示")}, true, QStringLiteral("演示")},
        {{QStringLiteral("Demo"), QStringLiteral("演示")}, false, QStringLiteral("Demo")},
        {{QStringLiteral("  "), QStringLiteral("Demo")}, true, QStringLiteral("Demo")},
        {{QStringLiteral(" \n"), QString()}, false, QStringLiteral("file")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UninstallerService::chooseDisplayName(c.candidates, QStringLiteral("file"), c.chinese), c.expected);
}

TEST(AppUninstallerScan, NamesReadInTheAppsLanguageWithItsChineseScript)
{
    ApplicationTree tree(false);
    const QString entries = tree.home.folder.path() + QStringLiteral("/browser-entries");
    writeTestFile(entries + QStringLiteral("/browser.desktop"),
        QByteArray("[Desktop Entry]\nType=Application\nName=Chromium Web Browser\nName[de]=Chromium-Webbrowser\n")
            + "Name[zh_CN]=" + QStringLiteral("Chromium 网页浏览器").toUtf8()
            + "\nName[zh_TW]=" + QStringLiteral("Chromium 網頁瀏覽器").toUtf8() + "\nExec=chromium\n");
    // Leaves a single entry to be found, so the list's first element is the browser in each case.
    tree.home.environment.applications.systemEntries = {entries};
    tree.home.environment.applications.userEntries = {};
    const struct
    {
        QString app;
        QStringList system;
        QString shown;
    } cases[] {
        {QStringLiteral("en"), {QStringLiteral("de_DE.UTF-8")}, QStringLiteral("Chromium Web Browser")},
        {QStringLiteral("fr"), {QStringLiteral("zh_CN.UTF-8")}, QStringLiteral("Chromium Web Browser")},
        {QStringLiteral("de"), {QStringLiteral("en_US.UTF-8")}, QStringLiteral("Chromium-Webbrowser")},
        {QStringLiteral("zh-Hant"), {QStringLiteral("zh_CN.UTF-8")}, QStringLiteral("Chromium 網頁瀏覽器")},
        {QStringLiteral("zh-Hans"), {QStringLiteral("zh_TW.UTF-8")}, QStringLiteral("Chromium 网页浏览器")},
    };
    for (const auto &c : cases) {
        // The application's language decides and the system's does not replace it. French with a
        // Chinese system falls back to the untranslated name, as the entry has none for French.
        // For Chinese the script picks the variant: Hant reads zh_TW even on a zh_CN system, and
        // Hans the reverse.
        tree.home.environment.useLanguages(c.app, c.system);
        const QList<InstalledAppItem> apps = UninstallerService(tree.home.environment).scanInstalledAppsNow({});
        ASSERT_EQ(apps.size(), 1) << c.app.toStdString();
        EXPECT_EQ(apps.first().name, c.shown) << c.app.toStdString();
    }
}

// Runs against the machine's own packages, so it claims little: each entry counts as a system
// application and at least one gets a version. Entries that belong to no package may stay without
// one. It is skipped where there are no entries or no dpkg-query.
TEST(AppUninstallerScan, RealDpkgQueryVersionsASystemEntry)
{
    const QStringList entries = QDir(QStringLiteral("/usr/share/applications"))
                                    .entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    if (entries.isEmpty() || !QFileInfo(QStringLiteral("/usr/bin/dpkg-query")).isExecutable())
        GTEST_SKIP() << "no packaged desktop entry here";
    UninstallerHome home;
    home.environment.applications.systemEntries = {QStringLiteral("/usr/share/applications")};
    home.environment.applications.userEntries.clear();
    home.environment.applications.flatpakRoots.clear();
    const QList<InstalledAppItem> apps = UninstallerService(home.environment).scanInstalledAppsNow({});
    int versioned = 0;
    for (const InstalledAppItem &app : apps) {
        EXPECT_TRUE(app.isSystemApp) << app.appURL.toStdString();
        versioned += app.version.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(versioned, 0);
}

TEST(AppUninstallerEngine, FlatpakGoesThroughFlatpak)
{
    ApplicationTree tree;
    const UninstallerService service(tree.home.environment);
    const QList<InstalledAppItem> apps = service.scanInstalledAppsNow({});
    const InstalledAppItem *flat = named(apps, QStringLiteral("Flat"));
    ASSERT_TRUE(flat);
    // No leftovers are selected, so the 500 bytes freed are the size of the flatpak's own folder.
    const UninstallResult result = service.uninstallNow(*flat, {}, true, {});
    EXPECT_TRUE(result.mainAppDeleted);
    EXPECT_EQ(result.totalFreedBytes, 500);
    QFile arguments(tree.home.folder.path() + QStringLiteral("/flatpak-arguments"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The last, empty element comes from the NUL after the final argument. The "--" before the id
    // keeps an id from being read as an option, and "--user" selects the user's installation,
    // where this one lies.
    EXPECT_EQ(arguments.readAll().split('\0'),
        QByteArrayList({"uninstall", "--user", "--noninteractive", "-y", "--", "org.flat.App", ""}));
    EXPECT_FALSE(QFileInfo::exists(flat->appURL));
}

TEST(AppUninstallerService, RunsOnItsThreadAndAnswersOnTheReceiversThread)
{
    UninstallerHome home;
    const AppResidualItem cache = leftover(home.cache(QStringLiteral("Threaded")), 3);
    writeTestFile(cache.url, "abc");
    UninstallerService service(home.environment);
    // Lives on the test's thread, so the answer is delivered there, and only while that thread
    // runs an event loop.
    QObject receiver;
    std::optional<UninstallResult> outcome;
    QThread *progressThread = nullptr;
    QEventLoop loop;
    service.uninstall(
        application(home, {cache}), appUninstallerServiceIdsOf({cache}), true, &receiver,
        [&](const QString &) { progressThread = QThread::currentThread(); },
        [&](const UninstallResult &result) {
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            outcome = result;
            loop.quit();
        });
    // Ends the loop when no answer arrives. The check for an outcome then fails instead of the
    // test hanging.
    QTimer::singleShot(TestEnvironment::eventWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->deletedResiduals, QList<AppResidualItem>({cache}));
    // The progress callback runs on the service's thread, unlike the final answer. A callback that
    // touches objects of the receiver's thread has to hand over the call itself.
    EXPECT_NE(progressThread, QThread::currentThread());
}

namespace {

// An application's actions on the bus: records each ActivateAction call.
class QuitAction final : public QDBusVirtualObject
{
public:
    QStringList actions;
    // Stays null until the test begins to wait. A call that arrives earlier is still recorded but
    // has no loop to end.
    QEventLoop *loop = nullptr;

    QString introspect(const QString &) const override { return {}; }
    // Returning true marks the message as handled, and false leaves other calls to QtDBus. The
    // first argument of ActivateAction is the action's name.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.Application")
            || message.member() != QLatin1String("ActivateAction") || message.arguments().isEmpty())
            return false;
        actions << message.arguments().constFirst().toString();
        if (loop)
            loop->quit();
        return true;
    }
};

} // namespace

TEST(AppUninstallerRunning, QuitGoesOverTheBusOnlyToAnOwnedName)
{
    QTemporaryDir folder;
    QProcess daemon;
    // A bus of the test's own keeps the test away from the user's session. The daemon prints its
    // address on the first line, and --nofork keeps it a child that can be killed at the end.
    daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
            QStringLiteral("--address=unix:dir=") + folder.path()});
    if (!daemon.waitForStarted(TestEnvironment::eventWaitMs))
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(daemon.waitForReadyRead(TestEnvironment::eventWaitMs));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // Opened in an inner block because a bus connection is closed only after the last
        // QDBusConnection object for it is gone. The calls after the block depend on that.
        QDBusConnection app = QDBusConnection::connectToBus(address, QStringLiteral("uninstaller-test-app"));
        QuitAction action;
        // The object path follows from the name as the desktop entry specification sets out for
        // D-Bus activation: dots become slashes and a hyphen becomes an underscore, so
        // org.example.Bus-App is found at /org/example/Bus_App.
        ASSERT_TRUE(app.registerVirtualObject(QStringLiteral("/org/example/Bus_App"), &action));
        ASSERT_TRUE(app.registerService(QStringLiteral("org.example.Bus-App")));

        UninstallerHome home;
        home.environment.busAddress = address;
        const UninstallerService service(home.environment);
        // Nobody owns this name on the bus and no process carries the id, so the answer has to be
        // false rather than a request sent into the void.
        EXPECT_FALSE(service.terminateRunningApp(QStringLiteral("org.example.NotOnTheBus"), std::nullopt));
        EXPECT_TRUE(service.terminateRunningApp(QStringLiteral("org.example.Bus-App"), std::nullopt));
        QEventLoop loop;
        action.loop = &loop;
        QTimer::singleShot(TestEnvironment::eventWaitMs, &loop, &QEventLoop::quit);
        // The call may already have been recorded before this point. Waiting then would last until
        // the timer fires, because nothing would end the loop.
        if (action.actions.isEmpty())
            loop.exec();
        EXPECT_EQ(action.actions, QStringList {QStringLiteral("quit")});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("uninstaller-test-app"));
    QDBusConnection::disconnectFromBus(QStringLiteral("orvanta-app-uninstaller"));
    daemon.kill();
    daemon.waitForFinished();
}

// The sort by size has to be stable. The list holds 40 items because common sort implementations
// handle short ranges by insertion, which keeps the order of equals and would hide an unstable
// sort.
TEST(AppUninstallerScan, EqualTotalsKeepTheListingOrder)
{
    UninstallerHome home;
    ApplicationCatalog::Folders &folders = home.environment.applications;
    folders.systemEntries.clear();
    folders.userEntries.clear();
    folders.dpkgQuery.clear();
    folders.flatpak.clear();
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        // Padding to two digits makes the order by name match the order by number: same02 comes
        // before same10.
        const QString name = QStringLiteral("same%1").arg(i, 2, 10, QLatin1Char('0'));
        writeTestFile(folders.appImages + QLatin1Char('/') + name + QStringLiteral(".AppImage"),
            QByteArray(i % 3 ? 64 : 128, 'x'));
        if (i % 3 == 0)
            expected << name;
    }
    for (int i = 0; i < 40; ++i) {
        if (i % 3)
            expected << QStringLiteral("same%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    QStringList names;
    for (const InstalledAppItem &app : UninstallerService(home.environment).scanInstalledAppsNow({}))
        names << app.name;
    EXPECT_EQ(names, expected);
}
