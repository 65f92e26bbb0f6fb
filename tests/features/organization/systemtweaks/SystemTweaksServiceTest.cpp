// The system tweaks service over desktops made by the tests: stand-in setting programs with a
// recording runner, and the real gsettings over a keyfile store with schemas compiled here.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemtweaks/MacSystemTweaksService.h"
#include "platform/threading/ManualClock.h"
#include "support/PrivateBus.h"
#include "support/TestEnvironment.h"
#include "support/TestTexts.h"
#include "support/TestFiles.h"

namespace {

using TweaksService = MacSystemTweaksService;
using Setting = DesktopTweaks::Setting;
using Result = MacShellRunner::Result;

// Writes an executable shell script at the path. The permissions are set second because the file
// has to exist before it can be given the execute bit. With the default body the program exits 0
// and prints nothing.
void systemTweaksServiceWriteProgram(const QString &path, const QByteArray &body = "exit 0\n")
{
    // The interpreter line is added here, so callers pass only commands, each ended by its own
    // newline.
    writeTestFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The schemas of the settings used here, with their ids, keys and types.
const QByteArray fileChooserSchema = R"(<schemalist>
  <schema id="org.gtk.gtk4.Settings.FileChooser" path="/org/gtk/gtk4/settings/file-chooser/">
    <key name="show-hidden" type="b"><default>false</default></key>
    <key name="sort-directories-first" type="b"><default>false</default></key>
  </schema>
</schemalist>
)";
// The false default matters to the reset in the keyfile test, which expects the state to equal a
// default FinderTweaks afterwards.
const QByteArray nautilusSchema = R"(<schemalist>
  <schema id="org.gnome.nautilus.preferences" path="/org/gnome/nautilus/preferences/">
    <key name="always-use-location-entry" type="b"><default>false</default></key>
  </schema>
</schemalist>
)";
// An enum key takes only its listed nicks, so gsettings refuses a format other than png or jpg
// here. The default is written in GVariant text, which is why png carries its own quotes inside
// the XML.
const QByteArray screenshotSchema = R"(<schemalist>
  <enum id="org.gnome.gnome-screenshot.file-types">
    <value nick="png" value="0"/>
    <value nick="jpg" value="1"/>
  </enum>
  <schema id="org.gnome.gnome-screenshot" path="/org/gnome/gnome-screenshot/">
    <key name="default-file-type" enum="org.gnome.gnome-screenshot.file-types"><default>'png'</default></key>
    <key name="auto-save-directory" type="s"><default>''</default></key>
  </schema>
</schemalist>
)";

// Waits for `condition` while `clock` moves on, so every pause passes at once.
void waitPassing(ManualClock &clock, const std::function<bool()> &condition)
{
    // The clock moves before the condition is read, and qWaitFor handles events between polls. A
    // pause that a queued callback starts is therefore ended by the next poll. A timeout marks the
    // test failed but lets the caller go on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            clock.advance(1000);
            return condition();
        },
        TestEnvironment::eventWaitMs));
}

// A desktop of the test's own: stand-ins of every setting program (or the real ones), schema
// files, a runner that records each vector, a hold and a clock the test drives.
struct Tweaks
{
    // Declared first so that it is destroyed last, after the service that uses the files in it.
    QTemporaryDir folder;
    // Each entry is the program's full path followed by its arguments. A detached launch has the
    // word "detached" in front.
    QList<QStringList> runs;
    // Gives the result for a recorded vector. When it is unset, a program counts as having
    // succeeded with no output. It is not asked while realPrograms is on.
    std::function<Result(const QStringList &)> answer;
    // Read again at each run, so a test may turn it on after construction. The folders the backend
    // searches were fixed by then and do not change with it.
    bool realPrograms = false;
    ManualClock clock; // its pauses pass when the test moves it
    // What acquiring the hold returns. A refused attempt still counts in holds, so holds and
    // releases can be compared only as long as nothing was refused.
    bool holdWorks = true;
    int holds = 0;
    int releases = 0;
    // Declared last so that it is destroyed first. Its callbacks use the counters, the run list
    // and the clock above, which must still exist while it goes away.
    std::unique_ptr<TweaksService> service;

