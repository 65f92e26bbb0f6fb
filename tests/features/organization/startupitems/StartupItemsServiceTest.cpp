// The startup items' names, scan and switches, on folders, unit trees and entries made by the
// tests, with a runner and an elevator that record the argument vectors they get.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "core/localization/AppLocalization.h"
#include "features/organization/startupitems/StartupItemsError.h"
#include "features/organization/startupitems/MacStartupItemsService.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/startup/StartupEntries.h"
#include "support/TestFiles.h"

namespace {

using StartupService = MacStartupItemsService;

// A file that cannot be opened reads as empty, the same as an empty file. The tests compare the
// result with non-empty content, so a missing file shows up as a mismatch.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The extra text lands after Exec, still inside the [Desktop Entry] group, so it can add keys to
// it. It has to bring its own line ends, as in "Hidden=true\n".
QByteArray startupItemsServiceEntry(const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=Item\nExec=/usr/bin/item --start\n" + extra;
}

// The command goes in verbatim, so a caller can put systemd's prefix characters before the path.
// The [Install] section gives "systemctl enable" a target to link into; a unit without one is
// listed as static and cannot be switched.
QByteArray unit(const QByteArray &exec)
{
    return "[Unit]\n\n[Service]\nExecStart=" + exec + "\n\n[Install]\nWantedBy=multi-user.target\n";
}

// Folders of the test's own, a runner that records every vector (running only systemctl's
// listing for real), and an elevator that records and then runs the vector or is dismissed.
struct StartupHome
{
    // Deleted together with the struct, so the files of one test or one loop round never reach the
    // next.
    QTemporaryDir folder;
    // Its three functions hold a pointer to this struct, so the struct has to stay where it was
    // built for as long as a service uses them.
    StartupService::Environment environment;
    // The program comes first in each vector, followed by its arguments. Listings made by a scan
    // are recorded as well, so a test that compares the whole list must know whether its scans ran
    // one.
    QList<QStringList> runs;
    // Holds dismissed prompts too, because the elevator records the vector before it looks at the
    // dismiss flag.
    QList<QStringList> prompts;
    // Read when the prompt comes, not when the service is built, so a test can set it halfway and
    // a service made earlier follows.
    bool dismiss = false;
    // Checked at each systemctl --user call: whether the entry was renamed by then.
    std::function<void(const QStringList &)> onRun;
    std::optional<int> moveError; // the plain rename fails with this error

    StartupHome()
    {
        // The paths below are just names: no folder is made here. A test creates the sources it
        // wants by writing files into them, and the others stay absent.
        const QString root = folder.path();
        StartupSources &sources = environment.sources;
        sources.userAutostart = root + QStringLiteral("/config/autostart");
        sources.userUnits = root + QStringLiteral("/config/systemd/user");
        sources.systemAutostart = root + QStringLiteral("/xdg/autostart");
        sources.systemRoot = root + QStringLiteral("/root");
        sources.generatedUnits = root + QStringLiteral("/run/generator.late");
        environment.run = [this](const QString &program, const QStringList &arguments, double timeout) {
            runs << (QStringList {program} + arguments);
            // An empty std::function throws when called, hence the check. The hook runs before the
            // result is returned, so it sees the files as they are at the moment of the call.
            if (onRun)
                onRun(arguments);
            // The scan takes daemons and their states from this listing, so a made-up answer would
            // test nothing. Other commands, such as starting or stopping a user unit, must not
            // touch the session of whoever runs the tests.
            if (arguments.contains(QStringLiteral("list-unit-files")))
                return MacShellRunner::runBlocking(program, arguments, timeout);
            // Exit code 0 and success with no output, so the service goes on as if the command had
            // worked.
            return MacShellRunner::Result {{}, {}, 0, true};
        };
        // Stands in for the administrator prompt. The vector carries the program as its first
        // element, so it is split again before running.
        environment.elevate = [this](const QStringList &vector) {
            prompts << vector;
            if (dismiss)
                return MacShellRunner::Result {
                    {}, QStringLiteral("Error executing command as another user: Request dismissed"), 126, false};
            // Runs with the test's own rights, which suffice because the paths lie in its
            // temporary folder. The move or the switch therefore really happens and a later scan
            // can see it.
            return MacShellRunner::runBlocking(vector.first(), vector.mid(1), 30);
        };
        // With an error set it throws before touching any file, so a refused rename leaves both
        // names as they were. The error is looked up at each call and can be set after the service
        // was built.
        environment.move = [this](const QString &from, const QString &to) {
            if (moveError)
                throw FileOperationError(from, *moveError, QStringLiteral("refused"));
            FileOperations::moveNoReplace(from, to);
        };
    }

    QString path(const QString &relative) const { return folder.path() + QLatin1Char('/') + relative; }
    // Built anew from the environment as it stands at this call, so a test that replaces one of
    // the functions has to do so before asking for the service.
    StartupService service() const { return StartupService(environment); }

