// The settings screen driven offscreen, against the real settings store and helper bridge.
#include <QAccessible>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/config/AppSite.h"
#include "core/localization/AppLocalization.h"
#include "features/settings/AppSettingsView.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/AppInterfaceTextSize.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/ToggleSwitch.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/integration/MacMenuBarHelperBridge.h"
#include "shared/integration/MacNativeIntegration.h"

namespace {

// Short names for the store keys that SetUp() and TearDown() clear. A test that writes another key
// has to clean it up itself.
const QString enabledKey = MacMenuBarHelperBridge::enabledSettingKey;
const QString metricKey = MacMenuBarHelperBridge::metricSettingKey;
const QString languageKey = AppLocalization::languageSettingKey;
const QString sizeKey = AppInterfaceTextSizes::settingKey;
const QString analyticsKey = UsageAnalyticsService::enabledSettingKey;

// Shows a real settings view and drives it with mouse, keyboard and accessibility actions, while
// helper commands and links are captured in lists. Controls are found by object name, so renaming
// one in the view breaks these tests.
class AppSettingsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is shared between tests, so each one starts with these keys absent and sees
        // the defaults. A test that needs a stored value sets it before open().
        for (const QString &key : {enabledKey, metricKey, languageKey, sizeKey, analyticsKey})
            Settings::standard().remove(key);
        // Empties the record of answered message boxes, so a test counts only its own.
        MessageBoxes::takeAnsweredBoxes();
    }
    void TearDown() override
    {
        // The view goes first, because it reacts to changes in the store and would otherwise
        // rebuild itself while the keys are being removed.
        view.reset();
        for (const QString &key : {enabledKey, metricKey, languageKey, sizeKey, analyticsKey})
            Settings::standard().remove(key);
    }

    // A screen whose helper commands are recorded as the URLs the bridge would send.
    void open(AppSettingsView::Services services = {})
    {
        // A test may bring its own command handler or bridge, and only the gaps are filled. The
        // default handler records the URL without sending it, so the launch does not fail.
        if (!services.sendHelperCommand) {
            services.sendHelperCommand
                = [this](const QString &command) { sent.append(MacMenuBarHelperBridge::commandUrl(command)); };
        }
        if (!services.bridge) {
            integration = std::make_unique<MacNativeIntegration>(missing.filePath(QStringLiteral("plugins")));
            bridge = std::make_unique<MacMenuBarHelperBridge>(*integration);
            services.bridge = bridge.get();
        }
        // This one is set unconditionally and replaces an opener passed in by a test.
        services.openUrl = [this](const QUrl &url) { opened.append(url); };
        view = std::make_unique<AppSettingsView>(std::move(services), nullptr);
        view->resize(900, 800);
        view->show();
        // A failed ASSERT leaves this helper, not the calling test. The window has to be exposed
        // because later checks depend on isVisible() and keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Searches the whole view by type and name and gives null when there is no match. After a
    // rebuild, tests search from scrollArea() instead, so that they read the current column.
    template <typename T> T *child(const QString &name) const { return view->findChild<T *>(name); }
    QComboBox *languagePicker() const { return child<QComboBox>(QStringLiteral("settings.language")); }
    QComboBox *metricPicker() const { return child<QComboBox>(QStringLiteral("mac.menubar.metric")); }
    ToggleSwitch *menuBarSwitch() const { return child<ToggleSwitch>(QStringLiteral("mac.menubar.enabled")); }
    ToggleSwitch *analyticsSwitch() const { return child<ToggleSwitch>(QStringLiteral("analytics.enabled")); }
    QLabel *label(const char *name) const { return child<QLabel>(QLatin1String(name)); }
    // The text of the helper's failure, shown in the screen's inline error card.
    static QLabel *menuBarError(const QWidget *root)
    {
        auto *card = root->findChild<InlineErrorCard *>(QStringLiteral("settings.menubar.error"));
        return card ? card->textLabel() : nullptr;
    }

    // Picks an entry as the keyboard does: the entry before it, then one step down.
    static void choose(QComboBox *picker, const QString &value)
    {
        // findData() gives -1 for a value the picker does not offer, and the ASSERT stops before
        // that is used as an index.
        const int index = picker->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        picker->setFocus();
        // The first entry has none before it, so it is reached from the second one with a step up.
        // setCurrentIndex() emits currentIndexChanged but not activated, while the key press
        // counts as a user's choice. The neighbouring entry is therefore only a starting point,
        // and tests can expect exactly one command per choice.
        if (index == 0) {
            picker->setCurrentIndex(1);
            QTest::keyClick(picker, Qt::Key_Up);
        } else {
            picker->setCurrentIndex(index - 1);
            QTest::keyClick(picker, Qt::Key_Down);
        }
    }

    // The command name is the host part of the helper's URL, so this turns the recorded URLs into
    // names such as `launch` or `quit`.
    QStringList hosts() const
    {
        QStringList result;
        for (const QUrl &url : sent)
            result.append(url.host());
        return result;
    }

    // The bridge refers to the integration and the view uses the bridge, so they are declared in
    // that order and destroyed in reverse.
    QTemporaryDir missing;
    std::unique_ptr<MacNativeIntegration> integration;
    std::unique_ptr<MacMenuBarHelperBridge> bridge;
    std::unique_ptr<AppSettingsView> view;
    QList<QUrl> sent;
    QList<QUrl> opened;
};

} // namespace