    // Puts programs, schemas and the socket file on disk before building the backend and the
    // service, so they are there whenever either looks. The callbacks capture this and the address
    // of clock, so a Tweaks must stay where it was built.
    explicit Tweaks(const QString &currentDesktop, bool real = false, double timeout = 30)
        : realPrograms(real)
    {
        const QString bin = folder.path() + QStringLiteral("/bin");
        // These are made in real mode too, because the service's own program folder below still
        // points at them.
        for (const char *name : {"gsettings", "kreadconfig5", "kwriteconfig5", "xfconf-query", "resolvectl",
                 "systemctl", "nautilus", "thunar", "plasmashell", "xfce4-panel", "dbus-send"})
            systemTweaksServiceWriteProgram(bin + QLatin1Char('/') + QLatin1String(name));
        const QString schemas = folder.path() + QStringLiteral("/schemas");
        writeTestFile(schemas + QStringLiteral("/org.gtk.gtk4.Settings.FileChooser.gschema.xml"), fileChooserSchema);
        writeTestFile(schemas + QStringLiteral("/org.gnome.nautilus.gschema.xml"), nautilusSchema);
        writeTestFile(schemas + QStringLiteral("/org.gnome.gnome-screenshot.gschema.xml"), screenshotSchema);
        // An empty plain file is put at the path the service is given as the resolver's socket.
        writeTestFile(folder.path() + QStringLiteral("/resolved.socket"), {});

        // The config and data folders are only named here. Nothing in this constructor creates
        // them.
        DesktopTweaks::Folders folders;
        folders.configHome = folder.path() + QStringLiteral("/config");
        folders.dataHome = folder.path() + QStringLiteral("/data");
        folders.schemaFolders = {schemas};
        // Only the backend's search moves to /usr/bin in real mode.
        folders.programFolders = real ? QStringList {QStringLiteral("/usr/bin")} : QStringList {bin};

        TweaksService::Environment environment;
        environment.backend = DesktopTweaks(currentDesktop, folders);
        // The vector is recorded before the program runs, so one that fails or hangs is listed as
        // well. The result's values are, in order, output, error output, exit code and success.
        environment.run = [this](const QString &program, const QStringList &arguments, double limit) {
            runs << (QStringList {program} + arguments);
            if (realPrograms)
                return MacShellRunner::runBlocking(program, arguments, limit);
            return answer ? answer(runs.constLast()) : Result {{}, {}, 0, true};
        };
        // Starts nothing and reports success. The extra first word lets a test tell a detached
        // launch from a normal run of the same program.
        environment.detach = [this](const QString &program, const QStringList &arguments) {
            runs << (QStringList {QStringLiteral("detached"), program} + arguments);
            return true;
        };
        // Counts the attempt first and then answers, so holds minus releases is the number of
        // holds open as long as holdWorks stays true.
        environment.hold.acquire = [this] {
            ++holds;
            return holdWorks;
        };
        environment.hold.release = [this] { ++releases; };
        // The service gets a pointer to the test's clock, so its pauses end only when the test
        // advances it.
        environment.clock = &clock;
        environment.resolvedSocket = folder.path() + QStringLiteral("/resolved.socket");
        environment.programFolders = {bin};
        environment.downloads = folder.path() + QStringLiteral("/home/Downloads");
        environment.pictures = folder.path() + QStringLiteral("/home/Pictures");
        environment.desktopFolder = folder.path() + QStringLiteral("/home/Desktop");
        environment.commandTimeout = timeout;
        service = std::make_unique<TweaksService>(std::move(environment));
    }

    QString program(const char *name) const { return folder.path() + QStringLiteral("/bin/") + QLatin1String(name); }
    // Runs the clock's waits until none is left.
    void elapse()
    {
        // This loops because a callback run by one advance may ask for another pause. It ends only
        // once no callback asks for more.
        while (clock.pendingCount() > 0)
            clock.advance(1000);
    }
    // Handles events but leaves the clock alone, so an operation stops at its first pause and the
    // test can look at it there. Use waitPassing to get past the pauses.
    void waitFor(const std::function<bool()> &condition) const
    {
        EXPECT_TRUE(QTest::qWaitFor(condition, TestEnvironment::eventWaitMs));
    }
    // The leading colons pick the free function. Without them the name would find this member,
    // which takes one argument, and the call would not compile.
    void waitPassing(const std::function<bool()> &condition) { ::waitPassing(clock, condition); }
    // Reads the settings again and returns when the service reports the end. The clock is not
    // moved, so this suits a refresh that needs no pause.
    void refresh()
    {
        bool done = false;
        service->refreshAllStates([&done] { done = true; });
        waitFor([&done] { return done; });
    }
};

} // namespace

// Checks the service's static rules, which need no desktop, clock or running program.
TEST(SystemTweaksRules, TruthsFormatsLocationsAndCommandLines)
{
    // Case and surrounding white space do not count: " YES\n" is as true as "Yes".
    for (const char *yes : {" YES\n", "1", "true", "Yes"})
        EXPECT_TRUE(TweaksService::isTruthy(QLatin1String(yes))) << yes;
    // "on" is not among the accepted words, so a program that prints it is read as off.
    for (const char *no : {"on", "", "0", "false"})
        EXPECT_FALSE(TweaksService::isTruthy(QLatin1String(no))) << no;

    using Parsed = std::pair<QString, QStringList>;
    // A run of spaces separates words once, so three spaces give one argument and no empty ones.
    EXPECT_EQ(TweaksService::parseCommandLine(QStringLiteral("killall   Dock")),
        Parsed(QStringLiteral("killall"), {QStringLiteral("Dock")}));
    // A blank line still gives a program to run, /bin/echo without arguments, rather than an empty
    // program name.
    EXPECT_EQ(TweaksService::parseCommandLine(QStringLiteral("   ")), Parsed(QStringLiteral("/bin/echo"), {}));
    // A line that starts like a shell assignment is not split. It goes to bash as one trimmed
    // argument, because only a shell gives it a meaning.
    EXPECT_EQ(TweaksService::parseCommandLine(QStringLiteral(" a=b ")),
        Parsed(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("a=b")}));

    // Trimmed and lower-cased, so the output of a program can be passed in with its newline.
    EXPECT_EQ(TweaksService::screenshotFormat(QStringLiteral("JPG\n")), QStringLiteral("jpg"));
    EXPECT_EQ(TweaksService::screenshotFormat(QString()), QStringLiteral("png"));
    // A format that is not known passes through unchanged. The refusal of formats belongs to
    // setScreenshotFormat, tested further down.
    EXPECT_EQ(TweaksService::screenshotFormat(QStringLiteral("heic")), QStringLiteral("heic"));

    // Localized folder names show that the match uses the folders passed in and not just the
    // English words.
    const QString downloads = QStringLiteral("/home/u/下载");
    const QString pictures = QStringLiteral("/home/u/图片");
    struct Case
    {
        QString path;
        const char *expected;
    };
    // /srv/Pictures/Downloads holds both English names and counts as downloads, so that name is
    // tried first. The folder name with an added x is not inside the downloads folder, which shows
    // that a shared prefix is not enough. A path matching neither falls to desktop, while a null
    // path means pictures.
    const QList<Case> cases {
        {QStringLiteral("/home/u/下载/x"), "downloads"},
        {QStringLiteral("/home/u/图片"), "pictures"},
        {QStringLiteral("/srv/Pictures/Downloads"), "downloads"},
        {QStringLiteral("/home/u/Pictures/shots"), "pictures"},
        {QStringLiteral("/home/u/下载x"), "desktop"},
        {QStringLiteral("/tmp"), "desktop"},
        {QString(), "pictures"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TweaksService::screenshotLocation(c.path, downloads, pictures), QLatin1String(c.expected))
            << c.path.toStdString();
}

