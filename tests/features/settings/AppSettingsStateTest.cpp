// The settings screen's state without widgets, against the real settings store, a helper
// bridge without its plug-in, and statistics and update services of the test's own.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "features/settings/AppSettingsState.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "shared/AppInterfaceTextSize.h"
#include "shared/integration/MacMenuBarHelperBridge.h"
#include "shared/integration/MacNativeIntegration.h"

namespace {

// Builds a state whose outside effects land in lists: helper commands in `sent`, links in `opened`
// and mail drafts in `mails`. Time comes from a manual clock, so toasts expire only when a test
// advances it.
class AppSettingsStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsageAnalyticsService::Configuration configuration;
        // The statistics queue goes into the temporary folder, so it disappears with the fixture.
        configuration.queuePath = folder.filePath(QStringLiteral("queue.json"));
        analytics = std::make_unique<UsageAnalyticsService>(configuration);
        AppSettingsState::Services services;
        services.bridge = &bridge;
        services.analytics = analytics.get();
        services.updates = &updates;
        // Commands are recorded and, by default, go no further, so a launch cannot fail. With
        // `forwardToBridge` set they also reach the bridge, which has no plug-in to load and
        // reports the failure.
        services.sendHelperCommand = [this](const QString &command) {
            sent.append(command);
            if (forwardToBridge)
                bridge.send(command);
        };
        services.openUrl = [this](const QUrl &url) { opened.append(url); };
        services.openMail = [this](const QString &mailto) { mails.append(mailto); };
        services.clock = &clock;
        state = std::make_unique<AppSettingsState>(std::move(services));
    }

    // The order of these members matters. The integration takes its path from `folder` and the
    // bridge refers to the integration, so each must be built after the one it uses. `state` comes
    // after the services it points to and is therefore destroyed before them.
    QTemporaryDir folder;
    ManualClock clock;
    MacNativeIntegration integration {folder.filePath(QStringLiteral("plugins"))};
    MacMenuBarHelperBridge bridge {integration};
    MacUpdateCheckService updates;
    std::unique_ptr<UsageAnalyticsService> analytics;
    std::unique_ptr<AppSettingsState> state;
    QStringList sent;
    bool forwardToBridge = false;
    QList<QUrl> opened;
    QStringList mails;
};

} // namespace

