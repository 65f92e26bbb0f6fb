// The system tweaks screen over a service whose desktop keeps its settings in the test's own
// store: every setting offered (or none), a recording runner, a clock and a hold of the test's.
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemtweaks/MacSystemTweaksService.h"
#include "features/organization/systemtweaks/MacSystemTweaksView.h"
#include "features/organization/systemtweaks/SystemTweaksText.h"
#include "platform/threading/ManualClock.h"
#include "shared/AppTheme.h"
#include "support/LanguageSwitch.h"
#include "support/TestEnvironment.h"
#include "support/TestTexts.h"

namespace {

using TweaksService = MacSystemTweaksService;
using Setting = DesktopTweaks::Setting;
using Verb = DesktopTweaks::Verb;
using Result = MacShellRunner::Result;

// Builds the service in the constructor and the view only in open(), so a test can seed the store
// or change the service before anything is read. The service's callbacks capture this, so the
// object must stay where it was built. Members are destroyed in reverse order, so the view goes
// before the service it refers to, and the service before the clock it points at.
struct TweaksScreen
{
    QTemporaryDir folder;
    // Holds only what was written or seeded. A missing key means the setting is unset, and reset
    // brings it back to that by removing the key.
    QHash<int, QString> store; // setting → value
    // Each entry is the program followed by its arguments. A settings run reads store, verb
    // number, setting number, value, so index 1 is the verb and index 2 the setting.
    QList<QStringList> runs;
    ManualClock clock;
    std::unique_ptr<TweaksService> service;
    std::unique_ptr<MacSystemTweaksView> view;

    // Remembers the constructor's choice so that open() knows how many reads to wait for.
    bool offered = true;
    // Read at the moment the service asks for a hold, so a test can turn it off while the screen
    // is open.
    bool holdWorks = true;

