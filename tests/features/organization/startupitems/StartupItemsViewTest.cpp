// The startup items screen over a backend whose answers the test hands back when it chooses.
#include <QToolButton>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/LanguageSwitch.h"
#include "support/SpokenNames.h"
#include "core/localization/AppLocalization.h"
#include "features/organization/startupitems/MacStartupItemsService.h"
#include "features/organization/startupitems/MacStartupItemsView.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestTexts.h"

namespace {

using View = MacStartupItemsView;

// The label also makes the path, so "a" lives at /auto/a.desktop. The tests find cards by that
// path, so labels within one list have to differ. Without a name the label is displayed as well.
StartupItem item(const QString &label, bool enabled, StartupItemType type = StartupItemType::userAgent,
    bool isProtected = false, std::optional<QString> program = std::nullopt, QString name = {})
{
    return StartupItem(label, name.isEmpty() ? label : name,
        QStringLiteral("/auto/") + label + QStringLiteral(".desktop"), std::move(program), type, enabled, isProtected);
}

QList<StartupItem> enabledItems(int count)
{
    QList<StartupItem> items;
    for (int i = 0; i < count; ++i)
        items << item(QStringLiteral("item%1").arg(i), true);
    return items;
}

// The answer of a switch that moved the item's file to `fileURL`.
StartupItemsState::ToggleOutcome startupSwitched(const QString &fileURL)
{
    return {ProcessingOutcome<MacStartupItemsService::ToggleResult>::succeeded({fileURL, std::nullopt})};
}

// Holds the view together with the requests it has made and that are still unanswered. A test
// takes a request out of a list and calls it to give the answer, so nothing is answered behind its
// back and the order is the test's to choose.
struct StartupScreen
{
    // One callback for each scan asked for, oldest first. Calling it delivers the items.
    QList<std::function<void(QList<StartupItem>)>> scans;
    struct Toggle
    {
        StartupItem item;
        bool enable;
        std::function<void(StartupItemsState::ToggleOutcome)> done;
    };
    QList<Toggle> toggles;
    // Declared last and so destroyed first: the backend inside the view writes to the two lists
    // above, which have to outlive it.
    std::unique_ptr<View> view;

    StartupScreen()
    {
        StartupItemsState::Backend backend;
        // The cancellation token is ignored on purpose of the tests' order: a scan that has been
        // overtaken can still be answered late, and the state itself has to drop it.
        backend.scan = [this](QObject *, const CancellationToken &, std::function<void(QList<StartupItem>)> done) {
            scans << std::move(done);
        };
        // The item is copied into the list, so it stays valid and unchanged however the state
        // alters its own items before the answer.
        backend.toggle = [this](QObject *, const StartupItem &item, bool enable,
                             std::function<void(StartupItemsState::ToggleOutcome)> done) {
            toggles << Toggle {item, enable, std::move(done)};
        };
        view = std::make_unique<View>(std::move(backend));
        view->resize(900, 900);
        // The first scan has been asked for by the time this returns; the tests find it in `scans`
        // without handling any events.
        view->show();
    }

    // Shows the screen with `items` as the answer of its first scan.
    static std::unique_ptr<StartupScreen> loaded(const QList<StartupItem> &items)
    {
        // Made on the heap because the backend's callbacks hold the address of this object; it
        // must not be moved or copied once built.
        auto screen = std::make_unique<StartupScreen>();
        EXPECT_EQ(screen->scans.size(), 1);
        screen->scans.takeFirst()(items);
        return screen;
    }

    // Null when there is no such child or it is of another type than T.
    template <typename T = QWidget> T *child(const char *name) const
    {
        return view->findChild<T *>(QLatin1String(name));
    }
    // Asks whether the widget itself was hidden, so the answer does not depend on its parents
    // being on screen. The child has to exist.
    bool shown(const char *name) const { return !child(name)->isHidden(); }
    // The cards shown: replaced ones are deleted once control returns to the event loop.
    QList<QWidget *> cards() const
    {
        // Without this a replaced card would still be found beside its successor. It also means
        // that a card or switch kept from an earlier call may be gone after this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChildren<QWidget *>(QStringLiteral("startupItemCard"));
    }
    // The ids are the files' paths in the order of the cards, so one comparison checks the order
    // and the new path of a switched item.
    QStringList cardIDs() const
    {
        QStringList ids;
        for (QWidget *card : cards())
            ids << card->property("itemID").toString();
        return ids;
    }
    // Takes the path the item has now: after b is switched off, its switch is found under
    // /auto/b.desktop.disabled and the old path gives null.
    QAbstractButton *switchOf(const QString &id) const
    {
        for (QWidget *card : cards()) {
            if (card->property("itemID").toString() == id)
                return card->findChild<QAbstractButton *>(QStringLiteral("startupItemSwitch"));
        }
        return nullptr;
    }
    QString banner() const { return child<QLabel>("startupFeedbackText")->text(); }
    QColor circleStart() const { return child("startupStatsCircle")->property("gradientStart").value<QColor>(); }
    QColor circleEnd() const { return child("startupStatsCircle")->property("gradientEnd").value<QColor>(); }
};

} // namespace