// Builds the backend for several desktop names and checks what each offers, then flips hidden
// files through the service to see the same vector really run.
TEST(SystemTweaksDesktops, EachDesktopGivesItsOwnProgramsOrNothing)
{
    struct Case
    {
        const char *desktop;
        DesktopTweaks::Desktop expected;
        // When empty, the arguments are not compared in this table.
        QStringList hiddenOn; // the write vector after the program
        QList<Setting> available;
    };
    // The three file manager settings that the GNOME, Plasma and Xfce rows share.
    const QList<Setting> finder {Setting::hiddenFiles, Setting::fullPath, Setting::foldersFirst};
    // "ubuntu:GNOME" shows that the desktop is found within a colon-separated list. Xfce offers
    // the file manager settings but no screenshot ones, and X-Cinnamon counts as no known desktop.
    const QList<Case> cases {
        {"ubuntu:GNOME", DesktopTweaks::Desktop::gnome,
            {QStringLiteral("set"), QStringLiteral("org.gtk.gtk4.Settings.FileChooser"), QStringLiteral("show-hidden"),
                QStringLiteral("true")},
            finder + QList<Setting> {Setting::screenshotFormat, Setting::screenshotFolder}},
        {"KDE", DesktopTweaks::Desktop::plasma, {},
            finder + QList<Setting> {Setting::screenshotFormat, Setting::screenshotFolder}},
        {"XFCE", DesktopTweaks::Desktop::xfce,
            {QStringLiteral("-c"), QStringLiteral("thunar"), QStringLiteral("-p"), QStringLiteral("/last-show-hidden"),
                QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("bool"), QStringLiteral("-s"),
                QStringLiteral("true")},
            finder},
        {"X-Cinnamon", DesktopTweaks::Desktop::none, {}, {}},
        {"", DesktopTweaks::Desktop::none, {}, {}},
    };
    for (const Case &c : cases) {
        Tweaks tweaks(QLatin1String(c.desktop));
        const DesktopTweaks &backend = tweaks.service->backend();
        EXPECT_EQ(backend.desktop(), c.expected) << c.desktop;
        // Settings that no row lists, such as fileExtensions and menuBarSpacing, are asked for as
        // well, so the test fails if one becomes available unnoticed.
        for (Setting setting : {Setting::hiddenFiles, Setting::fileExtensions, Setting::fullPath, Setting::foldersFirst,
                 Setting::screenshotShadow, Setting::screenshotFormat, Setting::screenshotFolder,
                 Setting::menuBarSpacing}) {
            EXPECT_EQ(backend.isAvailable(setting), c.available.contains(setting)) << c.desktop << " " << int(setting);
        }
        if (!c.hiddenOn.isEmpty()) {
            EXPECT_EQ(backend.write(Setting::hiddenFiles, QStringLiteral("true"))->arguments, c.hiddenOn) << c.desktop;
        }

        // A flip runs the write, then reads back; an unavailable one runs nothing.
        tweaks.answer = [](const QStringList &vector) {
            // Tells reads from writes by the shape of the vector: gsettings reads with "get",
            // kreadconfig5 with "--default", and xfconf-query with "-p" but no "-s". Reads answer
            // true and writes answer nothing, as if the store had taken the value.
            const bool isRead = vector.contains(QStringLiteral("get")) || vector.contains(QStringLiteral("--default"))
                || (vector.contains(QStringLiteral("-p")) && !vector.contains(QStringLiteral("-s")));
            return Result {isRead ? QStringLiteral("true\n") : QString(), {}, 0, true};
        };
        tweaks.service->toggleHiddenFiles();
        // The refusal is told at once, so this branch needs no wait before it looks at the
        // message.
        if (c.available.isEmpty()) {
            EXPECT_TRUE(tweaks.runs.isEmpty()) << c.desktop;
            EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text("system-tweaks.unavailable-desktop"));
            continue;
        }
        tweaks.waitFor([&] { return tweaks.service->actionFeedbackMessage().has_value(); });
        // One run for the write and one for the read back. This has to stop the test on a
        // mismatch, because the next check indexes into the list.
        ASSERT_EQ(tweaks.runs.size(), 2) << c.desktop;
        EXPECT_EQ(tweaks.runs.at(0),
            QStringList {backend.write(Setting::hiddenFiles, QStringLiteral("true"))->program}
                + backend.write(Setting::hiddenFiles, QStringLiteral("true"))->arguments);
        EXPECT_TRUE(tweaks.service->finderState().showHiddenFiles) << c.desktop;
        EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text("system-tweaks.finder-hidden-shown"));
    }
}

