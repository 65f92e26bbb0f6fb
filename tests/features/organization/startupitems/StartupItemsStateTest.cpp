// The startup items screen's state without widgets, over autostart folders made by the test.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/organization/startupitems/MacStartupItemsService.h"
#include "features/organization/startupitems/StartupItemsState.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

// A user and a system autostart folder of the test's own; nothing else is scanned or run.
struct StartupStateHome
{
    // Removed with everything in it when the struct is destroyed. Each test declares its home
    // before the service and the state, so the folders are still there until both of those are
    // gone.
    QTemporaryDir folder;
    MacStartupItemsService::Environment environment;

    StartupStateHome()
    {
        const QString root = folder.path();
        environment.sources.userAutostart = root + QStringLiteral("/config/autostart");
        environment.sources.userUnits = root + QStringLiteral("/config/systemd/user");
        environment.sources.systemAutostart = root + QStringLiteral("/xdg/autostart");
        environment.sources.systemRoot = root + QStringLiteral("/root");
        // ADD_FAILURE records the failure but does not leave the function, so a result still has
        // to be returned to the caller.
        environment.run = [](const QString &, const QStringList &, double) {
            ADD_FAILURE() << "nothing is run";
            return MacShellRunner::Result {{}, {}, 1, false};
        };
    }

    // Builds the path and writes nothing: "first" gives <folder>/config/autostart/first.desktop.
    QString userEntry(const QString &name) const
    {
        return environment.sources.userAutostart + QLatin1Char('/') + name + QStringLiteral(".desktop");
    }
    QString systemEntry(const QString &name) const
    {
        return environment.sources.systemAutostart + QLatin1Char('/') + name + QStringLiteral(".desktop");
    }
};

// `extra` lands after the last key, so it still belongs to the [Desktop Entry] group. It has to
// bring its own newline, as "Hidden=true\n" does.
QByteArray startupStateEntry(const QByteArray &name, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/usr/bin/true\n" + extra;
}

// Looks an item up by its display name, because the path changes when the entry is switched off.
// The result is a copy from the moment of the call, so it must be fetched again after a switch. A
// missing name fails the test and gives a default item.
StartupItem startupStateItem(const StartupItemsState &state, const QString &name)
{
    for (const StartupItem &item : state.items()) {
        if (item.displayName == name)
            return item;
    }
    ADD_FAILURE() << "no item " << name.toStdString();
    return {};
}

} // namespace

TEST(StartupItemsState, ScansSwitchesAndSaysWhatHappened)
{
    StartupStateHome home;
    writeTestFile(home.userEntry(QStringLiteral("org.example.Notes")), startupStateEntry("Notes"));
    writeTestFile(home.systemEntry(QStringLiteral("com.vendor.agent")), startupStateEntry("Agent", "Hidden=true\n"));
    MacStartupItemsService service(home.environment);
    StartupItemsState state(StartupItemsState::Backend::forService(service));
    EXPECT_TRUE(state.isLoading());
    state.appear();
    ASSERT_TRUE(QTest::qWaitFor([&state] { return !state.isLoading(); }, TestEnvironment::eventWaitMs));
    ASSERT_EQ(state.items().size(), 2);
    // Two entries are listed, but Agent carries Hidden=true and counts as off, which leaves Notes
    // alone.
    EXPECT_EQ(state.enabledCount(), 1);
    EXPECT_FALSE(state.isHighCount());
    EXPECT_FALSE(state.toggleFeedback());

    state.setFilter(StartupItemsState::StartupItemFilter::systemOnly);
    ASSERT_EQ(state.filteredItems().size(), 1);
    EXPECT_EQ(state.filteredItems().constFirst().displayName, QStringLiteral("Agent"));
    state.setFilter(StartupItemsState::StartupItemFilter::all);
    // The spaces around the word and the lower case must not matter: " notes " still finds
    // "Notes".
    state.setSearchText(QStringLiteral(" notes "));
    ASSERT_EQ(state.filteredItems().size(), 1);
    EXPECT_EQ(state.filteredItems().constFirst().displayName, QStringLiteral("Notes"));
    state.setSearchText({});

    struct Case
    {
        QString name;
        bool enable;
        bool enabledAfter;
        QString feedback;
    };
    const QList<Case> cases {
        {QStringLiteral("Notes"), false, false,
            AppLocalization::format(QStringLiteral("startup-items.feedback-disabled"), {QStringLiteral("Notes")})},
        // A system entry switched off by its key is refused, and stays off.
        {QStringLiteral("Agent"), true, false,
            AppLocalization::format(QStringLiteral("startup-items.feedback-failed"),
                {AppLocalization::string(QStringLiteral("startup-items.error-disabled-by-key"))})},
    };
    for (const Case &c : cases) {
        // The wait below ends when the feedback differs from this value. Neighbouring cases must
        // therefore give different texts: nothing, then the text for Notes, then the refusal for
        // Agent. Two equal texts in a row would run into the timeout.
        const std::optional<QString> before = state.toggleFeedback();
        state.toggleItem(startupStateItem(state, c.name), c.enable);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.toggleFeedback() != before; }, TestEnvironment::eventWaitMs))
            << c.name.toStdString();
        EXPECT_EQ(state.toggleFeedback(), c.feedback) << c.name.toStdString();
        EXPECT_EQ(startupStateItem(state, c.name).isEnabled, c.enabledAfter) << c.name.toStdString();
    }
    // Switching off a user entry keeps the file under a longer name, and the item must point to
    // that new path.
    EXPECT_TRUE(QFileInfo::exists(home.userEntry(QStringLiteral("org.example.Notes")) + QStringLiteral(".disabled")));
    EXPECT_EQ(startupStateItem(state, QStringLiteral("Notes")).fileURL,
        home.userEntry(QStringLiteral("org.example.Notes")) + QStringLiteral(".disabled"));
    EXPECT_EQ(state.enabledCount(), 0);
}

TEST(StartupItemsState, LeavingDropsTheScanUnderWayAndTheNextAppearanceScansAgain)
{
    StartupStateHome home;
    writeTestFile(home.userEntry(QStringLiteral("first")), startupStateEntry("First"));
    MacStartupItemsService service(home.environment);
    StartupItemsState state(StartupItemsState::Backend::forService(service));
    state.appear();
    ASSERT_TRUE(QTest::qWaitFor([&state] { return !state.isLoading(); }, TestEnvironment::eventWaitMs));
    ASSERT_EQ(state.items().size(), 1);
    // Shown again after a scan landed: nothing starts.
    state.appear();
    // Read straight after the call, with no events handled between, so a scan started by it would
    // still be under way.
    EXPECT_FALSE(state.isLoading());

    writeTestFile(home.userEntry(QStringLiteral("second")), startupStateEntry("Second"));
    bool answered = false;
    // The callback runs even for a scan that was dropped. It is the signal to wait for here,
    // because isLoading() stays true after leaving and could not tell that the scan has ended.
    state.loadItems([&answered] { answered = true; });
    state.leave();
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }, TestEnvironment::eventWaitMs));
    // The late answer is thrown away: two files are on disk, yet the list keeps its one item. The
    // state still counts as loading, unlike after a scan that landed, and the next appear() scans
    // again.
    EXPECT_TRUE(state.isLoading());
    EXPECT_EQ(state.items().size(), 1);

    state.appear();
    ASSERT_TRUE(QTest::qWaitFor([&state] { return !state.isLoading(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(state.items().size(), 2);
}