TEST_F(AppSettingsStateTest, ChoicesAreStoredAndANewLanguageOrSizeStartsAFreshColumn)
{
    // The identity joins language and text size with an underscore. It names the current column,
    // and a consent answer must quote it.
    EXPECT_EQ(state->contentIdentity(), QStringLiteral("system_standard"));
    QSignalSpy rebuilt(state.get(), &AppSettingsState::contentChanged);
    // Puts a toast, the open changelog and a pending question in place, so that the size change
    // below has something to clear.
    state->showToast(QStringLiteral("copied"));
    state->openChangelog();
    state->requestAnalytics(true);
    ASSERT_TRUE(state->isAskingAnalyticsConsent());

    state->chooseTextSize(QStringLiteral("large"));
    EXPECT_EQ(Settings::standard().string(AppInterfaceTextSizes::settingKey), QStringLiteral("large"));
    EXPECT_EQ(state->contentIdentity(), QStringLiteral("system_large"));
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_TRUE(state->toastMessage().isEmpty());
    EXPECT_FALSE(state->isChangelogOpen());
    EXPECT_FALSE(state->isAskingAnalyticsConsent());
    // An answer to the old column's question is dropped, even while the new column asks.
    state->requestAnalytics(true);
    // The answer names the column from before the size change. It must neither enable statistics
    // nor close the question that the new column is asking.
    state->answerAnalyticsConsent(QStringLiteral("system_standard"), true);
    EXPECT_FALSE(analytics->isEnabled());
    EXPECT_TRUE(state->isAskingAnalyticsConsent());
    state->answerAnalyticsConsent(state->contentIdentity(), false);
    EXPECT_FALSE(state->isAskingAnalyticsConsent());

    // Choosing the stored size again must not signal. The count thus goes from 1 to 2 through the
    // language change alone.
    state->chooseTextSize(QStringLiteral("large"));
    state->chooseLanguage(QStringLiteral("de"));
    EXPECT_EQ(state->language(), QStringLiteral("de"));
    EXPECT_EQ(state->contentIdentity(), QStringLiteral("de_large"));
    EXPECT_EQ(rebuilt.size(), 2) << "the same size again changes nothing";
    // The menu bar item was not switched on in this test, and neither choice may send the helper a
    // command.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(AppSettingsStateTest, TheHelperGetsOneCommandPerChangeAndAFailedLaunchShows)
{
    struct Step
    {
        std::function<void()> action;
        QStringList sent;
    };
    // The steps build on each other and cannot be reordered. The metric change sends `configure`
    // while the helper is on, but nothing once it has been switched off.
    const QList<Step> steps {
        {[this] { state->setMenuBarEnabled(true); }, {QStringLiteral("launch")}},
        {[this] { state->chooseMenuBarMetric(QStringLiteral("cpu")); }, {QStringLiteral("configure")}},
        {[this] { state->setMenuBarEnabled(false); }, {QStringLiteral("quit")}},
        {[this] { state->chooseMenuBarMetric(QStringLiteral("memory")); }, {}},
    };
    // The actions are stored as functions, so each one runs after the list is cleared and its
    // commands can be compared on their own.
    for (const Step &step : steps) {
        sent.clear();
        step.action();
        EXPECT_EQ(sent, step.sent);
    }
    // The last choice sent no command but was kept all the same.
    EXPECT_EQ(state->menuBarMetric(), QStringLiteral("memory"));
    EXPECT_FALSE(state->menuBarError());

    // Without the plug-in the launch fails: the switch goes back off and says why.
    forwardToBridge = true;
    sent.clear();
    QSignalSpy menuBar(state.get(), &AppSettingsState::menuBarChanged);
    state->setMenuBarEnabled(true);
    // The failed launch is followed by a `quit`, because the state switches the item off again.
    EXPECT_EQ(sent, (QStringList {QStringLiteral("launch"), QStringLiteral("quit")}));
    EXPECT_FALSE(state->isMenuBarEnabled());
    ASSERT_TRUE(state->menuBarError());
    EXPECT_EQ(
        state->menuBarError()->errorDescription(), AppLocalization::string(QStringLiteral("menubar.launch.failed")));
    // The switch going on and coming back off gives at least two signals. The exact number is left
    // open.
    EXPECT_GE(menuBar.size(), 2);
}

TEST_F(AppSettingsStateTest, StatisticsGoOnOnlyAfterTheAnswerAndOffAtOnce)
{
    QSignalSpy asked(state.get(), &AppSettingsState::analyticsConsentAsked);
    // Language and size stay the same throughout this test, so one captured identity is valid for
    // each answer below.
    const QString column = state->contentIdentity();
    // Refusal comes first and leaves statistics off, so the second round also starts from off and
    // shows that consent is what turns them on.
    for (const bool allow : {false, true}) {
        state->requestAnalytics(true);
        EXPECT_TRUE(state->isAskingAnalyticsConsent());
        EXPECT_FALSE(state->isAnalyticsEnabled()) << "nothing changes before the answer";
        state->answerAnalyticsConsent(column, allow);
        EXPECT_FALSE(state->isAskingAnalyticsConsent());
        EXPECT_EQ(state->isAnalyticsEnabled(), allow);
    }
    EXPECT_EQ(asked.size(), 2);
    state->answerAnalyticsConsent(column, false);
    EXPECT_TRUE(state->isAnalyticsEnabled()) << "an answer to no question is dropped";
    // Switching off takes effect without a question, which is why the number of questions stays at
    // 2 below.
    state->requestAnalytics(false);
    EXPECT_FALSE(state->isAnalyticsEnabled());
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(AppSettingsStateTest, ToastsFeedbackLinksAndUpdatesGoThroughTheState)
{
    state->showToast(QStringLiteral("first"));
    // With a toast lasting T, the second one appears at T-1, while the first timer still has one
    // millisecond to run. Both are then pending. Advancing by 1 fires the first at T, and the
    // remaining T-1 brings the clock to 2T-1, when the second is due.
    clock.advance(AppSettingsState::toastMilliseconds - 1);
    EXPECT_EQ(state->toastMessage(), QStringLiteral("first"));
    state->showToast(QStringLiteral("second"));
    ASSERT_EQ(clock.pendingCount(), 2);
    clock.advance(1);
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_EQ(state->toastMessage(), QStringLiteral("second")) << "the first timer leaves the newer message";
    clock.advance(AppSettingsState::toastMilliseconds - 1);
    EXPECT_TRUE(state->toastMessage().isEmpty());

    // The address comes from the settings store, so it must be there before sendFeedback() runs.
    // It then appears both in the draft and in the toast.
    Settings::standard().setValue(QStringLiteral("app.feedback.address"), QStringLiteral("hello@example.org"));
    state->sendFeedback();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails.first().startsWith(QStringLiteral("mailto:hello@example.org?subject=")));
    EXPECT_EQ(state->toastMessage(),
        AppLocalization::format(QStringLiteral("settings.feedback.copied"), {QStringLiteral("hello@example.org")}));

    // The plain http link must be dropped without reaching the opener, leaving the https one as
    // the single entry.
    state->openLink(QUrl(QStringLiteral("http://example.org/plain")));
    state->openLink(QUrl(QStringLiteral("https://example.org/safe")));
    EXPECT_EQ(opened, QList<QUrl> {QUrl(QStringLiteral("https://example.org/safe"))});

    // A download of an announced release, cancelled: the release is offered again.
    QSignalSpy updated(state.get(), &AppSettingsState::updateChanged);
    MacUpdateCheckService::State announced;
    announced.manifest = {QStringLiteral("2.3.0"), 45, QStringLiteral("https://download.tandrel.app/x.tar.gz"),
        std::nullopt, {}, std::nullopt};
    // The release is first announced and then downloading. The order matters, because the state
    // has to remember the manifest from the first phase to offer it again later.
    for (const auto phase : {MacUpdateCheckService::Phase::available, MacUpdateCheckService::Phase::downloading}) {
        announced.phase = phase;
        updates.setState(announced);
        EXPECT_EQ(state->updateState().phase, phase);
    }
    ASSERT_TRUE(state->lastAvailableManifest());
    EXPECT_EQ(state->lastAvailableManifest()->version, QStringLiteral("2.3.0"));
    state->cancelUpdateDownload();
    EXPECT_EQ(state->updateState().phase, MacUpdateCheckService::Phase::available);
    // Two signals come from the phases set above and one from the cancellation.
    EXPECT_EQ(updated.size(), 3);
}