    explicit TweaksScreen(bool everySetting = true)
        : offered(everySetting)
    {
        const QString bin = folder.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        // These stubs only have to exist in the one folder given as programFolders. Neither the
        // run nor the detach callback below starts a process, so their scripts are not run through
        // the service.
        for (const char *name : {"resolvectl", "systemctl", "plasmashell"}) {
            QFile program(bin + QLatin1Char('/') + QLatin1String(name));
            program.open(QIODevice::WriteOnly);
            program.write("#!/bin/sh\nexit 0\n");
            program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement. The path is handed over below as resolvedSocket, so it has to exist
        // under the same name.
        QFile(folder.path() + QStringLiteral("/resolved")).open(QIODevice::WriteOnly);
        TweaksService::Environment environment;
        // Instead of a real desktop command, each step carries the verb and the setting as
        // numbers, which the runner below turns back into enum values. Writing true to a setting
        // becomes store, the verb number, the setting number, true.
        environment.backend = DesktopTweaks(DesktopTweaks::Desktop::plasma,
            [everySetting](Verb verb, Setting setting, const QString &value) -> std::optional<DesktopTweaks::Step> {
                // An empty optional is how the backend says that this desktop lacks a setting, so
                // no command exists for it.
                if (!everySetting)
                    return std::nullopt;
                return DesktopTweaks::Step {
                    QStringLiteral("store"), {QString::number(int(verb)), QString::number(int(setting)), value}};
            });
        // Records the call before handling it, so the counts in the tests include every program
        // and not just the store. A program other than store gets exit code 0 and empty output.
        environment.run = [this](const QString &program, const QStringList &arguments, double) {
            runs << (QStringList {program} + arguments);
            Result result {{}, {}, 0, true};
            if (program == QLatin1String("store")) {
                const Verb verb = Verb(arguments[0].toInt());
                const int setting = arguments[1].toInt();
                // Only a read fills the output. An unset setting reads as an empty string, except
                // the screenshot format, which reads as png.
                if (verb == Verb::write)
                    store[setting] = arguments[2];
                else if (verb == Verb::reset)
                    store.remove(setting);
                else if (verb == Verb::read)
                    result.output = store.value(
                        setting, Setting(setting) == Setting::screenshotFormat ? QStringLiteral("png") : QString());
            }
            return result;
        };
        // Reports success without starting anything, so a detached program can't escape from the
        // test.
        environment.detach = [](const QString &, const QStringList &) { return true; };
        // The first callback answers whether the hold was obtained and looks at holdWorks on each
        // call. The second does nothing, as there is no real hold behind it.
        environment.hold = {[this] { return holdWorks; }, [] {}};
        environment.clock = &clock;
        environment.resolvedSocket = folder.path() + QStringLiteral("/resolved");
        environment.programFolders = {bin};
        // All user folders point into the temporary directory, which keeps paths taken from them
        // away from the home folder of whoever runs the tests. They are only named here, not
        // created.
        environment.downloads = folder.path() + QStringLiteral("/Downloads");
        environment.pictures = folder.path() + QStringLiteral("/Pictures");
        environment.desktopFolder = folder.path() + QStringLiteral("/Desktop");
        service = std::make_unique<TweaksService>(std::move(environment));
    }

    // Opens the screen and waits for the refresh it starts: eight reads when every setting is offered.
    void open()
    {
        // Counted first because runs keeps growing over the fixture's life. If 8 store runs are
        // already recorded, the wait below ends at 16.
        const int start = storeRuns();
        // On a reopen the new view is constructed before the assignment destroys the old one, so
        // for a moment both are attached to the same service.
        view = std::make_unique<MacSystemTweaksView>(*service);
        view->resize(1000, 1400);
        view->show();
        // The comparison is exact, so a refresh that ran one command too many would time out
        // instead of passing. With no setting offered the target equals the start, and the
        // condition holds at once.
        waitFor([&] { return storeRuns() == start + (offered ? 8 : 0); });
    }

    // Lets queued answers arrive and replaced sections go.
    void settle()
    {
        // Handling one event can post another, hence several rounds. Deferred deletions are sent
        // by hand because processEvents() outside a running event loop leaves them waiting, and
        // findChild() would then still find sections that were already replaced.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // A timeout is recorded as a failure but doesn't stop the test, so later checks still run. The
    // settle() afterwards lets the view catch up with the state that was waited for.
    void waitFor(const std::function<bool()> &condition)
    {
        EXPECT_TRUE(QTest::qWaitFor(condition, TestEnvironment::eventWaitMs));
        settle();
    }
    void elapse()
    {
        // Work that comes due may schedule more, so the clock moves on until nothing is pending.
        // Something that kept rescheduling itself would never let this loop end.
        while (clock.pendingCount() > 0)
            clock.advance(1000);
        settle();
    }

    // Gives null when no child has both this name and type T. The tests use that to show that a
    // part is absent.
    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }
    // Dereferences the result, so the label must exist at the time of the call.
    QString label(const QString &name) const { return child<QLabel>(name)->text(); }
    // Takes the pill's name without its ending: pillCaffeine looks up the label pillCaffeineValue
    // and reads the colour from its pillColor property.
    QColor pillColor(const char *pill) const
    {
        return child<QLabel>(QLatin1String(pill) + QStringLiteral("Value"))->property("pillColor").value<QColor>();
    }
    // All rows share one object name and differ only in their setting property. Callers take
    // first(), so the section with the wanted row must be on show before they ask.
    QList<QWidget *> rowsOf(Setting setting) const
    {
        QList<QWidget *> found;
        for (QWidget *row : view->findChildren<QWidget *>(QStringLiteral("tweakRow")))
            if (row->property("setting").toInt() == int(setting))
                found << row;
        return found;
    }
    // Leaves out runs of other programs, so an action that also calls one of them doesn't upset
    // the expected number of reads.
    int storeRuns() const
    {
        return int(std::count_if(
            runs.cbegin(), runs.cend(), [](const QStringList &run) { return run.first() == QLatin1String("store"); }));
    }
};

} // namespace

TEST(SystemTweaksView, FormattedSecondsTable)
{
    // The pairs sit on both sides of the point where the hours field appears: 3599 is still 59:59,
    // while 3600 becomes 01:00:00. 7199 is 3600 + 59 * 60 + 59, the last second before two hours.
    const QList<std::pair<int, const char *>> cases {
        {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {7199, "01:59:59"}, {36000, "10:00:00"}};
    for (const auto &[seconds, expected] : cases)
        EXPECT_EQ(formattedSeconds(seconds), QLatin1String(expected)) << seconds;
}

TEST(SystemTweaksView, PillsFollowTheServiceAndSayWhatThisDesktopLacks)
{
    TweaksScreen screen;
    // Seeded before open(), because the refresh that open() starts is what carries the value into
    // the service.
    screen.store[int(Setting::screenshotShadow)] = QStringLiteral("true");
    // Started while no view exists, so the pill has to take its first state from the service and
    // not from a change notification.
    screen.service->startCaffeine(CaffeineDuration::indefinite);
    screen.open();
    // open() waits until the reads have been run, which doesn't yet mean that their answers have
    // been published. This waits for the state itself.
    screen.waitFor([&] { return screen.service->screenshotState().disableShadow; });
    EXPECT_EQ(screen.label(QStringLiteral("pillCaffeineValue")), text("system-tweaks.caffeine-indefinite"));
    EXPECT_EQ(screen.pillColor("pillCaffeine"), QColor(QStringLiteral("#ff9500")));
    EXPECT_EQ(screen.label(QStringLiteral("pillScreenshotShadowValue")), text("system-tweaks.status-shadow-removed"));
    EXPECT_EQ(screen.pillColor("pillScreenshotShadow"), QColor(QStringLiteral("#af52de")));
    // No events are processed before the next check, so the pill has to follow the service within
    // the call.
    screen.service->stopCaffeine();
    EXPECT_EQ(screen.label(QStringLiteral("pillCaffeineValue")), text("system-tweaks.pill-inactive"));
    EXPECT_EQ(screen.pillColor("pillCaffeine"), AppTheme::mutedInk());

    TweaksScreen none(false);
    none.open();
    for (const char *pill : {"pillMenubarValue", "pillHiddenFilesValue", "pillScreenshotShadowValue"})
        EXPECT_EQ(none.label(QLatin1String(pill)), text("system-tweaks.pill-unavailable")) << pill;
}

TEST(SystemTweaksView, TheBannerTabsAndRefreshes)
{
    TweaksScreen screen;
    // An optional that holds an empty string is still a message. Closing the banner leaves the
    // optional without a value, which is the state checked after the click.
    screen.service->setActionFeedbackMessage(QString());
    screen.open();
    EXPECT_EQ(screen.view->selectedTab(), 0);
    EXPECT_NE(screen.child(QStringLiteral("menubarSection")), nullptr);
    // isHidden() asks about the banner's own flag, so the result doesn't depend on whether its
    // parents are visible.
    EXPECT_FALSE(screen.child(QStringLiteral("tweaksFeedbackBanner"))->isHidden()); // an empty message still shows
    screen.child<QAbstractButton>(QStringLiteral("tweaksFeedbackClose"))->click();
    EXPECT_FALSE(screen.service->actionFeedbackMessage().has_value());
    EXPECT_TRUE(screen.child(QStringLiteral("tweaksFeedbackBanner"))->isHidden());

    // A tab change runs nothing.
    const int before = screen.storeRuns();
    screen.child<QAbstractButton>(QStringLiteral("tweaksTab-4"))->click();
    screen.settle();
    EXPECT_EQ(screen.storeRuns(), before);
    EXPECT_NE(screen.child(QStringLiteral("rescueSection")), nullptr);
    // Holds only after settle() has delivered pending deletions, since a section that is merely
    // scheduled for deletion can still be found by name.
    EXPECT_EQ(screen.child(QStringLiteral("menubarSection")), nullptr);
    // A screen reader's toggle changes the tab as a click does.
    QAccessibleInterface *firstTab = QAccessible::queryAccessibleInterface(screen.child(QStringLiteral("tweaksTab-0")));
    // A fatal check, because the next line calls through both pointers.
    ASSERT_TRUE(firstTab && firstTab->actionInterface());
    firstTab->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    screen.settle();
    EXPECT_EQ(screen.view->selectedTab(), 0);
    EXPECT_NE(screen.child(QStringLiteral("menubarSection")), nullptr);
    screen.child<QAbstractButton>(QStringLiteral("tweaksTab-4"))->click();
    screen.settle();

    // Three quick presses start three refreshes (each reads the tray spacing once).
    const auto spacingReads = [&] {
        // The size test keeps index 2 valid for programs that were run with fewer arguments.
        return std::count_if(screen.runs.cbegin(), screen.runs.cend(), [](const QStringList &run) {
            return run.size() > 2 && run[1] == QString::number(int(Verb::read))
                && run[2] == QString::number(int(Setting::menuBarSpacing));
        });
    };
    const auto readsBefore = spacingReads();
    const int runsBefore = screen.storeRuns();
    // The clicks follow each other without event processing in between, so a refresh that was
    // dropped or merged while another is under way would show as fewer runs.
    for (int i = 0; i < 3; ++i)
        screen.child<QAbstractButton>(QStringLiteral("tweaksRefresh"))->click();
    // Three refreshes of eight reads add 24 store runs. A single merged refresh would add only 8.
    screen.waitFor([&] { return screen.storeRuns() == runsBefore + 3 * 8; });
    EXPECT_EQ(spacingReads(), readsBefore + 3);

    // A reopened screen shows tab 0 and a message left from before.
    screen.service->setActionFeedbackMessage(QStringLiteral("left"));
    screen.open();
    EXPECT_EQ(screen.view->selectedTab(), 0);
    EXPECT_EQ(screen.label(QStringLiteral("tweaksFeedbackText")), QStringLiteral("left"));
}

TEST(SystemTweaksView, TheMenuBarCardFollowsCompactAndBusy)
{
    TweaksScreen screen;
    screen.open();
    EXPECT_EQ(screen.child(QStringLiteral("menubarCompactBadge")), nullptr);
    EXPECT_EQ(screen.child(QStringLiteral("menubarResetChip")), nullptr);
    EXPECT_EQ(screen.label(QStringLiteral("menubarCompactButtonText")), text("system-tweaks.menubar-action-compact"));
    // The strips hold four and six labels. The six are counted again at the end of the test, so
    // compacting must not alter that preview.
    EXPECT_EQ(screen.child(QStringLiteral("menubarStripBefore"))->findChildren<QLabel *>().size(), 4);
    EXPECT_EQ(screen.child(QStringLiteral("menubarStripAfter"))->findChildren<QLabel *>().size(), 6);

    screen.child<QAbstractButton>(QStringLiteral("menubarCompactButton"))->click();
    // The manual clock moves only when told to, so once a pause is pending the action stays
    // halfway and the busy look can be checked without a race.
    screen.waitFor([&] { return screen.clock.pendingCount() > 0; });
    EXPECT_FALSE(screen.child<QAbstractButton>(QStringLiteral("menubarCompactButton"))->isEnabled());
    EXPECT_NE(screen.child(QStringLiteral("menubarCompactSpinner")), nullptr);
    // Lets the pause run out. The wait after it covers whatever the action still has to finish
    // before the service stops being busy.
    screen.elapse();
    screen.waitFor([&] { return !screen.service->isExecutingAction(); });
    EXPECT_TRUE(screen.service->isMenuBarCompact());
    EXPECT_NE(screen.child(QStringLiteral("menubarCompactBadge")), nullptr);
    EXPECT_NE(screen.child(QStringLiteral("menubarResetChip")), nullptr);
    EXPECT_EQ(screen.label(QStringLiteral("menubarCompactButtonText")), text("system-tweaks.menubar-action-restore"));
    EXPECT_EQ(screen.child(QStringLiteral("menubarStripAfter"))->findChildren<QLabel *>().size(), 6);
}

TEST(SystemTweaksView, KeepAwakeShowsTheRunAndItsDuration)
{
    TweaksScreen screen;
    screen.open();
    screen.view->setSelectedTab(1);
    screen.settle();
    EXPECT_FALSE(screen.child(QStringLiteral("caffeineRing"))->property("active").toBool());
    EXPECT_EQ(screen.child(QStringLiteral("caffeineStop")), nullptr);
    for (CaffeineDuration duration : CaffeineDurations::allCases())
        EXPECT_FALSE(
            screen.child(QStringLiteral("caffeineDuration-%1").arg(int(duration)))->property("highlighted").toBool());

    struct Case
    {
        CaffeineDuration duration;
        QString description;
    };
    // Builds the expected sentence with the same localized format as the application, so the
    // checks hold in whichever language the tests run.
    const auto remaining = [](const char *time) {
        return AppLocalization::format(
            QStringLiteral("system-tweaks.caffeine-remaining-prefix"), {QLatin1String(time)});
    };
    const QList<Case> cases {
        {CaffeineDuration::fifteenMinutes, remaining("15:00")},
        {CaffeineDuration::oneHour, remaining("01:00:00")},
        {CaffeineDuration::twoHours, remaining("02:00:00")},
        {CaffeineDuration::indefinite, text("system-tweaks.caffeine-indefinite-desc")},
    };
    // No stop comes between the cases, so from the second one on each click has to replace a run
    // that is already going.
    for (const Case &c : cases) {
        screen.child<QAbstractButton>(QStringLiteral("caffeineDuration-%1").arg(int(c.duration)))->click();
        screen.settle();
        EXPECT_TRUE(screen.child(QStringLiteral("caffeineRing"))->property("active").toBool());
        EXPECT_EQ(screen.label(QStringLiteral("caffeineDescription")), c.description);
        EXPECT_NE(screen.child(QStringLiteral("caffeineStop")), nullptr);
        // Looks at every duration and not just the chosen one, which also proves that the previous
        // highlight was removed.
        for (CaffeineDuration other : CaffeineDurations::allCases())
            EXPECT_EQ(
                screen.child(QStringLiteral("caffeineDuration-%1").arg(int(other)))->property("highlighted").toBool(),
                other == c.duration);
    }
    // The name ends in the enum's number, here the seconds of the run: 900 is 15 * 60, the
    // fifteen-minute choice.
    screen.child<QAbstractButton>(QStringLiteral("caffeineDuration-900"))->click();
    // Calls the countdown step directly instead of moving the clock. One tick takes 900 to 899
    // seconds, which is 14:59.
    screen.service->tick();
    screen.settle();
    EXPECT_EQ(screen.label(QStringLiteral("caffeineDescription")), remaining("14:59"));
    screen.child<QAbstractButton>(QStringLiteral("caffeineStop"))->click();
    screen.settle();
    EXPECT_FALSE(screen.child(QStringLiteral("caffeineRing"))->property("active").toBool());
    EXPECT_EQ(screen.child(QStringLiteral("caffeineStop")), nullptr);

    // Where nothing can hold the screen awake, the banner says so as a failure, not a done change.
    screen.holdWorks = false;
    screen.child<QAbstractButton>(QStringLiteral("caffeineDuration-900"))->click();
    screen.settle();
    EXPECT_FALSE(screen.child(QStringLiteral("tweaksFeedbackBanner"))->isHidden());
    EXPECT_EQ(screen.label(QStringLiteral("tweaksFeedbackText")), text("system-tweaks.caffeine-unavailable"));
    // The symbol is what sets a failure apart from a finished change, so it is checked along with
    // the text.
    EXPECT_EQ(screen.child(QStringLiteral("tweaksFeedbackIcon"))->property("symbol").toString(),
        QStringLiteral("exclamationmark.triangle.fill"));
    // An ordinary message set after a failure has to bring the checkmark back, so the failure look
    // must not stick to the banner.
    screen.service->setActionFeedbackMessage(text("system-tweaks.caffeine-expired"));
    screen.settle();
    EXPECT_EQ(screen.child(QStringLiteral("tweaksFeedbackIcon"))->property("symbol").toString(),
        QStringLiteral("checkmark.circle.fill"));
}

TEST(SystemTweaksView, FinderAndScreenshotControlsShowTheServiceAndAskIt)
{
    TweaksScreen screen;
    screen.store[int(Setting::screenshotShadow)] = QStringLiteral("true");
    screen.store[int(Setting::screenshotFormat)] = QStringLiteral("heic");
    screen.open();
    // Both seeded values differ from what an unset store gives, so seeing heic proves that the
    // answer has arrived.
    screen.waitFor([&] { return screen.service->screenshotState().format == QLatin1String("heic"); });
    screen.view->setSelectedTab(3);
    screen.settle();
    EXPECT_TRUE(screen.rowsOf(Setting::screenshotShadow)
                    .first()
                    ->findChild<QAbstractButton *>(QStringLiteral("tweakRowSwitch"))
                    ->isChecked());
    // The stored heic matches neither of these two choices, so neither may appear selected, not
    // even png as a fallback.
    EXPECT_FALSE(screen.child<QAbstractButton>(QStringLiteral("screenshotFormat-png"))->isChecked());
    EXPECT_FALSE(screen.child<QAbstractButton>(QStringLiteral("screenshotFormat-jpg"))->isChecked());
    // The test stored no location, so this is the choice shown for an unset one.
    EXPECT_TRUE(screen.child<QAbstractButton>(QStringLiteral("screenshotLocation-pictures"))->isChecked());
    screen.child<QAbstractButton>(QStringLiteral("screenshotFormat-jpg"))->click();
    screen.waitFor([&] { return screen.service->screenshotState().format == QLatin1String("jpg"); });
    EXPECT_TRUE(screen.child<QAbstractButton>(QStringLiteral("screenshotFormat-jpg"))->isChecked());
    QStringList keys;
    // The badges share one name and are collected in child order, so the comparison below fixes
    // their order as well as their texts.
    for (QLabel *badge : screen.view->findChildren<QLabel *>(QStringLiteral("shortcutKeys")))
        keys << badge->text();
    EXPECT_EQ(keys,
        (QStringList {QStringLiteral("Shift + Print"), QStringLiteral("Meta + Shift + Print"),
            QStringLiteral("Meta + Print"), QStringLiteral("Print")}));

    // A flipped switch stays until the service publishes, also while the service is busy.
    screen.view->setSelectedTab(2);
    screen.settle();
    screen.service->restartFinder();
    screen.settle();
    // Without a busy service the click below would only prove the idle case, so the test stops
    // here if the restart isn't running.
    ASSERT_TRUE(screen.service->isExecutingAction());
    auto *hidden
        = screen.rowsOf(Setting::hiddenFiles).first()->findChild<QAbstractButton *>(QStringLiteral("tweakRowSwitch"));
    // An ordinary checkable button would read as checked straight after click(). This one must
    // still show the service's old value until the change is published.
    hidden->click();
    EXPECT_FALSE(hidden->isChecked());
    screen.waitFor([&] { return screen.service->finderState().showHiddenFiles; });
    // Looks the row up again, because publishing may have rebuilt the section and left the earlier
    // pointer dangling.
    EXPECT_TRUE(screen.rowsOf(Setting::hiddenFiles)
                    .first()
                    ->findChild<QAbstractButton *>(QStringLiteral("tweakRowSwitch"))
                    ->isChecked());

    // The reset acts at once and the switches show what was read back.
    screen.elapse();
    screen.child<QAbstractButton>(QStringLiteral("finderReset"))->click();
    // The restart's pause was run out before the click, so what is pending now can only belong to
    // the reset.
    screen.waitFor([&] { return screen.clock.pendingCount() > 0; });
    screen.elapse();
    screen.waitFor([&] { return !screen.service->isExecutingAction(); });
    EXPECT_FALSE(screen.rowsOf(Setting::hiddenFiles)
                     .first()
                     ->findChild<QAbstractButton *>(QStringLiteral("tweakRowSwitch"))
                     ->isChecked());
}

TEST(SystemTweaksView, AnUnavailableRowIsDisabledSaysSoAndRunsNothing)
{
    TweaksScreen screen(false);
    screen.open();
    screen.view->setSelectedTab(2);
    screen.settle();
    QWidget *row = screen.rowsOf(Setting::hiddenFiles).first();
    EXPECT_FALSE(row->isEnabled());
    // Compares only the end, which leaves room for the row's usual description ahead of the
    // reason.
    EXPECT_TRUE(row->findChild<QLabel *>(QStringLiteral("tweakRowSubtitle"))
                    ->text()
                    .endsWith(text("system-tweaks.unavailable-desktop")));
    QTest::mouseClick(row->findChild<QAbstractButton *>(QStringLiteral("tweakRowSwitch")), Qt::LeftButton);
    // Covers the whole life of the screen, as runs records every program: opening it with no
    // setting offered must run nothing either.
    EXPECT_TRUE(screen.runs.isEmpty());
}

TEST(SystemTweaksView, RescueCardsShareTheBusyFlagAndKeepTheirShape)
{
    TweaksScreen screen;
    screen.open();
    screen.view->setSelectedTab(4);
    screen.settle();
    // Searches by name on each call, so the checks see the current buttons even if the section was
    // rebuilt after an action.
    const auto buttons = [&] {
        QList<QAbstractButton *> found;
        for (const char *name : {"dns", "audio", "dock", "clipboard"})
            found << screen.child<QAbstractButton>(QStringLiteral("rescueButton-") + QLatin1String(name));
        return found;
    };
    screen.child<QAbstractButton>(QStringLiteral("rescueButton-dns"))->click();
    screen.waitFor([&] { return screen.clock.pendingCount() > 0; });
    // Only the DNS button was pressed, yet all four must be disabled, because the cards follow one
    // busy state of the service.
    for (QAbstractButton *button : buttons())
        EXPECT_FALSE(button->isEnabled());
    screen.elapse();
    EXPECT_EQ(screen.service->actionFeedbackMessage(), text("system-tweaks.rescue-dns-flushed"));
    for (QAbstractButton *button : buttons())
        EXPECT_TRUE(button->isEnabled());
    // Unlike the DNS action, this one needs no movement of the clock: settle() alone has to bring
    // it to its message and enabled buttons.
    screen.child<QAbstractButton>(QStringLiteral("rescueButton-clipboard"))->click();
    screen.settle();
    EXPECT_EQ(screen.service->actionFeedbackMessage(), text("system-tweaks.rescue-clipboard-cleared"));
    for (QAbstractButton *button : buttons())
        EXPECT_TRUE(button->isEnabled());

    // Narrow: both columns share the width, every card keeps 140 px with its button at the bottom.
    screen.view->resize(420, 1400);
    screen.settle();
    const QList<QWidget *> cards = screen.view->findChildren<QWidget *>(QStringLiteral("rescueCard"));
    ASSERT_EQ(cards.size(), 4);
    EXPECT_LE(std::abs(cards[0]->width() - cards[1]->width()), 1); // an odd pixel goes to one side
    for (QWidget *card : cards) {
        EXPECT_EQ(card->height(), 140);
        // constFirst() needs a non-empty list, so every card must contain a button.
        QWidget *button = card->findChildren<QAbstractButton *>().constFirst();
        // The bottom edge has to reach at least 140 - 16 = 124. geometry() is relative to the
        // button's parent, so the comparison makes sense only while the button is a direct child
        // of the card.
        EXPECT_GE(button->geometry().bottom(), card->height() - 16);
        auto *subtitle = card->findChild<QLabel *>(QStringLiteral("rescueSubtitle"));
        // One line break at most means no more than two lines of text, which is what the fixed
        // card height has to hold.
        EXPECT_LE(subtitle->text().count(QLatin1Char('\n')), 1);
    }
}

TEST(SystemTweaksView, TheFileManagerTabWritesDebiansOwnSchemasOverAKeyfileStore)
{
    const QString schemas = QStringLiteral("/usr/share/glib-2.0/schemas");
    // Stops early with a hint at the needed packages, since every later step depends on the
    // installed schema.
    ASSERT_TRUE(QFileInfo::exists(schemas + QStringLiteral("/org.gtk.gtk4.Settings.FileChooser.gschema.xml")))
        << "libgtk-4-common and nautilus-data are test packages";
    // Kept for the end of the test. The variable has to be set before the first gsettings process
    // starts, because child processes take their environment from this one.
    const QByteArray oldBackend = qgetenv("GSETTINGS_BACKEND");
    qputenv("GSETTINGS_BACKEND", "keyfile");
    ManualClock clock;
    TweaksService::Environment environment;
    DesktopTweaks::Folders folders;
    folders.schemaFolders = {schemas};
    folders.programFolders = {QStringLiteral("/usr/bin")};
    // Uses the constructor that takes a desktop name and folders, so the commands come from the
    // real backend and not from a callback as in TweaksScreen.
    environment.backend = DesktopTweaks(QStringLiteral("GNOME"), folders);
    // Really starts the program, so this test covers the commands themselves and not just the
    // calls made for them.
    environment.run = [](const QString &program, const QStringList &arguments, double limit) {
        return MacShellRunner::runBlocking(program, arguments, limit);
    };
    environment.clock = &clock;
    TweaksService service(environment);
    // Asks gsettings directly, past the service, so the checks don't rely on the state that the
    // service reports about itself. Trimming removes the newline that gsettings prints.
    const auto stored = [] {
        return MacShellRunner::runBlocking(QStringLiteral("/usr/bin/gsettings"),
            {QStringLiteral("get"), QStringLiteral("org.gtk.gtk4.Settings.FileChooser"), QStringLiteral("show-hidden")},
            30)
            .output.trimmed();
    };
    // The click below flips the value, so the test means something only if the store starts at
    // false.
    ASSERT_EQ(stored(), QStringLiteral("false"));

    MacSystemTweaksView view(service);
    view.resize(1000, 1200);
    view.show();
    view.setSelectedTab(2);
    // Searched afresh each time, and only among visible rows, because this test doesn't flush
    // deferred deletions and a replaced row could still be found.
    const auto hiddenSwitch = [&view] {
        for (QWidget *row : view.findChildren<QWidget *>(QStringLiteral("tweakRow"))) {
            if (row->isVisible() && row->property("setting").toInt() == int(Setting::hiddenFiles))
                return row->findChild<QAbstractButton *>(QStringLiteral("tweakRowSwitch"));
        }
        return static_cast<QAbstractButton *>(nullptr);
    };
    QTest::qWait(0);
    ASSERT_NE(hiddenSwitch(), nullptr);
    hiddenSwitch()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.finderState().showHiddenFiles; }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(stored(), QStringLiteral("true"));
    view.findChild<QAbstractButton *>(QStringLiteral("finderReset"))->click();
    // The reset's pause passes as the test waits.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The condition is polled, and each poll moves the clock. A single advance beforehand
            // could come too early, as the pause may be scheduled only once the real commands have
            // finished.
            clock.advance(1000);
            return service.actionFeedbackMessage() == text("system-tweaks.finder-reset-done");
        },
        TestEnvironment::eventWaitMs));
    // The reset has to reach the store itself, where the key falls back to the schema's default.
    EXPECT_EQ(stored(), QStringLiteral("false"));
    QTest::qWait(0);
    EXPECT_FALSE(hiddenSwitch()->isChecked());
    // qgetenv() returns an empty array for an unset variable too, so an empty old value ends with
    // the variable removed.
    qputenv("GSETTINGS_BACKEND", oldBackend);
    if (oldBackend.isEmpty())
        qunsetenv("GSETTINGS_BACKEND");
}