TEST(StartupItemsView, OpensOnTheLoadingCardNeverTheEmptyState)
{
    StartupScreen screen;
    EXPECT_TRUE(screen.view->state().isLoading());
    EXPECT_TRUE(screen.shown("startupLoading"));
    EXPECT_FALSE(screen.shown("startupEmpty"));
    EXPECT_FALSE(screen.shown("startupStats"));
    ASSERT_EQ(screen.scans.size(), 1);
    // An empty answer is still an answer: it ends the loading and brings up the empty state, which
    // must not show before it.
    screen.scans.takeFirst()({});
    EXPECT_FALSE(screen.shown("startupLoading"));
    EXPECT_TRUE(screen.shown("startupEmpty"));
}

TEST(StartupItemsView, TheTipAndTheCircleChangeAtSixEnabledAndFollowASwitch)
{
    struct Case
    {
        int enabled;
        const char *tip;
        QColor start;
        QColor end;
    };
    const QList<Case> cases {
        {5, "startup-items.tip-good", QColor(QStringLiteral("#30b0c7")), QColor(QStringLiteral("#007aff"))},
        {6, "startup-items.tip-high", QColor(QStringLiteral("#ff9500")), QColor(QStringLiteral("#ff3b30"))},
    };
    for (const Case &c : cases) {
        // One item that is off is added to every list. With five enabled the list has six items
        // and must still give the good tip, so the limit is on the enabled items and not on the
        // length of the list.
        auto screen
            = StartupScreen::loaded(enabledItems(c.enabled) + QList<StartupItem> {item(QStringLiteral("off"), false)});
        EXPECT_EQ(screen->child<QLabel>("startupTip")->text(), text(c.tip));
        EXPECT_EQ(screen->circleStart(), c.start);
        EXPECT_EQ(screen->circleEnd(), c.end);
        EXPECT_EQ(screen->child<QLabel>("startupEnabledCount")->text(),
            AppLocalization::plural(QStringLiteral("startup-items.enabled-count"), c.enabled));
    }

    // Switching one of six off changes both at once.
    auto screen = StartupScreen::loaded(enabledItems(6));
    screen->switchOf(QStringLiteral("/auto/item0.desktop"))->click();
    ASSERT_EQ(screen->toggles.size(), 1);
    EXPECT_FALSE(screen->toggles.first().enable);
    // The count falls from six to five through this answer alone. No new scan is answered, so the
    // tip and the circle must follow the state's own change.
    screen->toggles.takeFirst().done(startupSwitched(QStringLiteral("/auto/item0.desktop.disabled")));
    EXPECT_EQ(screen->view->state().enabledCount(), 5);
    EXPECT_EQ(screen->child<QLabel>("startupTip")->text(), text("startup-items.tip-good"));
    EXPECT_EQ(screen->circleStart(), QColor(QStringLiteral("#30b0c7")));
}