// A switch changes its state only if the write succeeds and the value read back is the one wanted.
// Each row breaks one of these two conditions.
TEST(SystemTweaksService, AFailedOrUnreadWriteKeepsTheStateAndSaysSo)
{
    struct Case
    {
        const char *what;
        Result write;
        QString readBack;
    };
    // In the first row the read would answer true, yet the state must stay false because the write
    // failed. In the second the write reports success, but the store still says false.
    const QList<Case> cases {
        {"write fails", Result {{}, QStringLiteral("no bus"), 1, false}, QStringLiteral("true")},
        {"write ignored", Result {{}, {}, 0, true}, QStringLiteral("false")},
    };
    for (const Case &c : cases) {
        Tweaks tweaks(QStringLiteral("GNOME"));
        tweaks.answer = [&c](const QStringList &vector) {
            return vector.contains(QStringLiteral("set")) ? c.write : Result {c.readBack, {}, 0, true};
        };
        // The state starts at false, so this flip asks for true.
        tweaks.service->toggleFoldersOnTop();
        tweaks.waitFor([&] { return tweaks.service->actionFeedbackMessage().has_value(); });
        EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text("system-tweaks.change-failed")) << c.what;
        EXPECT_FALSE(tweaks.service->finderState().foldersOnTop) << c.what;
    }
}

TEST(SystemTweaksService, ScreenshotFormatsAreCheckedBeforeAnythingRuns)
{
    Tweaks tweaks(QStringLiteral("GNOME"));
    // Refused before a vector is built, so the message is there without a wait and the run list
    // stays empty.
    tweaks.service->setScreenshotFormat(QStringLiteral("gif"));
    EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text("common.cancel"));
    EXPECT_TRUE(tweaks.runs.isEmpty());

    // gsettings prints a string in GVariant quotes. The state can equal jpg below only if the
    // service strips the quotes and the newline.
    tweaks.answer = [](const QStringList &vector) {
        return Result {vector.contains(QStringLiteral("get")) ? QStringLiteral("'jpg'\n") : QString(), {}, 0, true};
    };
    tweaks.service->setScreenshotFormat(QStringLiteral("JPG"));
    tweaks.waitFor([&] { return tweaks.service->screenshotState().format == QLatin1String("jpg"); });
    // The store gets the lower-case name in GVariant quotes, while the message shown to the user
    // has JPG in capitals.
    EXPECT_EQ(tweaks.runs.first(),
        (QStringList {tweaks.program("gsettings"), QStringLiteral("set"), QStringLiteral("org.gnome.gnome-screenshot"),
            QStringLiteral("default-file-type"), QStringLiteral("'jpg'")}));
    EXPECT_EQ(tweaks.service->actionFeedbackMessage(),
        AppLocalization::format(QStringLiteral("system-tweaks.screenshot-format-changed"), {QStringLiteral("JPG")}));
}

// Overlaps two operations with pauses of different lengths and records what a listener sees at
// each change.
TEST(SystemTweaksService, TheBusyFlagFallsAfterTheMessageAndOnlyWhenEveryOperationEnded)
{
    Tweaks tweaks(QStringLiteral("GNOME"));
    // The busy flag and the message as they stand when each changed signal arrives, which is what
    // a view would draw.
    QList<std::pair<bool, std::optional<QString>>> seen;
    QObject::connect(tweaks.service.get(), &TweaksService::changed,
        [&] { seen << std::pair(tweaks.service->isExecutingAction(), tweaks.service->actionFeedbackMessage()); });
    tweaks.service->restartFinder();
    tweaks.service->flushDNSCache();
    EXPECT_TRUE(tweaks.service->isExecutingAction());
    // Both operations have run their programs and now wait on the clock. Advancing earlier could
    // miss a pause that had not begun.
    tweaks.waitFor([&] { return tweaks.clock.pendingCount() == 2; });
    EXPECT_TRUE(tweaks.service->isExecutingAction()); // through the waits
    // At 500 the restart ends and sets its message, but the flush is still open, so the flag stays
    // up. Another 100 ends the flush at 600, and only then does the flag fall.
    tweaks.clock.advance(500);                        // the restart's pause
    EXPECT_TRUE(tweaks.service->isExecutingAction()); // the other still runs
    EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text("system-tweaks.finder-restarted"));
    tweaks.clock.advance(100); // the flush's
    EXPECT_FALSE(tweaks.service->isExecutingAction());
    EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text("system-tweaks.rescue-dns-flushed"));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.constLast(), std::pair(false, std::optional<QString>(text("system-tweaks.rescue-dns-flushed"))));
    // No listener may see the flag down with an older message or none. That holds only if the
    // message is set before the flag falls.
    for (const auto &[busy, message] : seen)
        EXPECT_TRUE(busy || message == text("system-tweaks.rescue-dns-flushed"));
}