TEST(SystemTweaksView, AFailedActionShownFollowsALanguageSwitch)
{
    // A desktop that offers no setting refuses the switch.
    TweaksScreen screen(false);
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    // Runs on every way out, including a failed ASSERT, so the forced language doesn't leak into
    // later tests.
    const auto restore = qScopeGuard([] { Settings::standard().remove(AppLocalization::languageSettingKey); });
    screen.open();
    // Called on the service because the row's switch is disabled here and a click on it would do
    // nothing.
    screen.service->toggleHiddenFiles();
    screen.settle();
    ASSERT_TRUE(screen.service->actionFailure());
    const QString english = text("system-tweaks.unavailable-desktop");
    EXPECT_EQ(screen.label(QStringLiteral("tweaksFeedbackText")), english);
    switchLanguage(*screen.view, QStringLiteral("zh-Hans"));
    screen.settle();
    // Proves that the two languages differ. If they matched, the check after it would pass even
    // for a banner that ignored the switch.
    EXPECT_NE(text("system-tweaks.unavailable-desktop"), english);
    EXPECT_EQ(screen.label(QStringLiteral("tweaksFeedbackText")), text("system-tweaks.unavailable-desktop"));
    EXPECT_EQ(screen.child(QStringLiteral("tweaksFeedbackIcon"))->property("symbol").toString(),
        QStringLiteral("exclamationmark.triangle.fill"));
}