    // Scans again at each call, so the item shows the state on disk now. When two items share a
    // label, the first in the list's order is returned, which puts an enabled one before a
    // disabled one.
    StartupItem scanned(const QString &label) const
    {
        for (const StartupItem &item : service().scanStartupItems()) {
            if (item.label == label)
                return item;
        }
        // Does not end the test: the caller goes on with a default item, and its own checks may
        // then fail as well.
        ADD_FAILURE() << "no item " << label.toStdString();
        return {};
    }
};

// Pads the row to two digits, so 1 gives "startup-items.known.01" and 31 gives
// "startup-items.known.31". The text comes in the current interface language, which keeps the
// expectations below independent of it.
QString known(int row)
{
    return AppLocalization::string(QStringLiteral("startup-items.known.%1").arg(row, 2, 10, QLatin1Char('0')));
}

} // namespace

// Pins the order in which a name is chosen: the item's own name, then the table, a label part in
// Han characters, the program's file name, and last the label's final part.
TEST(StartupItemsNames, ReadableNamesFollowTheTableTheHanRuleAndTheProgram)
{
    struct Case
    {
        QString label;
        // No value means an item whose program is unknown, which leaves just the label to go by.
        std::optional<QString> program;
        QString expected;
    };
    // A program's file name is not taken blindly: with the same label, "ExampleAgent" is used
    // while "launch" gives way to the label's "monitor". Endings such as ".desktop" and ".service"
    // are dropped before the last part is taken, so "org.example.sync.desktop" reads "sync". A
    // label ending in a dot has an empty last part and yields an empty name.
    const QList<Case> cases {
        {QStringLiteral("com.tencent.Lemon.monitor"), std::nullopt, known(1)},
        {QStringLiteral("com.oracle.java.Java-Updater"), std::nullopt, known(31)},
        {QStringLiteral("im.qq.helper"), std::nullopt, known(29)},
        {QStringLiteral("com.example.同步助手"), QStringLiteral("/usr/bin/clash"), QStringLiteral("同步助手")},
        {QStringLiteral("com.example.monitor"), QStringLiteral("/opt/Example/bin/ExampleAgent"),
            QStringLiteral("ExampleAgent")},
        {QStringLiteral("com.example.monitor"), QStringLiteral("/usr/local/bin/launch"), QStringLiteral("monitor")},
        {QStringLiteral("com.example.monitor"), std::nullopt, QStringLiteral("monitor")},
        {QStringLiteral("com.example.plist.worker"), std::nullopt, QStringLiteral("worker")},
        {QStringLiteral("com.example."), std::nullopt, QString()},
        {QStringLiteral("org.example.sync.desktop"), std::nullopt, QStringLiteral("sync")},
        {QStringLiteral("backup.service"), std::nullopt, QStringLiteral("backup")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StartupService::resolveFriendlyName(c.label, c.program), c.expected) << c.label.toStdString();
    // An item's own name comes before everything else; a blank one counts as none.
    EXPECT_EQ(StartupService::resolveFriendlyName(QStringLiteral("com.example.同步助手"),
                  QStringLiteral("/usr/bin/clash"), QStringLiteral(" Notes Sync ")),
        QStringLiteral("Notes Sync"));
    // Two spaces are no name, so the label is looked up in the table as if none had been given.
    EXPECT_EQ(StartupService::resolveFriendlyName(QStringLiteral("im.qq.helper"), std::nullopt, QStringLiteral("  ")),
        known(29));
    // The language is passed explicitly so that the two texts below can be compared literally,
    // whatever language the tests run in.
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    EXPECT_EQ(AppLocalization::string(QStringLiteral("startup-items.known.01"), chinese),
        QStringLiteral("腾讯 Lemon 状态监控服务"));
    EXPECT_EQ(AppLocalization::string(QStringLiteral("startup-items.known.31"), chinese),
        QStringLiteral("Java 运行环境自动更新"));
}

TEST(StartupItemsNames, TypesHaveTheirRawValuesAndSymbols)
{
    // Going to the raw value and back must give the same type, which also fails if two types ever
    // share one raw value.
    for (StartupItemType type : StartupItemTypes::allCases())
        EXPECT_EQ(StartupItemTypes::fromRawValue(StartupItemTypes::rawValue(type)), type);
    // The raw value is this Chinese text and not the enumerator's name, which is why "userAgent"
    // in the next check is not recognized.
    EXPECT_EQ(StartupItemTypes::rawValue(StartupItemType::systemDaemon), QStringLiteral("系统后台守护服务"));
    EXPECT_FALSE(StartupItemTypes::fromRawValue(QStringLiteral("userAgent")));
    // Both endings go, first ".disabled" and then ".desktop", so an entry keeps one label whether
    // it is on or off.
    EXPECT_EQ(StartupEntries::autostartLabel(QStringLiteral("org.example.Agent.desktop.disabled")),
        QStringLiteral("org.example.Agent"));
    // The dashes of the entry's name are escaped as \x2d, while the dash after "app" is part of
    // the unit's own pattern and stays.
    EXPECT_EQ(StartupEntries::generatedUnitName(QStringLiteral("org.gnome.Evolution-alarm-notify")),
        QStringLiteral("app-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service"));
    // Traced by character: a leading dot becomes \x2e, "a" and "b" stay, the space becomes \x20,
    // the slash becomes a dash, and "ü" is escaped byte by byte from its UTF-8 form, c3 bc.
    EXPECT_EQ(StartupEntries::escapeUnitName(QStringLiteral(".a b/ü")), QStringLiteral("\\x2ea\\x20b-\\xc3\\xbc"));
}

// Writes eleven files, of which eight are items. The file without a group, the dot file and the
// text file must not appear.
TEST(StartupItemsScan, AutostartEntriesAreReadAsTheirNamesAndKeysSay)
{
    StartupHome home;
    const QString user = home.environment.sources.userAutostart;
    // Off through its name alone, even without ".desktop" before the ending; the label is what
    // remains, "notes".
    writeTestFile(user + QStringLiteral("/notes.disabled"), startupItemsServiceEntry());
    writeTestFile(user + QStringLiteral("/hidden.desktop"), startupItemsServiceEntry("Hidden=true\n"));
    writeTestFile(
        user + QStringLiteral("/gnome-off.desktop"), startupItemsServiceEntry("X-GNOME-Autostart-enabled=false\n"));
    // The phase key marks an entry as protected but does not turn it off.
    writeTestFile(
        user + QStringLiteral("/phase.desktop"), startupItemsServiceEntry("X-GNOME-Autostart-Phase=Applications\n"));
    // Differs from the next file in the case of its prefix: the protection rule is case-sensitive,
    // so this one stays switchable and "com.apple.y" does not.
    writeTestFile(user + QStringLiteral("/Com.Apple.x.desktop"), startupItemsServiceEntry());
    writeTestFile(user + QStringLiteral("/com.apple.y.desktop"), startupItemsServiceEntry());
    writeTestFile(user + QStringLiteral("/broken.desktop"), "no group here\n");
    writeTestFile(user + QStringLiteral("/.hidden-file.desktop"), startupItemsServiceEntry());
    writeTestFile(user + QStringLiteral("/readme.txt"), startupItemsServiceEntry());
    // "env" and its assignments are skipped, so the program is /opt/wrapped/run and not env.
    writeTestFile(user + QStringLiteral("/wrapped.desktop"),
        "[Desktop Entry]\nType=Application\nName=W\nExec=env A=1 B=2 /opt/wrapped/run --x\n");
    // TryExec takes precedence over the Exec line that the helper writes, so the program is
    // /opt/tried/bin and not /usr/bin/item.
    writeTestFile(user + QStringLiteral("/tried.desktop"), startupItemsServiceEntry("TryExec=/opt/tried/bin\n"));

    struct Expected
    {
        const char *label;
        bool enabled;
        bool isProtected;
        std::optional<QString> program;
    };
    const QList<Expected> expected {
        {"notes", false, false, QStringLiteral("/usr/bin/item")},
        {"hidden", false, false, QStringLiteral("/usr/bin/item")},
        {"gnome-off", false, false, QStringLiteral("/usr/bin/item")},
        {"phase", true, true, QStringLiteral("/usr/bin/item")},
        {"Com.Apple.x", true, false, QStringLiteral("/usr/bin/item")},
        {"com.apple.y", true, true, QStringLiteral("/usr/bin/item")},
        {"wrapped", true, false, QStringLiteral("/opt/wrapped/run")},
        {"tried", true, false, QStringLiteral("/opt/tried/bin")},
    };
    const QList<StartupItem> items = home.service().scanStartupItems();
    // The loop below looks up expected labels and would not notice an additional item, so the
    // count has to match first.
    ASSERT_EQ(items.size(), expected.size());
    for (const Expected &e : expected) {
        const StartupItem item = home.scanned(QLatin1String(e.label));
        EXPECT_EQ(item.isEnabled, e.enabled) << e.label;
        EXPECT_EQ(item.isAppleProtected, e.isProtected) << e.label;
        EXPECT_EQ(item.programPath, e.program) << e.label;
        EXPECT_EQ(item.type, StartupItemType::userAgent) << e.label;
        // The file's path serves as the identity, so switching an entry by renaming its file also
        // changes its id.
        EXPECT_EQ(item.id, item.fileURL);
    }
    // The path keeps the name as it is on disk, ending included, because the toggle later has to
    // rename exactly that file.
    EXPECT_EQ(home.scanned(QStringLiteral("notes")).fileURL, user + QStringLiteral("/notes.disabled"));
}

TEST(StartupItemsScan, EnabledFirstThenNamesInNaturalOrderWithTiesInScanOrder)
{
    StartupHome home;
    const QString user = home.environment.sources.userAutostart;
    const QString system = home.environment.sources.systemAutostart;
    // Without a name of their own or a program the names come from the labels.
    const QByteArray bare = "[Desktop Entry]\nType=Application\n";
    // Natural order compares the numbers as numbers, so "item 2" comes before "item 10"; a plain
    // text comparison would turn them round.
    writeTestFile(user + QStringLiteral("/item 10.desktop"), bare);
    writeTestFile(user + QStringLiteral("/item 2.desktop"), bare);
    // Its name would sort first, yet it has to come last because it is off.
    writeTestFile(user + QStringLiteral("/a-off.desktop.disabled"), bare);
    // Two items read "Clash Verge": the user's comes first, as scanned.
    writeTestFile(user + QStringLiteral("/z.clash.desktop"), bare);
    // Its label sorts before "z.clash", so sorting ties by label would put it first. It comes
    // second because the system folder is scanned after the user's.
    writeTestFile(system + QStringLiteral("/a.clash.desktop"), bare);
    QStringList order;
    QList<StartupItemType> types;
    for (const StartupItem &item : home.service().scanStartupItems()) {
        order << item.label;
        types << item.type;
    }
    EXPECT_EQ(order,
        (QStringList {QStringLiteral("z.clash"), QStringLiteral("a.clash"), QStringLiteral("item 2"),
            QStringLiteral("item 10"), QStringLiteral("a-off")}));
    // The second place is "a.clash", the copy from the system folder, which confirms that the tie
    // was not swapped.
    EXPECT_EQ(types.at(1), StartupItemType::systemAgent);
}

// An item's Name or Description wins over the file name of its program, which is used where
// neither is given.
TEST(StartupItemsScan, ItemsAreNamedByTheirNameOrDescriptionNotByTheirProgram)
{
    StartupHome home;
    const QString user = home.environment.sources.userAutostart;
    // Without its Name this entry would read "notes-daemon". The name for the language "zz" must
    // not be picked up by an ordinary scan.
    writeTestFile(user + QStringLiteral("/org.example.Notes.desktop"),
        "[Desktop Entry]\nType=Application\nName=Notes\nName[zz]=Notizen\nExec=/opt/notes/bin/notes-daemon\n");
    writeTestFile(
        user + QStringLiteral("/nameless.desktop"), "[Desktop Entry]\nType=Application\nExec=/usr/bin/agentd\n");
    const QString units = home.environment.sources.userUnits;
    writeTestFile(units + QStringLiteral("/backup.service"),
        "[Unit]\nDescription=Nightly backup of the notes\n\n[Service]\nExecStart=/usr/bin/restic backup\n");
    writeTestFile(units + QStringLiteral("/plain.service"), "[Service]\nExecStart=/usr/bin/plaind\n");
    struct Expected
    {
        const char *label;
        const char *name;
    };
    const QList<Expected> expected {
        {"org.example.Notes", "Notes"},
        {"nameless", "agentd"},
        {"backup", "Nightly backup of the notes"},
        {"plain", "plaind"},
    };
    for (const Expected &e : expected)
        EXPECT_EQ(home.scanned(QLatin1String(e.label)).displayName, QLatin1String(e.name)) << e.label;
    // A localized name where the entry has one for the language the entries are read in.
    QStringList names;
    // Reads the folder directly with "zz" as the wanted language. The entry without a Name comes
    // first and has an empty one here: the fallback to "agentd" belongs to the service, not to
    // this reader.
    for (const StartupEntries::Entry &entry : StartupEntries::autostartEntries(user, {}, {QStringLiteral("zz")}))
        names << entry.name;
    EXPECT_EQ(names, (QStringList {QString(), QStringLiteral("Notizen")}));
}

TEST(StartupItemsScan, NothingWhenNoSourceExists)
{
    StartupHome home;
    EXPECT_TRUE(home.service().scanStartupItems().isEmpty());
    // Without any source folder not even the listing is run, so a scan of an empty home starts no
    // process.
    EXPECT_TRUE(home.runs.isEmpty());
}

TEST(StartupItemsScan, UserUnitsAndLocallyInstalledDaemonsAsSystemctlListsThem)
{
    StartupHome home;
    const QString units = home.environment.sources.userUnits;
    // The dash before the path is systemd's mark for ignoring a failure and is no part of the
    // program, so /usr/bin/syncer is expected.
    writeTestFile(units + QStringLiteral("/sync.service"), unit("-/usr/bin/syncer --watch"));
    // Several prefix characters may stand together. After "@" the second word is the name passed
    // to the program as its own, not part of the path.
    writeTestFile(units + QStringLiteral("/idle.service"), unit("@+/usr/bin/idler idle"));
    // A template needs an instance name before it can run, so it is not an item.
    writeTestFile(units + QStringLiteral("/each@.service"), unit("/usr/bin/each"));
    QDir().mkpath(units + QStringLiteral("/default.target.wants"));
    // This link is what makes "sync" count as enabled; "idle" has none and is listed as off.
    QFile::link(units + QStringLiteral("/sync.service"), units + QStringLiteral("/default.target.wants/sync.service"));

    const QString root = home.environment.sources.systemRoot;
    writeTestFile(root + QStringLiteral("/etc/systemd/system/alpha.service"), unit("/usr/sbin/alphad"));
    writeTestFile(root + QStringLiteral("/usr/local/lib/systemd/system/beta.service"), unit("!!/usr/local/bin/beta"));
    // Has no [Install] section, so it cannot be enabled or disabled and is left out.
    writeTestFile(root + QStringLiteral("/etc/systemd/system/static.service"), "[Service]\nExecStart=/bin/true\n");
    writeTestFile(root + QStringLiteral("/etc/systemd/system/tmpl@.service"), unit("/bin/true"));
    // Listed although protected, because its name begins with "dbus-"; the template above it is
    // left out entirely.
    writeTestFile(root + QStringLiteral("/etc/systemd/system/dbus-extra.service"), unit("/bin/true"));
    // Lies in the distribution's folder and not in a local one. It is enabled below, which shows
    // that being enabled is not enough to be listed.
    writeTestFile(root + QStringLiteral("/lib/systemd/system/dist.service"), unit("/bin/true"));
    // A second name for alpha, which must not become an item of its own.
    QFile::link(QStringLiteral("alpha.service"), root + QStringLiteral("/etc/systemd/system/alias.service"));
    // systemctl makes the links itself inside the test's tree, so they are as a real system has
    // them. "beta" is left out and stays disabled.
    for (const char *name : {"alpha.service", "dist.service", "dbus-extra.service"}) {
        const MacShellRunner::Result enabled = MacShellRunner::runBlocking(QStringLiteral("/usr/bin/systemctl"),
            {QStringLiteral("--root=") + root, QStringLiteral("enable"), QLatin1String(name)}, 30);
        // Ends the test here, since the expectations below make no sense if a unit was not
        // enabled.
        ASSERT_TRUE(enabled.succeeded) << enabled.errorOutput.toStdString();
    }

    QStringList listed;
    for (const StartupItem &item : home.service().scanStartupItems()) {
        listed << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(item.label, item.isEnabled ? QStringLiteral("on") : QStringLiteral("off"),
                          item.isAppleProtected ? QStringLiteral("protected") : QStringLiteral("-"),
                          item.programPath.value_or(QStringLiteral("none")), StartupItemTypes::titleKey(item.type));
    }
    // These units have no Description, so they are named and sorted by their programs: alphad,
    // syncer and true among the enabled, then beta and idler. That is why dbus-extra, whose
    // program is /bin/true, follows sync.
    EXPECT_EQ(listed,
        (QStringList {
            QStringLiteral("alpha on - /usr/sbin/alphad startup-items.type-system-daemon"),
            QStringLiteral("sync on - /usr/bin/syncer startup-items.type-user-agent"),
            QStringLiteral("dbus-extra on protected /bin/true startup-items.type-system-daemon"),
            QStringLiteral("beta off - /usr/local/bin/beta startup-items.type-system-daemon"),
            QStringLiteral("idle off - /usr/bin/idler startup-items.type-user-agent"),
        }));

    // Every daemon listed is what systemctl says of the same tree.
    const MacShellRunner::Result listing = MacShellRunner::runBlocking(
        QStringLiteral("/usr/bin/systemctl"), StartupEntries::listUnitFilesArguments(root), 30);
    ASSERT_TRUE(listing.succeeded);
    for (const StartupItem &item : home.service().scanStartupItems()) {
        if (item.type != StartupItemType::systemDaemon)
            continue;
        // The multiline option lets "^" match at the start of each row instead of the start of the
        // whole output. The label is escaped because a dot in it would otherwise match any
        // character.
        const QRegularExpression row(QStringLiteral("^%1\\.service\\s+%2\\b")
                                         .arg(QRegularExpression::escape(item.label),
                                             item.isEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled")),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(row.match(listing.output).hasMatch()) << item.label.toStdString();
    }
}

TEST(StartupItemsToggle, AUserEntryIsRenamedBeforeItsGeneratedUnitStopsOrStarts)
{
    StartupHome home;
    const QString user = home.environment.sources.userAutostart;
    // The dash in the name makes the unit's name differ from the label, so a stop or start with an
    // unescaped name would be noticed.
    writeTestFile(user + QStringLiteral("/org.example.Sync-Agent.desktop"), startupItemsServiceEntry());
    const QString unitName = StartupEntries::generatedUnitName(QStringLiteral("org.example.Sync-Agent"));
    // An empty file is enough: its existence under this name tells the service that there is a
    // unit to stop or start.
    writeTestFile(home.environment.sources.generatedUnits + QLatin1Char('/') + unitName, {});
    QStringList seen;
    // Notes the entry's name on disk at the moment of each call, which is how the order of
    // renaming and stopping or starting is observed.
    home.onRun = [&](const QStringList &) {
        seen << (QFileInfo::exists(user + QStringLiteral("/org.example.Sync-Agent.desktop.disabled"))
                ? QStringLiteral("off-name")
                : QStringLiteral("on-name"));
    };
    const StartupService service = home.service();

    const QString off = service.toggleItem(home.scanned(QStringLiteral("org.example.Sync-Agent")), false).fileURL;
    EXPECT_EQ(off, user + QStringLiteral("/org.example.Sync-Agent.desktop.disabled"));
    // Scanned again because the first switch renamed the file; the earlier item would still point
    // to the old path.
    const QString on = service.toggleItem(home.scanned(QStringLiteral("org.example.Sync-Agent")), true).fileURL;
    EXPECT_EQ(on, user + QStringLiteral("/org.example.Sync-Agent.desktop"));

    const QString systemctl = home.environment.sources.systemctl;
    // The whole list can be compared, since this home has no unit folders and its scans therefore
    // run no listing.
    EXPECT_EQ(home.runs,
        (QList<QStringList> {{systemctl, QStringLiteral("--user"), QStringLiteral("stop"), unitName},
            {systemctl, QStringLiteral("--user"), QStringLiteral("start"), unitName}}));
    // The new name is in place before each call: the off name when stopping, the on name when
    // starting.
    EXPECT_EQ(seen, (QStringList {QStringLiteral("off-name"), QStringLiteral("on-name")}));
    EXPECT_TRUE(home.prompts.isEmpty());

    // Nothing to do returns the file as it is; without a generated unit nothing runs.
    QFile::remove(home.environment.sources.generatedUnits + QLatin1Char('/') + unitName);
    // Forgets the two calls above, so the last check covers just the switches that follow.
    home.runs.clear();
    const StartupItem item = home.scanned(QStringLiteral("org.example.Sync-Agent"));
    // The item is already on, so its own path comes back and no file is renamed.
    EXPECT_EQ(service.toggleItem(item, true).fileURL, item.fileURL);
    EXPECT_TRUE(service.toggleItem(item, false).fileURL.endsWith(QLatin1String(".disabled")));
    EXPECT_TRUE(home.runs.isEmpty());
}

TEST(StartupItemsToggle, ASystemEntryRefusedByTheFileSystemMovesThroughTheAdministratorVector)
{
    StartupHome home;
    const QString system = home.environment.sources.systemAutostart;
    // Quotes, a backslash and spaces would break a command line put together as text. The name has
    // to arrive as one unchanged element of the vector.
    const QString name = QStringLiteral("it's \"quoted\" \\ back.desktop");
    writeTestFile(system + QLatin1Char('/') + name, startupItemsServiceEntry());
    // The rename fails with a permission error, which in the system folder leads to the
    // administrator's move.
    home.moveError = EACCES;
    const StartupService service = home.service();
    const StartupItem item = home.scanned(QStringLiteral("it's \"quoted\" \\ back"));

    const QString moved = service.toggleItem(item, false).fileURL;
    const QString from = system + QLatin1Char('/') + name;
    EXPECT_EQ(moved, from + QStringLiteral(".disabled"));
    ASSERT_EQ(home.prompts.size(), 1);
    // With -T mv takes the target as the file itself and never as a folder to move into,
    // --no-clobber keeps an existing target, and "--" stops a name that begins with a dash from
    // being read as an option.
    EXPECT_EQ(home.prompts.first(),
        (QStringList {QStringLiteral("/usr/bin/mv"), QStringLiteral("-T"), QStringLiteral("--no-clobber"),
            QStringLiteral("--"), from, moved}));
    EXPECT_TRUE(QFileInfo::exists(moved));
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_TRUE(home.runs.isEmpty()); // a system entry starts and stops nothing

    // A dismissed prompt is the refusal error in the interface language, pkexec's own words below.
    home.dismiss = true;
    try {
        // The plain rename is still refused, so switching back on needs the prompt again, and this
        // time it is dismissed.
        service.toggleItem(home.scanned(item.label), true);
        ADD_FAILURE() << "no error";
    } catch (const StartupItemsError &error) {
        EXPECT_EQ(error.code(), 403);
        EXPECT_EQ(StartupItemsError::domain(), QStringLiteral("MacStartupItemsService"));
        EXPECT_EQ(error.localizedDescription(),
            AppLocalization::string(QStringLiteral("startup-items.error-not-moved"))
                + QStringLiteral("\nError executing command as another user: Request dismissed"));
    }
    // After the dismissal the entry is still there under its disabled name.
    EXPECT_TRUE(QFileInfo::exists(moved));
}

// Asking for a password makes sense just where more rights would help. A taken name, a missing
// file or a refusal in the user's own folder is reported as the file error it is.
TEST(StartupItemsToggle, FailedMovesThatNeedNoAdministratorNeverPrompt)
{
    struct Case
    {
        const char *what;
        bool inSystemFolder;
        std::optional<int> moveError;
        // The enabled and the disabled file exist side by side, so the target's name is taken.
        bool bothNames;
        // The file goes after the scan, so the toggle works with an item that is out of date.
        bool removeFirst;
        int expectedErrno;
    };
    // The second case matters most: the rename is refused with EACCES, yet the taken name has to
    // win and give EEXIST, or the user would be prompted for a move that cannot be made.
    const QList<Case> cases {
        {"both names, system folder", true, std::nullopt, true, false, EEXIST},
        {"both names, system folder, refused", true, EACCES, true, false, EEXIST},
        {"both names, user folder", false, std::nullopt, true, false, EEXIST},
        {"gone, system folder", true, std::nullopt, false, true, ENOENT},
        {"refused in the user folder", false, EACCES, false, false, EACCES},
        {"not permitted in the user folder", false, EPERM, false, false, EPERM},
    };
    for (const Case &c : cases) {
        StartupHome home;
        const QString folder
            = c.inSystemFolder ? home.environment.sources.systemAutostart : home.environment.sources.userAutostart;
        // The two files differ in their comment, so the check at the end can tell if one has
        // replaced the other.
        writeTestFile(folder + QStringLiteral("/a.desktop"), startupItemsServiceEntry("Comment=on\n"));
        if (c.bothNames)
            writeTestFile(folder + QStringLiteral("/a.desktop.disabled"), startupItemsServiceEntry("Comment=off\n"));
        // With both names present two items are labelled "a". The enabled one sorts first and is
        // the one returned, which the next line makes sure of.
        const StartupItem item = home.scanned(QStringLiteral("a"));
        ASSERT_TRUE(item.isEnabled) << c.what;
        if (c.removeFirst)
            QFile::remove(item.fileURL);
        home.moveError = c.moveError;
        try {
            home.service().toggleItem(item, false);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileOperationError &error) {
            EXPECT_EQ(error.errorNumber(), c.expectedErrno) << c.what;
        }
        EXPECT_TRUE(home.prompts.isEmpty()) << c.what;
        // The files must be as they were, byte for byte, since neither may be lost when both names
        // exist.
        if (c.bothNames) {
            EXPECT_EQ(readFile(folder + QStringLiteral("/a.desktop")), startupItemsServiceEntry("Comment=on\n"))
                << c.what;
            EXPECT_EQ(
                readFile(folder + QStringLiteral("/a.desktop.disabled")), startupItemsServiceEntry("Comment=off\n"))
                << c.what;
        }
    }
}

// The command's exit code does not prove a move, so the service has to find out whether the file
// really changed its name.
TEST(StartupItemsToggle, AnAdministratorMoveThatMovedNothingFails)
{
    StartupHome home;
    const QString system = home.environment.sources.systemAutostart;
    writeTestFile(system + QStringLiteral("/a.desktop"), startupItemsServiceEntry());
    home.moveError = EACCES;
    // The name is taken between the look and the prompt: mv --no-clobber ends well, moving nothing.
    home.environment.elevate = [&](const QStringList &vector) {
        home.prompts << vector;
        // Written inside the elevator, so it appears after the service has found the name free and
        // before mv runs.
        writeTestFile(system + QStringLiteral("/a.desktop.disabled"), "late\n");
        return MacShellRunner::runBlocking(vector.first(), vector.mid(1), 30);
    };
    // The replaced elevator is in use here because the service is built on this line, after the
    // change.
    EXPECT_THROW(home.service().toggleItem(home.scanned(QStringLiteral("a")), false), StartupItemsError);
    EXPECT_EQ(home.prompts.size(), 1);
    // The late file keeps its content and the entry keeps its enabled name, so nothing was
    // overwritten or lost.
    EXPECT_EQ(readFile(system + QStringLiteral("/a.desktop.disabled")), "late\n");
    EXPECT_EQ(readFile(system + QStringLiteral("/a.desktop")), startupItemsServiceEntry());
}

TEST(StartupItemsToggle, AUserEntryOffByItsKeyIsSwitchedOnByRewritingTheKey)
{
    // An outside judge of the result: the rewritten file has to be a valid desktop entry and not
    // merely equal to the expected bytes.
    const char *validator = "/usr/bin/desktop-file-validate";
    ASSERT_TRUE(QFileInfo(QLatin1String(validator)).isExecutable()) << "desktop-file-utils is a test package";
    struct Case
    {
        const char *file;
        QByteArray before;
        QByteArray after;
    };
    // The comment line and the non-ASCII name must come through the rewriting unchanged.
    const QByteArray head = "# kept as it is\n[Desktop Entry]\nType=Application\nName=Notes ✓\nExec=/usr/bin/notes\n";
    // Two traps for a plain text replacement: "Hidden=true" inside a value, and the same key in
    // another group. Both must stay.
    const QByteArray tail = "Comment=Hidden=true stays in a comment\n\n[X-Extra]\nHidden=true\n";
    // The first case keeps the spaces around the equals sign. The second is off twice, by its name
    // and by its key, so switching it on takes both a rename and a rewrite.
    const QList<Case> cases {
        {"hidden.desktop", head + "Hidden = true\n" + tail, head + "Hidden = false\n" + tail},
        {"gnome.desktop.disabled", head + "X-GNOME-Autostart-enabled=false\n" + tail,
            head + "X-GNOME-Autostart-enabled=true\n" + tail},
    };
    for (const Case &c : cases) {
        StartupHome home;
        const QString path = home.environment.sources.userAutostart + QLatin1Char('/') + QLatin1String(c.file);
        writeTestFile(path, c.before);
        // An unusual mode, with no access for others, so that a file written anew with default
        // permissions would be noticed.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // Read back and not taken from the line above, because Qt on Unix also reports flags for
        // the current user that were not set explicitly.
        const QFileDevice::Permissions mode = QFile::permissions(path);
        const QString label = StartupEntries::autostartLabel(QLatin1String(c.file));
        ASSERT_FALSE(home.scanned(label).isEnabled) << c.file;

        // The path returned is the one to read from here on: "gnome.desktop.disabled" no longer
        // exists under its old name.
        const QString result = home.service().toggleItem(home.scanned(label), true).fileURL;
        EXPECT_EQ(readFile(result), c.after) << c.file;
        EXPECT_EQ(QFile::permissions(result), mode) << c.file;
        // A new scan has to agree that the entry is on, which fails if either the name or the key
        // still says off.
        EXPECT_TRUE(home.scanned(label).isEnabled) << c.file;
        const MacShellRunner::Result validated = MacShellRunner::runBlocking(QLatin1String(validator), {result}, 30);
        EXPECT_TRUE(validated.succeeded) << validated.output.toStdString() << validated.errorOutput.toStdString();
    }
}

TEST(StartupItemsToggle, AnEntryOffByItsKeyThatCannotBeRewrittenIsRefusedUntouched)
{
    struct Case
    {
        const char *what;
        bool userLink; // a user entry that links to a file outside the folder
        // The key of the message expected, since both cases carry the same code and differ in
        // their text.
        const char *key;
    };
    const QList<Case> cases {
        {"system entry", false, "startup-items.error-disabled-by-key"},
        {"user link", true, "startup-items.error-link-disabled-by-key"},
    };
    const QByteArray off = startupItemsServiceEntry("Hidden=true\n");
    for (const Case &c : cases) {
        StartupHome home;
        const QString file = c.userLink ? home.path(QStringLiteral("elsewhere/kept.desktop"))
                                        : home.environment.sources.systemAutostart + QStringLiteral("/kept.desktop");
        writeTestFile(file, off);
        const QString link = home.environment.sources.userAutostart + QStringLiteral("/kept.desktop");
        if (c.userLink) {
            // QFile::link does not create missing folders, so the autostart folder has to be made
            // first.
            ASSERT_TRUE(QDir().mkpath(home.environment.sources.userAutostart) && QFile::link(file, link)) << c.what;
        }
        try {
            home.service().toggleItem(home.scanned(QStringLiteral("kept")), true);
            ADD_FAILURE() << "no error: " << c.what;
        } catch (const StartupItemsError &error) {
            EXPECT_EQ(error.code(), 403) << c.what;
            EXPECT_EQ(error.localizedDescription(), AppLocalization::string(QLatin1String(c.key))) << c.what;
        }
        // For the link case this reads the target outside the folder, which must not be changed
        // through the link.
        EXPECT_EQ(readFile(file), off) << c.what;
        // The link must still be a link and not have been replaced by a regular file. In the
        // system case none was made, so the expected answer is false.
        EXPECT_EQ(QFileInfo(link).isSymLink(), c.userLink) << c.what;
        EXPECT_TRUE(home.prompts.isEmpty()) << c.what;
    }
    // If both keys gave the same text, the checks above could not tell one reason from the other.
    EXPECT_NE(AppLocalization::string(QStringLiteral("startup-items.error-link-disabled-by-key")),
        AppLocalization::string(QStringLiteral("startup-items.error-disabled-by-key")));
}

TEST(StartupItemsToggle, UnitsSwitchThroughSystemctlAndKeepTheirFile)
{
    StartupHome home;
    writeTestFile(home.environment.sources.userUnits + QStringLiteral("/sync.service"), unit("/usr/bin/syncer"));
    const QString root = home.environment.sources.systemRoot;
    const QString daemon = root + QStringLiteral("/etc/systemd/system/alpha.service");
    writeTestFile(daemon, unit("/usr/sbin/alphad"));
    const StartupService service = home.service();

    const StartupItem sync = home.scanned(QStringLiteral("sync"));
    // The unit was off, yet the path stays the same: units are switched through systemctl, not by
    // renaming.
    EXPECT_EQ(service.toggleItem(sync, true).fileURL, sync.fileURL);
    const QString systemctl = home.environment.sources.systemctl;
    // Switched for the next login first, then started now.
    ASSERT_GE(home.runs.size(), 2);
    // Compares just the last two calls, because the scan before them may have added a listing to
    // the record.
    EXPECT_EQ(home.runs.mid(home.runs.size() - 2),
        (QList<QStringList> {{systemctl, QStringLiteral("--user"), QStringLiteral("enable"), QStringLiteral("--"),
                                 QStringLiteral("sync.service")},
            {systemctl, QStringLiteral("--user"), QStringLiteral("start"), QStringLiteral("--"),
                QStringLiteral("sync.service")}}));

    // The daemon of the tree, enabled and disabled as administrator, then listed so.
    ASSERT_FALSE(home.scanned(QStringLiteral("alpha")).isEnabled);
    // The elevator really runs systemctl on the test's tree, so the link it makes is what the scan
    // on the next line finds.
    EXPECT_EQ(service.toggleItem(home.scanned(QStringLiteral("alpha")), true).fileURL, daemon);
    EXPECT_TRUE(home.scanned(QStringLiteral("alpha")).isEnabled);
    EXPECT_EQ(service.toggleItem(home.scanned(QStringLiteral("alpha")), false).fileURL, daemon);
    EXPECT_FALSE(home.scanned(QStringLiteral("alpha")).isEnabled);
    // Just the daemon's two switches are here: the user unit's calls went through the ordinary
    // runner and asked for no administrator.
    EXPECT_EQ(home.prompts,
        (QList<QStringList> {
            {systemctl, QStringLiteral("--root=") + root, QStringLiteral("enable"), QStringLiteral("--"),
                QStringLiteral("alpha.service")},
            {systemctl, QStringLiteral("--root=") + root, QStringLiteral("disable"), QStringLiteral("--"),
                QStringLiteral("alpha.service")},
        }));

    home.dismiss = true;
    // The dismissed command never ran, so the daemon stays disabled, and the caller learns of it
    // through the error.
    EXPECT_THROW(service.toggleItem(home.scanned(QStringLiteral("alpha")), true), StartupItemsError);
    EXPECT_FALSE(home.scanned(QStringLiteral("alpha")).isEnabled);
}