TEST(StartupItemsView, FiltersAndSearchLeaveTheCountAlone)
{
    // Two of the three items are on, which is the count expected throughout. The first two have a
    // name that differs from their label, so that a match by name can be told from one by label.
    const QList<StartupItem> items {
        item(QStringLiteral("org.example.Notes"), true, StartupItemType::userAgent, false,
            QStringLiteral("/opt/secret/bin"), QStringLiteral("Notes")),
        item(QStringLiteral("com.vendor.agent"), true, StartupItemType::systemAgent, false, std::nullopt,
            QStringLiteral("Agent")),
        item(QStringLiteral("backupd"), false, StartupItemType::systemDaemon),
    };
    auto screen = StartupScreen::loaded(items);
    // Reads the list from the state at each call. The number of cards is compared separately, so
    // the state and what is drawn are both checked.
    const auto labels = [&] {
        QStringList shown;
        for (const StartupItem &entry : screen->view->state().filteredItems())
            shown << entry.label;
        return shown;
    };
    struct Case
    {
        const char *filter;
        QString search;
        QStringList expected;
    };
    // White space alone counts as no search and shows all three, and "  NOTES \n" matches after
    // trimming and whatever the case. The system filter takes in both the agent and the daemon.
    const QList<Case> cases {
        {"startupFilter-all", QStringLiteral(" \n\t "), {items[0].label, items[1].label, items[2].label}},
        {"startupFilter-all", QStringLiteral("  NOTES \n"), {items[0].label}},
        {"startupFilter-all", QStringLiteral("vendor"), {items[1].label}}, // a label match
        {"startupFilter-all", QStringLiteral("secret"), {}},               // a program path is not searched
        {"startupFilter-userOnly", QString(), {items[0].label}},
        {"startupFilter-systemOnly", QString(), {items[1].label, items[2].label}},
        {"startupFilter-systemOnly", QStringLiteral("notes"), {}},
    };
    for (const Case &c : cases) {
        // Filter and search are both set in each round, so no row depends on the one before. The
        // first rows click the same filter again and again, which must leave it chosen.
        screen->child<QAbstractButton>(c.filter)->click();
        screen->child<QLineEdit>("startupSearch")->setText(c.search);
        EXPECT_EQ(labels(), c.expected) << c.filter << " " << c.search.toStdString();
        EXPECT_EQ(screen->cards().size(), c.expected.size());
        EXPECT_EQ(screen->shown("startupEmpty"), c.expected.isEmpty());
        EXPECT_EQ(screen->view->state().enabledCount(), 2);
    }
    // A card without a program has two lines.
    screen->child<QAbstractButton>("startupFilter-all")->click();
    screen->child<QLineEdit>("startupSearch")->clear();
    // Card 0 is Notes, which has a program path; card 1 is Agent, made with none.
    EXPECT_EQ(screen->cards().at(0)->findChildren<QLabel *>(QStringLiteral("startupItemProgram")).size(), 1);
    EXPECT_EQ(screen->cards().at(1)->findChildren<QLabel *>(QStringLiteral("startupItemProgram")).size(), 0);
    // A screen reader's toggle filters as a click does.
    QAccessibleInterface *userOnly
        = QAccessible::queryAccessibleInterface(screen->child<QAbstractButton>("startupFilter-userOnly"));
    ASSERT_TRUE(userOnly && userOnly->actionInterface());
    userOnly->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The search was cleared above, so the shorter list comes from the filter alone.
    EXPECT_EQ(labels(), QStringList {items[0].label});
}

TEST(StartupItemsView, TheSearchFieldAndItsButtonAreNamed)
{
    auto screen = StartupScreen::loaded({item(QStringLiteral("backupd"), false, StartupItemType::systemDaemon)});
    auto *search = screen->child<QLineEdit>("startupSearch");
    EXPECT_FALSE(SpokenNames::name(search).isEmpty());
    // QLineEdit keeps the buttons shown inside it as tool button children. They have no text of
    // their own for a screen reader, so each one must be given a name.
    const QList<QToolButton *> buttons = search->findChildren<QToolButton *>();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(buttons.isEmpty());
    for (QToolButton *button : buttons)
        EXPECT_EQ(SpokenNames::name(button), search->placeholderText());
}

// The unprotected second item is the control: it must have no badge, which shows that the badge
// depends on the item.
TEST(StartupItemsView, AProtectedItemHasItsBadgeAndAnInertSwitch)
{
    auto screen = StartupScreen::loaded(
        {item(QStringLiteral("session"), true, StartupItemType::userAgent, true), item(QStringLiteral("plain"), true)});
    QWidget *protectedCard = screen->cards().at(0);
    EXPECT_EQ(protectedCard->findChild<QLabel *>(QStringLiteral("startupProtectedBadge"))->text(),
        text("startup-items.apple-protected"));
    EXPECT_EQ(screen->cards().at(1)->findChild<QLabel *>(QStringLiteral("startupProtectedBadge")), nullptr);
    QAbstractButton *inert = screen->switchOf(QStringLiteral("/auto/session.desktop"));
    EXPECT_FALSE(inert->isEnabled());
    // Sends a press and a release to the widget as a user would. The switch must neither ask the
    // backend for anything nor change its own position.
    QTest::mouseClick(inert, Qt::LeftButton);
    EXPECT_TRUE(screen->toggles.isEmpty());
    EXPECT_TRUE(inert->isChecked());
}