// A refresh that started first may deliver an old value after the user's flip. The service has to
// drop that value instead of showing the switch off again.
TEST(SystemTweaksService, ARefreshBegunBeforeAFlipDoesNotUndoIt)
{
    Tweaks tweaks(QStringLiteral("GNOME"));
    bool written = false;
    // Reads answer what the store held when they began: false until the flip's write.
    tweaks.answer = [&written](const QStringList &vector) {
        if (vector.contains(QStringLiteral("set")))
            written = true;
        return Result {vector.contains(QStringLiteral("get"))
                ? (written ? QStringLiteral("true") : QStringLiteral("false"))
                : QString(),
            {}, 0, true};
    };
    bool refreshed = false;
    // Not waited for, so its reads are still open when the flip below starts.
    tweaks.service->loadFinderTweaks([&refreshed] { refreshed = true; });
    written = false;
    tweaks.service->toggleHiddenFiles();
    // Waits for both to end. Checking after the flip alone would miss a late refresh that
    // overwrites it.
    tweaks.waitFor([&] { return refreshed && tweaks.service->actionFeedbackMessage().has_value(); });
    EXPECT_TRUE(tweaks.service->finderState().showHiddenFiles);
}

// Runs a real process that outlasts its limit and expects the same outcome as a failed write.
TEST(SystemTweaksService, AHungProgramFailsAtTheTimeLimit)
{
    Tweaks tweaks(QStringLiteral("GNOME"), false, 1);
    systemTweaksServiceWriteProgram(tweaks.program("gsettings"), "exec sleep 30\n");
    tweaks.realPrograms = true;
    tweaks.service->togglePathInTitle();
    tweaks.waitFor([&] { return tweaks.service->actionFeedbackMessage().has_value(); });
    EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text("system-tweaks.change-failed"));
    EXPECT_FALSE(tweaks.service->finderState().showPathInTitle);
}

// Drives the countdown by calling tick directly, so no real time passes. Each start must be
// matched by one release, however the run ends.
TEST(SystemTweaksCaffeine, CountsDownHoldsOnceAndReleases)
{
    Tweaks tweaks(QStringLiteral("GNOME"));
    TweaksService &service = *tweaks.service;
    // Fifteen minutes are 900 seconds, and each tick takes one away.
    service.startCaffeine(CaffeineDuration::fifteenMinutes);
    EXPECT_EQ(service.caffeineRemainingSeconds(), 900);
    service.tick();
    EXPECT_EQ(service.caffeineRemainingSeconds(), 899);

    // Starting again while active replaces the remaining time instead of adding to it.
    service.startCaffeine(CaffeineDuration::oneHour);
    EXPECT_EQ(service.caffeineRemainingSeconds(), 3600);
    EXPECT_TRUE(service.isCaffeineTimerRunning());
    // The difference is checked, not the count, so the service may keep the old hold or exchange
    // it. What it must not do is have two open.
    EXPECT_EQ(tweaks.holds - tweaks.releases, 1);

    service.stopCaffeine();
    EXPECT_FALSE(service.isCaffeineActive());
    // Stopping keeps the last choice, so the selected duration does not tell whether the mode is
    // on.
    EXPECT_EQ(service.caffeineSelectedDuration(), CaffeineDuration::oneHour);
    EXPECT_EQ(tweaks.holds, tweaks.releases);

    // Without an end the mode is active with zero seconds left and no timer, so zero remaining
    // must not be read as off.
    service.startCaffeine(CaffeineDuration::indefinite);
    EXPECT_TRUE(service.isCaffeineActive());
    EXPECT_EQ(service.caffeineRemainingSeconds(), 0);
    EXPECT_FALSE(service.isCaffeineTimerRunning());
    // Emitted by hand to run the quit handling without ending the test program. The empty braces
    // fill the signal's private argument.
    emit QCoreApplication::instance()->aboutToQuit({});
    EXPECT_FALSE(service.isCaffeineActive());
    EXPECT_EQ(tweaks.holds, tweaks.releases);

    // The tick that finds one second left ends the run.
    service.startCaffeine(CaffeineDuration::fifteenMinutes);
    // 899 ticks take 900 down to 1, with the mode still on.
    for (int i = 0; i < 899; ++i)
        service.tick();
    EXPECT_EQ(service.caffeineRemainingSeconds(), 1);
    EXPECT_TRUE(service.isCaffeineActive());
    service.tick();
    EXPECT_FALSE(service.isCaffeineActive());
    EXPECT_EQ(service.actionFeedbackMessage(), text("system-tweaks.caffeine-expired"));

    // A refused hold leaves the mode off and says so.
    tweaks.holdWorks = false;
    // The refused attempt is counted in holds, so the two counters no longer match and are not
    // compared from here on.
    service.startCaffeine(CaffeineDuration::thirtyMinutes);
    EXPECT_FALSE(service.isCaffeineActive());
    EXPECT_FALSE(service.isCaffeineTimerRunning());
    EXPECT_EQ(service.actionFeedbackMessage(), text("system-tweaks.caffeine-unavailable"));
    // Raw values are seconds: 1800 is thirty minutes. A number that matches no duration gives an
    // empty result.
    EXPECT_EQ(CaffeineDurations::fromRawValue(1800), CaffeineDuration::thirtyMinutes);
    EXPECT_FALSE(CaffeineDurations::fromRawValue(60));
}