TEST_F(AppSettingsViewTest, EmptyDefaultsShowTheSystemLanguageAndStandardSize)
{
    open();
    EXPECT_EQ(languagePicker()->count(), 15);
    EXPECT_EQ(languagePicker()->currentData().toString(), QStringLiteral("system"));
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("settings.text-size.standard"))->isChecked());
    EXPECT_EQ(
        label("settings.text-size.current")->text(), AppInterfaceTextSizes::title(AppInterfaceTextSize::standard));
    // 13 points is the preview at standard size; the other sizes are multiples of it.
    EXPECT_DOUBLE_EQ(label("settings.text-size.preview")->property("previewPoints").toDouble(), 13);
    EXPECT_EQ(view->state().contentIdentity(), QStringLiteral("system_standard"));
    EXPECT_TRUE(sent.isEmpty()) << "opening the screen sends nothing to the helper";
    // Showing the default selection must not write it to the store.
    EXPECT_FALSE(Settings::standard().contains(languageKey));
}

TEST_F(AppSettingsViewTest, UnknownStoredValuesSelectNothingAndAChoiceReplacesThem)
{
    // Both values are stored before the screen opens, as if left behind by something that knew
    // other choices.
    Settings::standard().setValue(languageKey, QStringLiteral("klingon"));
    Settings::standard().setValue(sizeKey, QStringLiteral("huge"));
    open();
    // An unknown language leaves the picker without a selection instead of pretending that the
    // system language was chosen.
    EXPECT_EQ(languagePicker()->currentIndex(), -1);
    for (AppInterfaceTextSize size : AppInterfaceTextSizes::allCases())
        EXPECT_FALSE(
            child<QAbstractButton>(QStringLiteral("settings.text-size.") + AppInterfaceTextSizes::rawValue(size))
                ->isChecked());
    EXPECT_TRUE(label("settings.text-size.current")->text().isEmpty());
    // The preview still needs a size and falls back to the standard one, although no size button
    // is checked and the name is blank.
    EXPECT_DOUBLE_EQ(label("settings.text-size.preview")->property("previewPoints").toDouble(), 13);
    // The identity uses the stored text as it is, with no fallback to known values.
    EXPECT_EQ(view->state().contentIdentity(), QStringLiteral("klingon_huge"));

    choose(languagePicker(), QStringLiteral("de"));
    EXPECT_EQ(Settings::standard().string(languageKey), QStringLiteral("de"));
    EXPECT_EQ(languagePicker()->currentData().toString(), QStringLiteral("de"));
}