TEST(StartupItemsView, ASuccessKeepsThePlaceAndAFailureKeepsTheStateUnderTheSameBanner)
{
    auto screen = StartupScreen::loaded(
        {item(QStringLiteral("a"), true), item(QStringLiteral("b"), true), item(QStringLiteral("c"), false)});
    QAbstractButton *toggle = screen->switchOf(QStringLiteral("/auto/b.desktop"));
    toggle->click();
    EXPECT_TRUE(toggle->isChecked()); // unchanged until the answer
    ASSERT_EQ(screen->toggles.size(), 1);
    // The answer gives b a new path. The card must stay between a and c and be known by that path,
    // in the state as well as on screen.
    screen->toggles.takeFirst().done(startupSwitched(QStringLiteral("/auto/b.desktop.disabled")));
    EXPECT_EQ(screen->cardIDs(),
        (QStringList {QStringLiteral("/auto/a.desktop"), QStringLiteral("/auto/b.desktop.disabled"),
            QStringLiteral("/auto/c.desktop")}));
    EXPECT_EQ(screen->view->state().items().at(1).fileURL, QStringLiteral("/auto/b.desktop.disabled"));
    EXPECT_FALSE(screen->switchOf(QStringLiteral("/auto/b.desktop.disabled"))->isChecked());
    EXPECT_EQ(screen->banner(),
        AppLocalization::format(QStringLiteral("startup-items.feedback-disabled"), {QStringLiteral("b")}));
    // Kept from the banner of a success, to be compared with the banner of the failure below.
    const QString bannerStyle = screen->child("startupFeedbackBanner")->styleSheet();

    screen->switchOf(QStringLiteral("/auto/c.desktop"))->click();
    // Item c was off and this click asked to turn it on. After the failure the switch and the
    // state must both still say off, and the error's own words go into the banner.
    screen->toggles.takeFirst().done({ProcessingOutcome<MacStartupItemsService::ToggleResult>::failed(
        ProcessingError::invalidOperation(QStringLiteral("Request dismissed")))});
    EXPECT_FALSE(screen->switchOf(QStringLiteral("/auto/c.desktop"))->isChecked());
    EXPECT_FALSE(screen->view->state().items().at(2).isEnabled);
    EXPECT_EQ(screen->banner(),
        AppLocalization::format(
            QStringLiteral("startup-items.feedback-failed"), {QStringLiteral("Request dismissed")}));
    EXPECT_EQ(screen->child("startupFeedbackBanner")->styleSheet(), bannerStyle);

    // The banner is hidden while a rescan runs and back after it.
    screen->child<QAbstractButton>("startupRescan")->click();
    EXPECT_FALSE(screen->shown("startupFeedbackBanner"));
    ASSERT_EQ(screen->scans.size(), 1);
    // The new list no longer has item c, whose failure the banner tells of, and the message comes
    // back all the same.
    screen->scans.takeFirst()({item(QStringLiteral("a"), true)});
    EXPECT_TRUE(screen->shown("startupFeedbackBanner"));
    EXPECT_EQ(screen->banner(),
        AppLocalization::format(
            QStringLiteral("startup-items.feedback-failed"), {QStringLiteral("Request dismissed")}));
}

TEST(StartupItemsView, AnOlderSlowerLoadNeverReplacesANewerOne)
{
    auto screen = StartupScreen::loaded({item(QStringLiteral("first"), true)});
    screen->child<QAbstractButton>("startupRescan")->click();
    // A second load is asked for while the first is unanswered. Both reach the backend, so the
    // requests are waiting in the order they were made.
    screen->view->state().loadItems();
    ASSERT_EQ(screen->scans.size(), 2);
    auto older = screen->scans.takeFirst();
    auto newer = screen->scans.takeFirst();
    // The newer scan is answered first and ends the loading, although the older one is still open.
    // When that one answers at last, its items must be dropped, leaving the card "new" and not
    // "old".
    newer({item(QStringLiteral("new"), true)});
    EXPECT_FALSE(screen->view->state().isLoading());
    older({item(QStringLiteral("old"), true)});
    EXPECT_EQ(screen->cardIDs(), (QStringList {QStringLiteral("/auto/new.desktop")}));
}