// Runs each rescue action to its end and checks the message, the busy flag and whether a pause
// came before the message.
TEST(SystemTweaksRescue, SuccessFailureAndUnavailableAreTold)
{
    struct Case
    {
        const char *what;
        const char *desktop;
        std::function<void(TweaksService &)> run;
        std::function<Result(const QStringList &)> answer;
        const char *expected;
        // True when the action pauses on the clock before it tells the result.
        bool waits;
    };
    const auto ok = [](const QStringList &) { return Result {{}, {}, 0, true}; };
    const auto fail = [](const QStringList &) { return Result {{}, QStringLiteral("failed"), 1, false}; };
    // Vectors that name pipewire.service fail and the others succeed, as on a system that has only
    // PulseAudio. The service has to go on to the next sound service instead of giving up.
    const auto onlyPulse = [](const QStringList &vector) {
        const bool pipewire = vector.contains(QStringLiteral("pipewire.service"));
        return Result {{}, {}, pipewire ? 3 : 0, !pipewire};
    };
    // The same failing answer has two meanings: for DNS the action failed, while for audio no
    // sound service was found and the action is unavailable. Restarting the dock on GNOME is
    // unavailable even though the programs would succeed.
    const QList<Case> cases {
        {"dns", "GNOME", [](TweaksService &s) { s.flushDNSCache(); }, ok, "system-tweaks.rescue-dns-flushed", true},
        {"dns fails", "GNOME", [](TweaksService &s) { s.flushDNSCache(); }, fail, "system-tweaks.rescue-failed", false},
        {"audio", "GNOME", [](TweaksService &s) { s.restartCoreAudio(); }, ok, "system-tweaks.rescue-audio-reloaded",
            true},
        {"audio on pulse", "GNOME", [](TweaksService &s) { s.restartCoreAudio(); }, onlyPulse,
            "system-tweaks.rescue-audio-reloaded", true},
        {"no sound service", "GNOME", [](TweaksService &s) { s.restartCoreAudio(); }, fail,
            "system-tweaks.rescue-unavailable", false},
        {"dock on GNOME", "GNOME", [](TweaksService &s) { s.restartDock(); }, ok, "system-tweaks.rescue-unavailable",
            false},
        {"panel on Plasma", "KDE", [](TweaksService &s) { s.restartDock(); }, ok, "system-tweaks.rescue-dock-restarted",
            true},
        {"panel settings on an unknown desktop", "Sway", [](TweaksService &s) { s.openControlCenterSettings(); }, ok,
            "system-tweaks.control-center-unavailable", false},
    };
    for (const Case &c : cases) {
        Tweaks tweaks(QLatin1String(c.desktop));
        tweaks.answer = c.answer;
        c.run(*tweaks.service);
        // An action stops in one of two ways: at a pause when its programs succeeded, or with a
        // message when there is nothing to wait for.
        tweaks.waitFor(
            [&] { return tweaks.clock.pendingCount() > 0 || tweaks.service->actionFeedbackMessage().has_value(); });
        EXPECT_EQ(tweaks.clock.pendingCount() > 0, c.waits) << c.what;
        // During the pause the action is still busy and must not have announced success yet.
        if (c.waits) {
            EXPECT_TRUE(tweaks.service->isExecutingAction()) << c.what;
            EXPECT_FALSE(tweaks.service->actionFeedbackMessage()) << c.what;
        }
        // Does nothing for the rows without a pause, so both kinds share the checks below.
        tweaks.elapse();
        EXPECT_EQ(tweaks.service->actionFeedbackMessage(), text(c.expected)) << c.what;
        EXPECT_FALSE(tweaks.service->isExecutingAction()) << c.what;
    }

    // The panel replaces itself and keeps running, so it is launched detached. The launch is
    // recorded within the call, and no wait is needed.
    Tweaks plasma(QStringLiteral("KDE"));
    plasma.service->restartDock();
    EXPECT_EQ(plasma.runs.first(),
        (QStringList {QStringLiteral("detached"), plasma.program("plasmashell"), QStringLiteral("--replace")}));
    Tweaks audio(QStringLiteral("GNOME"));
    audio.service->restartCoreAudio();
    // The restart is the second vector, after a first run that has to succeed, so the test waits
    // for two.
    audio.waitFor([&] { return audio.runs.size() == 2; });
    EXPECT_EQ(audio.runs.at(1),
        (QStringList {audio.program("systemctl"), QStringLiteral("--user"), QStringLiteral("restart"),
            QStringLiteral("wireplumber"), QStringLiteral("pipewire"), QStringLiteral("pipewire-pulse")}));

    // Puts text on the clipboard first, so that finding it empty later proves it was cleared.
    QGuiApplication::clipboard()->setText(QStringLiteral("secret"));
    // Lets the audio restart finish first. Otherwise it would keep the busy flag up and could put
    // its own message over the clipboard's.
    audio.waitFor([&] { return audio.clock.pendingCount() > 0; });
    audio.elapse();
    audio.service->clearClipboard();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(audio.service->actionFeedbackMessage(), text("system-tweaks.rescue-clipboard-cleared"));
    EXPECT_FALSE(audio.service->isExecutingAction());
}

