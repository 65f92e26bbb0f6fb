/*
 * Drives the bridge that turns a command word, the stored language and the stored metric into a
 * URL and hands it to the menu bar helper through the plug-in. Some tests point the integration at
 * a plug-in folder that does not exist, and there the failure can be read as soon as send()
 * returns. Others load the real plug-in, where the outcome arrives through the event loop and has
 * to be waited for. The bridge and the tests meet in the shared settings store, so the fixture
 * sets a known state before each test and removes it afterwards.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "../IntegrationTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/settings/Settings.h"
#include "shared/integration/MacMenuBarHelperBridge.h"
#include "shared/integration/MacNativeIntegration.h"
#include "support/TestEnvironment.h"

namespace {

// The bridge reads and changes the settings under these same keys, so both sides must agree on the
// spelling.
const QString enabledKey = QStringLiteral("mac.menubar.enabled");
const QString metricKey = QStringLiteral("mac.menubar.metric");

// Looked up on each call, so it follows the language set at that moment.
QString failedText()
{
    return AppLocalization::string(QStringLiteral("menubar.launch.failed"));
}

// The bridge's failure as the user reads it.
std::optional<QString> bridgeErrorText(const MacMenuBarHelperBridge &bridge)
{
    // No error stays distinct from an error with an empty text.
    if (!bridge.error())
        return std::nullopt;
    return bridge.error()->errorDescription();
}

class MenuBarHelperBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString runtime = TestEnvironment::rootPath() + QStringLiteral("/run");
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // A socket file left under this name could pass for a running helper.
        QLocalServer::removeServer(AppBundleLayout::menuBarHelperSocketName());
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        Settings::standard().setValue(enabledKey, true);
        // Without a stored metric the bridge falls back to its default.
        Settings::standard().remove(metricKey);
    }
    void TearDown() override
    {
        Settings::standard().remove(AppLocalization::languageSettingKey);
        Settings::standard().remove(enabledKey);
        Settings::standard().remove(metricKey);
    }
};

} // namespace

TEST_F(MenuBarHelperBridge, WithoutThePlugInACommandFailsAndOnlyLaunchTurnsTheHelperOff)
{
    // The folder is empty, so the "plugins" path inside it does not exist and no plug-in can load.
    QTemporaryDir empty;
    MacNativeIntegration missing(empty.filePath(QStringLiteral("plugins")));
    const struct
    {
        const char *command;
        bool enabledAfter;
    } cases[] = {{"configure", true}, {"quit", true}, {"launch", false}};
    for (const auto &c : cases) {
        // Set again in each round, since a failed launch turns it off and would spoil the rounds
        // after it.
        Settings::standard().setValue(enabledKey, true);
        MacMenuBarHelperBridge bridge(missing);
        bridge.send(QLatin1String(c.command));
        // Read without running the event loop: with no plug-in, send() reports the failure before
        // it returns.
        EXPECT_EQ(bridgeErrorText(bridge), std::optional<QString>(failedText())) << c.command;
        EXPECT_EQ(Settings::standard().boolean(enabledKey), c.enabledAfter) << c.command;
    }
}

TEST_F(MenuBarHelperBridge, WithoutATrayTheFailureSaysSo)
{
    QTemporaryDir empty;
    MacNativeIntegration missing(empty.filePath(QStringLiteral("plugins")));
    for (const bool tray : {false, true}) {
        MacMenuBarHelperBridge bridge(missing);
        // Replaces the real tray check, so the result does not depend on the desktop the test runs
        // on.
        bridge.setTrayCheck([tray] { return tray; });
        bridge.send(QStringLiteral("launch"));
        EXPECT_EQ(bridgeErrorText(bridge),
            std::optional<QString>(
                tray ? failedText() : AppLocalization::string(QStringLiteral("menubar.helper.no-tray"))))
            << tray;
    }
}

TEST_F(MenuBarHelperBridge, AFailureReadsInTheLanguageChosenAfterIt)
{
    QTemporaryDir empty;
    MacNativeIntegration missing(empty.filePath(QStringLiteral("plugins")));
    for (const bool tray : {false, true}) {
        const QString key = tray ? QStringLiteral("menubar.launch.failed") : QStringLiteral("menubar.helper.no-tray");
        // The round before ended in German, so go back to English before taking the first text.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        const QString english = AppLocalization::string(key);
        MacMenuBarHelperBridge bridge(missing);
        bridge.setTrayCheck([tray] { return tray; });
        bridge.send(QStringLiteral("launch"));
        ASSERT_EQ(bridgeErrorText(bridge), std::optional<QString>(english)) << tray;
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
        // If both languages had the same text, the next check would pass even for a text fixed at
        // the time of the failure.
        EXPECT_NE(AppLocalization::string(key), english) << tray;
        // Nothing is sent again after the switch: the same stored error now gives its text in
        // German.
        EXPECT_EQ(bridgeErrorText(bridge), std::optional<QString>(AppLocalization::string(key))) << tray;
    }
}

TEST_F(MenuBarHelperBridge, AHelperThatCannotBeStartedFailsLikeAMissingPlugIn)
{
    if (QFileInfo::exists(AppBundleLayout::menuBarHelperPath()))
        GTEST_SKIP() << "the helper program is built beside this test";
    MacNativeIntegration integration(IntegrationTest::plugInsPath());
    MacMenuBarHelperBridge bridge(integration);
    // Watches from before the command, so the change cannot be missed.
    QSignalSpy changed(&bridge, &MacMenuBarHelperBridge::errorChanged);
    bridge.send(QStringLiteral("launch"));
    // The plug-in did load, so the failure below comes from the helper and not from a missing
    // plug-in.
    ASSERT_NE(integration.integration(), nullptr);
    EXPECT_FALSE(bridge.error().has_value()) << "the outcome arrives later";
    ASSERT_TRUE(changed.wait(10'000));
    EXPECT_EQ(bridgeErrorText(bridge), std::optional<QString>(failedText()));
    EXPECT_FALSE(Settings::standard().boolean(enabledKey));
}

TEST_F(MenuBarHelperBridge, CarriesTheLanguageAndAKnownMetric)
{
    MacNativeIntegration integration(IntegrationTest::plugInsPath());
    MacMenuBarHelperBridge bridge(integration);
    IntegrationTest::HelperSocket helper;
    // A missing metric and an unknown one such as "bogus" are both sent as "disk"; "networkCPU" is
    // known and goes through with its capitals kept. Language codes pass unchanged, including
    // "zh-Hans".
    const struct
    {
        std::optional<QString> stored;
        const char *language;
        const char *sent;
    } cases[] = {
        {std::nullopt, "en", "disk"},
        {QStringLiteral("bogus"), "de", "disk"},
        {QStringLiteral("networkCPU"), "zh-Hans", "networkCPU"},
    };
    for (const auto &c : cases) {
        if (c.stored)
            Settings::standard().setValue(metricKey, *c.stored);
        else
            Settings::standard().remove(metricKey);
        Settings::standard().setValue(AppLocalization::languageSettingKey, QLatin1String(c.language));
        // Empties the list so that first() below is this round's command and not the one before.
        helper.lines.clear();
        bridge.send(QStringLiteral("configure"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !helper.lines.isEmpty(); }, 10'000)) << c.sent;
        const QUrl command = QUrl(helper.lines.first());
        EXPECT_EQ(command.scheme(), QStringLiteral("pexilon-menubar"));
        EXPECT_EQ(command.host(), QStringLiteral("configure"));
        // A list, so the order counts too: language first, then metric, and nothing else.
        const QList<std::pair<QString, QString>> expected {
            {QStringLiteral("language"), QLatin1String(c.language)}, {QStringLiteral("metric"), QLatin1String(c.sent)}};
        EXPECT_EQ(QUrlQuery(command).queryItems(), expected) << c.sent;
    }
    EXPECT_FALSE(bridge.error().has_value());
}

TEST_F(MenuBarHelperBridge, ASuccessClearsTheEarlierMessage)
{
    if (QFileInfo::exists(AppBundleLayout::menuBarHelperPath()))
        GTEST_SKIP() << "the helper program is built beside this test";
    MacNativeIntegration integration(IntegrationTest::plugInsPath());
    MacMenuBarHelperBridge bridge(integration);
    QSignalSpy changed(&bridge, &MacMenuBarHelperBridge::errorChanged);
    // Neither running nor installed: a failure.
    bridge.send(QStringLiteral("configure"));
    ASSERT_TRUE(changed.wait(10'000));
    ASSERT_EQ(bridgeErrorText(bridge), std::optional<QString>(failedText()));
    EXPECT_TRUE(Settings::standard().boolean(enabledKey)) << "only a failed launch turns the helper off";

    // Now it runs.
    IntegrationTest::HelperSocket helper;
    // The old message is gone as soon as send() returns, before the helper has received anything.
    bridge.send(QStringLiteral("launch"));
    EXPECT_FALSE(bridge.error().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !helper.lines.isEmpty(); }, 10'000));
    // Forgets the signals so far, including any from clearing the message, so that the wait below
    // sees new ones only.
    changed.clear();
    EXPECT_FALSE(changed.wait(300)) << "a success reports nothing";
    EXPECT_FALSE(bridge.error().has_value());
    EXPECT_TRUE(Settings::standard().boolean(enabledKey));
}

TEST_F(MenuBarHelperBridge, ACommandThatFormsNoUrlSendsNothing)
{
    QTemporaryDir empty;
    MacNativeIntegration missing(empty.filePath(QStringLiteral("plugins")));
    MacMenuBarHelperBridge bridge(missing);
    // An empty word, a space and a slash each keep the word from being a URL's host. The plug-in
    // is missing, so a command that got past this check would leave an error, as "configure" does;
    // no error shows that send() stopped earlier.
    for (const char *command : {"", "two words", "a/b"}) {
        bridge.send(QLatin1String(command));
        EXPECT_FALSE(bridge.error().has_value()) << command;
        EXPECT_FALSE(MacMenuBarHelperBridge::commandUrl(QLatin1String(command)).isValid()) << command;
    }
    // Rejected words leave the helper switched on as well.
    EXPECT_TRUE(Settings::standard().boolean(enabledKey));
}