namespace {

// The switch a screen reader finds under `name`.
QAccessibleInterface *startupSwitchNamed(QWidget *screen, const QString &name)
{
    QAccessibleInterface *found = nullptr;
    // Depth first, through a std::function because a plain lambda cannot call itself by name. The
    // shared `found` stops the search at the first match, and null children are skipped.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node || found)
            return;
        // The name alone is not enough: the node must be a check box, be the switch of an item
        // card and not be hidden within the screen. The result is null when nothing fits.
        if (node->role() == QAccessible::CheckBox && node->text(QAccessible::Name) == name && node->object()
            && node->object()->objectName() == QLatin1String("startupItemSwitch")
            && qobject_cast<QWidget *>(node->object())->isVisibleTo(screen))
            found = node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(screen));
    return found;
}

} // namespace

TEST(StartupItemsView, TheSwitchShowsWhatTheFilesSayAfterEachSwitch)
{
    // The user's own folders of the test, and systemctl itself. Units are switched in the
    // files even where a user manager runs; the test's unit is unknown to any running one, so
    // stopping it fails as it does in a session without a user manager.
    qputenv("SYSTEMCTL_INSTALL_CLIENT_SIDE", "1");
    // Runs on every way out of the test, also when an ASSERT returns early, so later tests in the
    // same process do not inherit the variable.
    const auto restore = qScopeGuard([] { qunsetenv("SYSTEMCTL_INSTALL_CLIENT_SIDE"); });
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    MacStartupItemsService::Environment environment;
    environment.sources = StartupSources::live(QDir::homePath());
    // The system folders point into an empty temporary folder, so entries installed on the machine
    // stay out of the list. The user's folders keep their live paths, where the files below are
    // written.
    environment.sources.systemAutostart = elsewhere.filePath(QStringLiteral("xdg/autostart"));
    environment.sources.systemRoot = elsewhere.filePath(QStringLiteral("root"));
    environment.sources.generatedUnits = elsewhere.filePath(QStringLiteral("generator.late"));
    // Checked before the first write, because the rest of the test creates, renames and switches
    // files in these folders.
    ASSERT_TRUE(environment.sources.userAutostart.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    const QString entry = environment.sources.userAutostart + QStringLiteral("/org.example.Notes.desktop");
    writeTestFile(entry, "[Desktop Entry]\nType=Application\nName=Notes\nExec=/opt/notes/bin/notes-daemon --tray\n");
    const QString units = environment.sources.userUnits;
    const QString unitName = QStringLiteral("orvanta-test-backup.service");
    // WantedBy=default.target is what gives `enable` something to do: it makes the link in
    // default.target.wants that is checked next.
    writeTestFile(units + QLatin1Char('/') + unitName,
        "[Unit]\nDescription=Nightly backup\n\n[Service]\n"
        "ExecStart=/usr/bin/sleep 1000\n\n[Install]\nWantedBy=default.target\n");
    const QString link = units + QStringLiteral("/default.target.wants/") + unitName;
    // Done before the view exists, so that its first scan already finds the unit switched on.
    const MacShellRunner::Result enabled = MacShellRunner::runBlocking(
        environment.sources.systemctl, {QStringLiteral("--user"), QStringLiteral("enable"), unitName}, 30);
    ASSERT_TRUE(enabled.succeeded) << enabled.errorOutput.toStdString();
    ASSERT_TRUE(QFileInfo(link).isSymLink());

    MacStartupItemsService service(environment);
    MacStartupItemsView view(StartupItemsState::Backend::forService(service));
    view.resize(900, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.state().isLoading(); }, TestEnvironment::eventWaitMs));

    struct Case
    {
        QString name; // what a screen reader hears: the entry's Name, the unit's Description
        // True while the item is on: for Notes the file under its first name, for the unit the
        // link. It is asked again after the switch and must then be false.
        std::function<bool()> onDisk;
        bool stopFails;
    };
    const QList<Case> cases {
        {QStringLiteral("Notes"), [&] { return QFileInfo::exists(entry); }, false},
        {QStringLiteral("Nightly backup"), [&] { return QFileInfo(link).isSymLink(); }, true},
    };
    for (const Case &c : cases) {
        QAccessibleInterface *toggle = startupSwitchNamed(&view, c.name);
        ASSERT_TRUE(toggle && toggle->actionInterface()) << c.name.toStdString();
        EXPECT_TRUE(toggle->state().checked) << c.name.toStdString();
        // Remembered so that the wait ends at this switch's own message and not at the one left by
        // the case before.
        const std::optional<QString> before = view.state().toggleFeedback();
        toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view.state().toggleFeedback() != before; }, TestEnvironment::eventWaitMs))
            << c.name.toStdString();
        // The new cards show and the old ones go once the events are handled.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_FALSE(c.onDisk()) << c.name.toStdString();
        // Looked up again because the card was replaced, and the earlier interface went with it.
        // The old card had the same spoken name, so it had to be deleted first or it could be
        // found instead.
        toggle = startupSwitchNamed(&view, c.name);
        ASSERT_TRUE(toggle) << c.name.toStdString();
        EXPECT_FALSE(toggle->state().checked) << c.name.toStdString();
        const QString feedback = view.state().toggleFeedback().value_or(QString());
        if (c.stopFails) {
            // Off from the next login, and the failed stop said apart in the interface language;
            // systemctl's words follow only on a line of their own.
            const QString offNow
                = AppLocalization::format(QStringLiteral("startup-items.feedback-disabled-still-running"),
                    {c.name, AppLocalization::string(QStringLiteral("startup-items.run-refused"))});
            // The extra length proves that something follows the line break. What systemctl says
            // is not compared, as its wording depends on the machine.
            EXPECT_TRUE(feedback.startsWith(offNow + QLatin1Char('\n')) && feedback.size() > offNow.size() + 1)
                << feedback.toStdString();
        } else {
            EXPECT_EQ(feedback, AppLocalization::format(QStringLiteral("startup-items.feedback-disabled"), {c.name}));
        }
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("startupFeedbackText"))->text(), feedback);
    }
    // With the first name gone, as checked in the loop, this shows that the entry was renamed and
    // not deleted.
    EXPECT_TRUE(QFileInfo::exists(entry + QStringLiteral(".disabled")));
}