TEST_F(AppSettingsViewTest, ChoosingASizeStoresItAndRebuildsTheColumn)
{
    open();
    // The points are 13 times a factor: 1.15 gives 14.95, 0.9 gives 11.7 and 1.3 gives 16.9.
    // Standard is the size at the start, so it is placed last; in this order each click changes
    // the size and causes a rebuild.
    const struct
    {
        const char *size;
        qreal points;
    } cases[] = {{"large", 14.95}, {"compact", 11.7}, {"extraLarge", 16.9}, {"standard", 13}};
    for (const auto &c : cases) {
        // Kept only to compare addresses: a new scroll area shows that the column was replaced and
        // not just updated. It must not be used after the click.
        QWidget *before = view->scrollArea();
        QTest::mouseClick(
            child<QAbstractButton>(QStringLiteral("settings.text-size.") + QLatin1String(c.size)), Qt::LeftButton);
        EXPECT_EQ(Settings::standard().string(sizeKey), QLatin1String(c.size));
        EXPECT_NE(view->scrollArea(), before) << c.size;
        EXPECT_EQ(view->state().contentIdentity(), QStringLiteral("system_") + QLatin1String(c.size));
        // Looked up again in the new column, since the labels of the previous one no longer count.
        QLabel *preview = view->scrollArea()->findChild<QLabel *>(QStringLiteral("settings.text-size.preview"));
        EXPECT_DOUBLE_EQ(preview->property("previewPoints").toDouble(), c.points) << c.size;
        QLabel *current = view->scrollArea()->findChild<QLabel *>(QStringLiteral("settings.text-size.current"));
        EXPECT_EQ(
            current->text(), AppInterfaceTextSizes::title(*AppInterfaceTextSizes::fromRawValue(QLatin1String(c.size))));
    }
}

TEST_F(AppSettingsViewTest, ALanguageChangedElsewhereRebuildsTheColumnAtTheTopWithoutTheToast)
{
    // Starts from a fixed language, so the switch to German below is a real change whatever the
    // system language is.
    Settings::standard().setValue(languageKey, QStringLiteral("en"));
    open();
    view->scrollArea()->verticalScrollBar()->setValue(view->scrollArea()->verticalScrollBar()->maximum());
    // If the content fitted the window, the position would be 0 from the start and the check for a
    // return to the top would prove nothing.
    ASSERT_GT(view->scrollArea()->verticalScrollBar()->value(), 0);
    // The markup must come back unchanged from toastMessage(): the state neither strips nor
    // escapes it.
    view->state().showToast(QStringLiteral("<b>copied</b>"));
    EXPECT_EQ(view->state().toastMessage(), QStringLiteral("<b>copied</b>"));

    // Written straight to the store, past the picker. The checks follow without running the event
    // loop, so the view has to react before setValue() returns.
    Settings::standard().setValue(languageKey, QStringLiteral("de"));
    EXPECT_EQ(view->state().contentIdentity(), QStringLiteral("de_standard"));
    EXPECT_TRUE(view->state().toastMessage().isEmpty());
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);
    auto *hero = view->scrollArea()->findChild<ToolScreenHero *>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->titleText(), AppLocalization::string(QStringLiteral("settings.title")));
    // The literal text complements the check above, which compares two lookups and would also pass
    // if both still gave the old language.
    EXPECT_EQ(hero->titleText(), QStringLiteral("Einstellungen"));
}

TEST_F(AppSettingsViewTest, TheHelperSwitchAndMetricSendOneCommandEach)
{
    Settings::standard().setValue(languageKey, QStringLiteral("en"));
    Settings::standard().setValue(metricKey, QStringLiteral("cpu"));
    open();
    ToggleSwitch *toggle = menuBarSwitch();
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().host(), QStringLiteral("launch"));
    // A list of pairs keeps the order, so this checks that language comes before metric as well as
    // the two values.
    const QList<std::pair<QString, QString>> launchQuery {
        {QStringLiteral("language"), QStringLiteral("en")}, {QStringLiteral("metric"), QStringLiteral("cpu")}};
    EXPECT_EQ(QUrlQuery(sent.first()).queryItems(), launchQuery);

    sent.clear();
    choose(metricPicker(), QStringLiteral("thermal"));
    // One `configure` and nothing else: the entry that choose() passes through must not send a
    // command of its own.
    EXPECT_EQ(hosts(), QStringList {QStringLiteral("configure")});
    EXPECT_EQ(QUrlQuery(sent.first()).queryItemValue(QStringLiteral("metric")), QStringLiteral("thermal"));
    // The thermal note is visible only while that metric is selected. It is hidden again after the
    // change to memory at the end.
    EXPECT_TRUE(label("settings.menubar.thermal")->isVisible());

    sent.clear();
    // Space reaches the switch only with keyboard focus, which the metric picker took in choose().
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_EQ(hosts(), QStringList {QStringLiteral("quit")});
    EXPECT_FALSE(Settings::standard().boolean(enabledKey));

    sent.clear();
    choose(metricPicker(), QStringLiteral("memory"));
    EXPECT_TRUE(sent.isEmpty()) << "the metric travels with the next launch";
    EXPECT_EQ(Settings::standard().string(metricKey), QStringLiteral("memory"));
    EXPECT_FALSE(label("settings.menubar.thermal")->isVisible());
}