// Runs the real gsettings against the schemas written by Tweaks, so the quoting and parsing are
// checked against the program itself.
TEST(SystemTweaksGSettings, SwitchesRoundTripThroughAKeyfileStore)
{
    Tweaks tweaks(QStringLiteral("GNOME"), true);
    const QString schemas = tweaks.folder.path() + QStringLiteral("/schemas");
    // gsettings reads the compiled schema file and not the XML, so this has to come before its
    // first use.
    const MacShellRunner::Result compiled
        = MacShellRunner::runBlocking(QStringLiteral("/usr/bin/glib-compile-schemas"), {schemas}, 30);
    // Stops before the environment is changed, so an early end leaves nothing to restore.
    ASSERT_TRUE(compiled.succeeded) << compiled.errorOutput.toStdString();
    const QByteArray oldSchemaDir = qgetenv("GSETTINGS_SCHEMA_DIR");
    const QByteArray oldBackend = qgetenv("GSETTINGS_BACKEND");
    // Child processes inherit these variables. The keyfile backend keeps values in a file instead
    // of dconf, so the test needs no dconf service.
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(schemas));
    qputenv("GSETTINGS_BACKEND", "keyfile");
    TweaksService &service = *tweaks.service;

    service.toggleHiddenFiles();
    tweaks.waitFor([&] { return service.actionFeedbackMessage().has_value(); });
    // Reads the value again from the store, so the check below does not rest on what the flip left
    // in memory.
    tweaks.refresh();
    EXPECT_TRUE(service.finderState().showHiddenFiles);

    service.setScreenshotFormat(QStringLiteral("JPG"));
    tweaks.waitFor([&] { return service.screenshotState().format == QLatin1String("jpg"); });

    // A folder whose path holds a space, a quote and a dollar sign comes back unchanged.
    const QString downloads = tweaks.folder.path() + QStringLiteral("/it's $HOME dir/Downloads");
    // The downloads folder is fixed when a service is built, so the odd path needs a second
    // service. It uses the same schemas and store, and so sees what the first one wrote.
    TweaksService::Environment environment;
    DesktopTweaks::Folders folders;
    folders.schemaFolders = {schemas};
    folders.programFolders = {QStringLiteral("/usr/bin")};
    environment.backend = DesktopTweaks(QStringLiteral("GNOME"), folders);
    environment.run = [](const QString &program, const QStringList &arguments, double limit) {
        return MacShellRunner::runBlocking(program, arguments, limit);
    };
    environment.clock = &tweaks.clock;
    environment.downloads = downloads;
    environment.pictures = tweaks.folder.path() + QStringLiteral("/Pictures");
    environment.desktopFolder = tweaks.folder.path() + QStringLiteral("/Desktop");
    TweaksService located(environment);
    // The name is accepted with a capital and kept in lower case in the state.
    located.setScreenshotLocation(QStringLiteral("Downloads"));
    tweaks.waitPassing([&] { return located.actionFeedbackMessage().has_value(); });
    EXPECT_EQ(located.screenshotState().location, QStringLiteral("downloads"));
    // Asks the store directly, past the service. The value is a URL inside GVariant quotes, so
    // both layers are undone before the comparison with the plain path.
    const MacShellRunner::Result stored = MacShellRunner::runBlocking(QStringLiteral("/usr/bin/gsettings"),
        {QStringLiteral("get"), QStringLiteral("org.gnome.gnome-screenshot"), QStringLiteral("auto-save-directory")},
        30);
    EXPECT_EQ(QUrl(DesktopTweaks::unquoteGVariant(stored.output)).toLocalFile(), downloads);

    // The reset writes hidden files off and brings the rest back to the schema's defaults.
    located.resetFinderDefaults();
    // Waits for this exact text because the message of the previous action is still set, and a
    // check for any message would pass at once.
    tweaks.waitPassing([&] { return located.actionFeedbackMessage() == text("system-tweaks.finder-reset-done"); });
    EXPECT_EQ(located.finderState(), FinderTweaks {});
    located.resetScreenshotDefaults();
    tweaks.waitPassing([&] { return located.actionFeedbackMessage() == text("system-tweaks.screenshot-reset-done"); });
    // The first service stored jpg, so png here shows that the reset reached the shared store.
    EXPECT_EQ(located.screenshotState().format, QStringLiteral("png"));
    EXPECT_EQ(located.screenshotState().location, QStringLiteral("pictures"));

    qputenv("GSETTINGS_SCHEMA_DIR", oldSchemaDir);
    qputenv("GSETTINGS_BACKEND", oldBackend);
    // qgetenv gives an empty array for an unset variable, so an empty old value is removed again
    // rather than left set but empty.
    if (oldSchemaDir.isEmpty())
        qunsetenv("GSETTINGS_SCHEMA_DIR");
    if (oldBackend.isEmpty())
        qunsetenv("GSETTINGS_BACKEND");
}