TEST(StartupItemsView, AFailedSwitchShownFollowsALanguageSwitch)
{
    // A system entry switched off by its key is refused; nothing is run.
    QTemporaryDir folder;
    MacStartupItemsService::Environment environment;
    environment.sources.userAutostart = folder.filePath(QStringLiteral("config/autostart"));
    environment.sources.userUnits = folder.filePath(QStringLiteral("config/systemd/user"));
    environment.sources.systemAutostart = folder.filePath(QStringLiteral("xdg/autostart"));
    environment.sources.systemRoot = folder.filePath(QStringLiteral("root"));
    environment.run = [](const QString &, const QStringList &, double) {
        ADD_FAILURE() << "nothing is run";
        return MacShellRunner::Result {{}, {}, 1, false};
    };
    writeTestFile(environment.sources.systemAutostart + QStringLiteral("/com.vendor.agent.desktop"),
        "[Desktop Entry]\nType=Application\nName=Agent\nExec=/usr/bin/true\nHidden=true\n");
    // Fixes the starting language before the view is built, so that the later switch is sure to be
    // a change whatever the default is.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    const auto restore = qScopeGuard([] { Settings::standard().remove(AppLocalization::languageSettingKey); });
    MacStartupItemsService service(environment);
    MacStartupItemsView view(StartupItemsState::Backend::forService(service));
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.state().isLoading(); }, TestEnvironment::eventWaitMs));
    ASSERT_EQ(view.state().items().size(), 1);
    // Hidden=true makes the entry start as off, so asking for on is what brings the refusal.
    view.state().toggleItem(view.state().items().constFirst(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.state().toggleError().has_value(); }, TestEnvironment::eventWaitMs));

    // Builds the text anew at each call, in the language in use at that moment. The English one is
    // therefore stored before the switch.
    const auto refused = [] {
        return AppLocalization::format(QStringLiteral("startup-items.feedback-failed"),
            {AppLocalization::string(QStringLiteral("startup-items.error-disabled-by-key"))});
    };
    const auto banner = [&] { return view.findChild<QLabel *>(QStringLiteral("startupFeedbackText"))->text(); };
    const QString english = refused();
    EXPECT_EQ(banner(), english);
    switchLanguage(view, QStringLiteral("zh-Hans"));
    // Shows that the two languages really differ here; otherwise the next check would also pass
    // for a banner that had kept its old text.
    EXPECT_NE(refused(), english);
    EXPECT_EQ(banner(), refused());
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("startupFeedbackBanner"))->isHidden());
}