TEST_F(AppSettingsViewTest, AnUnknownStoredMetricSelectsNothingAndTravelsAsDisk)
{
    Settings::standard().setValue(metricKey, QStringLiteral("gpu"));
    open();
    // The picker shows no selection for the unknown metric, yet the launch command below still
    // needs a valid one and carries `disk`.
    EXPECT_EQ(metricPicker()->currentIndex(), -1);
    EXPECT_EQ(metricPicker()->count(), 8);
    QTest::mouseClick(menuBarSwitch(), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(QUrlQuery(sent.first()).queryItemValue(QStringLiteral("metric")), QStringLiteral("disk"));
}

TEST_F(AppSettingsViewTest, WithoutThePlugInTheSwitchGoesBackOffAndTheFailureShows)
{
    // A fresh folder without a `plugins` entry makes the launch fail on a real bridge.
    QTemporaryDir empty;
    MacNativeIntegration missingPlugIn(empty.filePath(QStringLiteral("plugins")));
    MacMenuBarHelperBridge realBridge(missingPlugIn);
    AppSettingsView::Services services;
    services.bridge = &realBridge;
    // Records the command before passing it on. The bridge's failure can trigger the `quit` from
    // within send(), and recording afterwards would reverse the two.
    services.sendHelperCommand = [&](const QString &command) {
        sent.append(MacMenuBarHelperBridge::commandUrl(command));
        realBridge.send(command);
    };
    open(std::move(services));
    // The error label exists from the start and is merely hidden, so the same pointer can be
    // checked before and after the failure.
    QLabel *error = menuBarError(view.get());
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->isVisible());
    QTest::mouseClick(menuBarSwitch(), Qt::LeftButton);
    EXPECT_EQ(hosts(), (QStringList {QStringLiteral("launch"), QStringLiteral("quit")}));
    EXPECT_FALSE(Settings::standard().boolean(enabledKey));
    EXPECT_FALSE(menuBarSwitch()->isChecked());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), AppLocalization::string(QStringLiteral("menubar.launch.failed")));
    // Plain text keeps the label from interpreting markup in a message. The card's accessible name
    // repeats the text, so a screen reader announces the same failure.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(child<InlineErrorCard>(QStringLiteral("settings.menubar.error"))->accessibleName(), error->text());
}

TEST_F(AppSettingsViewTest, TheHelperFailureReadsInTheLanguageChosenAfterIt)
{
    Settings::standard().setValue(languageKey, QStringLiteral("en"));
    QTemporaryDir empty;
    MacNativeIntegration missingPlugIn(empty.filePath(QStringLiteral("plugins")));
    MacMenuBarHelperBridge realBridge(missingPlugIn);
    AppSettingsView::Services services;
    services.bridge = &realBridge;
    services.sendHelperCommand = [&](const QString &command) { realBridge.send(command); };
    open(std::move(services));
    QTest::mouseClick(menuBarSwitch(), Qt::LeftButton);
    // Taken while English is still active, because the lookup follows the current language.
    const QString english = AppLocalization::string(QStringLiteral("menubar.launch.failed"));
    ASSERT_NE(menuBarError(view.get()), nullptr);
    ASSERT_EQ(menuBarError(view.get())->text(), english);

    choose(languagePicker(), QStringLiteral("de"));
    ASSERT_EQ(view->state().contentIdentity(), QStringLiteral("de_standard"));
    // Choosing a language replaces the column, so the label is fetched again from the new scroll
    // area. The failure itself must survive the rebuild and be worded anew, which means the state
    // keeps the error and not its finished text.
    QLabel *error = menuBarError(view->scrollArea());
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_NE(error->text(), english);
    EXPECT_EQ(error->text(), AppLocalization::string(QStringLiteral("menubar.launch.failed")));
}