// The same round trip with the real KDE config programs, whose values live in config files and
// need no schema or bus.
TEST(SystemTweaksPlasma, SwitchesRoundTripThroughKConfigFiles)
{
    ManualClock clock;
    TweaksService::Environment environment;
    DesktopTweaks::Folders folders;
    // The backend gets the standard config and data folders of this process, which its child
    // programs work out from the same environment. With other folders the two sides could use
    // different files.
    folders.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    folders.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    folders.programFolders = {QStringLiteral("/usr/bin")};
    environment.backend = DesktopTweaks(QStringLiteral("KDE"), folders);
    ASSERT_TRUE(environment.backend.isAvailable(Setting::hiddenFiles)) << "libkf5config-bin is a test package";
    environment.run = [](const QString &program, const QStringList &arguments, double limit) {
        return MacShellRunner::runBlocking(program, arguments, limit);
    };
    environment.clock = &clock;
    QTemporaryDir folder;
    // The quote, the space and the dollar sign check that the path survives being written and read
    // back without a shell expanding it.
    environment.downloads = folder.path() + QStringLiteral("/it's $HOME/Downloads");
    environment.pictures = folder.path() + QStringLiteral("/Pictures");
    environment.desktopFolder = folder.path() + QStringLiteral("/Desktop");
    TweaksService service(environment);
    // The pauses pass as the test waits.
    const auto waitFor = [&clock](const std::function<bool()> &condition) { waitPassing(clock, condition); };

    service.toggleHiddenFiles();
    waitFor([&] { return service.actionFeedbackMessage().has_value(); });
    EXPECT_EQ(service.actionFeedbackMessage(), text("system-tweaks.finder-hidden-shown"));
    bool refreshed = false;
    // Reads the files again, so the state checked below comes from what was really written.
    service.refreshAllStates([&refreshed] { refreshed = true; });
    waitFor([&refreshed] { return refreshed; });
    EXPECT_TRUE(service.finderState().showHiddenFiles);

    service.setScreenshotLocation(QStringLiteral("downloads"));
    // Waits on the state and not the message, since a message from the earlier switch may still be
    // set.
    waitFor([&] { return service.screenshotState().location == QLatin1String("downloads"); });
    service.setScreenshotFormat(QStringLiteral("JPG"));
    waitFor([&] { return service.screenshotState().format == QLatin1String("jpg"); });

    service.resetFinderDefaults();
    waitFor([&] { return service.actionFeedbackMessage() == text("system-tweaks.finder-reset-done"); });
    EXPECT_EQ(service.finderState(), FinderTweaks {});
}

// The same round trip with the real xfconf-query, on a bus of its own so that the session's
// settings are not touched.
TEST(SystemTweaksXfce, SwitchesRoundTripThroughXfconfOnAPrivateBus)
{
    // Declared before the service so that it is destroyed after it.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon is a test package";
    // xfconf-query reaches the xfconfd the bus starts for it.
    const QByteArray oldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Set before the first program runs, because a child process takes its copy of the environment
    // when it starts.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    ManualClock clock;
    TweaksService::Environment environment;
    DesktopTweaks::Folders folders;
    folders.programFolders = {QStringLiteral("/usr/bin")};
    environment.backend = DesktopTweaks(QStringLiteral("XFCE"), folders);
    ASSERT_TRUE(environment.backend.isAvailable(Setting::hiddenFiles)) << "xfconf is a test package";
    environment.run = [](const QString &program, const QStringList &arguments, double limit) {
        return MacShellRunner::runBlocking(program, arguments, limit);
    };
    environment.clock = &clock;
    TweaksService service(environment);
    // The pauses pass as the test waits.
    const auto waitFor = [&clock](const std::function<bool()> &condition) { waitPassing(clock, condition); };

    // Unset properties read as off.
    bool refreshed = false;
    service.refreshAllStates([&refreshed] { refreshed = true; });
    waitFor([&refreshed] { return refreshed; });
    EXPECT_EQ(service.finderState(), FinderTweaks {});

    service.togglePathInTitle();
    waitFor([&] { return service.actionFeedbackMessage().has_value(); });
    EXPECT_EQ(service.actionFeedbackMessage(), text("system-tweaks.finder-path-shown"));
    // The flag is still true from the first refresh. Without this the next wait would end at once
    // and the old state would be checked.
    refreshed = false;
    service.refreshAllStates([&refreshed] { refreshed = true; });
    waitFor([&refreshed] { return refreshed; });
    EXPECT_TRUE(service.finderState().showPathInTitle);

    service.resetFinderDefaults();
    // The message of the path switch is still set, so the wait has to name the one it wants.
    waitFor([&] { return service.actionFeedbackMessage() == text("system-tweaks.finder-reset-done"); });
    EXPECT_EQ(service.finderState(), FinderTweaks {});
    // Later tests in the same process must not inherit the address of a bus that ends with this
    // test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", oldAddress);
}