TEST_F(AppSettingsViewTest, AnalyticsIsOnlyTurnedOnAfterTheConfirmation)
{
    open();
    // Analytics changes do not rebuild the column, so this pointer stays usable through the whole
    // test.
    ToggleSwitch *toggle = analyticsSwitch();
    const struct
    {
        QMessageBox::StandardButton answer;
        bool enabledAfter;
    } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Ok, true}};
    for (const auto &c : cases) {
        // Removing the key returns statistics to off and lets the later contains() check prove
        // that this round's answer was stored.
        Settings::standard().remove(analyticsKey);
        // The answer must be queued before the click, so that the message box finds it and does
        // not wait for a person.
        MessageBoxes::queueAnswer(c.answer);
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_FALSE(toggle->isChecked()) << "the switch waits for the answer";
        EXPECT_TRUE(view->state().isAskingAnalyticsConsent());
        // The box is answered while events are processed, so the test has to run the event loop,
        // here for at most five seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isAskingAnalyticsConsent(); }, 5'000));
        // Taking the boxes also empties the record, which is why each round expects exactly one.
        const auto boxes = MessageBoxes::takeAnsweredBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().title, AppLocalization::string(QStringLiteral("analytics.confirm.title")));
        EXPECT_EQ(boxes.first().buttonTitles,
            (QStringList {AppLocalization::string(QStringLiteral("analytics.allow")),
                AppLocalization::string(QStringLiteral("analytics.cancel"))}));
        // A refusal is stored too, as an explicit off, and so differs from never having been
        // asked.
        EXPECT_TRUE(Settings::standard().contains(analyticsKey)) << "the answer is the user's choice";
        EXPECT_EQ(UsageAnalyticsService::shared().isEnabled(), c.enabledAfter);
        EXPECT_EQ(toggle->isChecked(), c.enabledAfter);
    }

    // Off never asks.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(view->state().isAskingAnalyticsConsent());
    EXPECT_EQ(MessageBoxes::queuedAnswerCount(), 0);
    EXPECT_FALSE(UsageAnalyticsService::shared().isEnabled());
    EXPECT_FALSE(toggle->isChecked());

    // A screen reader's toggle goes the same way: asked first, and off again at once.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    MessageBoxes::queueAnswer(QMessageBox::Ok);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isAskingAnalyticsConsent(); }, 5'000));
    EXPECT_EQ(MessageBoxes::takeAnsweredBoxes().size(), 1);
    EXPECT_TRUE(UsageAnalyticsService::shared().isEnabled());
    EXPECT_TRUE(accessible->state().checked);
    // Switching off is checked right after the action, with no answer queued and no waiting.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(UsageAnalyticsService::shared().isEnabled());
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(AppSettingsViewTest, PrivacySettingsRunTheInjectedCommandAndHideWithoutOne)
{
    QList<SettingsChoices::Command> ran;
    AppSettingsView::Services services;
    // The command is a program with its arguments. The injected `run` only records it, so no
    // settings program is started by the test.
    services.privacySettings
        = SettingsChoices::Command {QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("privacy")}};
    services.run = [&](const SettingsChoices::Command &command) { ran.append(command); };
    open(std::move(services));
    auto *button = child<QPushButton>(QStringLiteral("settings.permissions.goto"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->text().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.first().arguments, QStringList {QStringLiteral("privacy")});

    // The old view has to go before open() runs again, because open() replaces the bridge that the
    // view still points to.
    view.reset();
    open();
    // Without a command the button is not created at all, so it cannot be found even as a hidden
    // widget.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("settings.permissions.goto")), nullptr);
}

TEST_F(AppSettingsViewTest, LinksOpenTheSitesHttpsPagesAndPermissionSymbolsShareAColumn)
{
    open();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("settings.privacy.link")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("settings.terms.link")), Qt::LeftButton);
    // The list also fixes the order of the clicks, so two buttons with swapped targets would fail
    // here.
    EXPECT_EQ(opened, (QList<QUrl> {AppSite::privacyURL(), AppSite::termsURL()}));
    for (const QUrl &url : opened)
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    const auto symbols = view->findChildren<QLabel *>(QStringLiteral("settings.permissions.symbol"));
    ASSERT_EQ(symbols.size(), 2);
    for (QLabel *symbol : symbols)
        EXPECT_EQ(symbol->width(), 28);
    // Positions are mapped to the view first, because x() is relative to a widget's own parent and
    // could be equal for symbols that do not line up on screen.
    EXPECT_EQ(symbols[0]->mapTo(view.get(), QPoint()).x(), symbols[1]->mapTo(view.get(), QPoint()).x());
}
