/*
 * Drives the frame of the desktop application: root view, sidebar, tool navigation, router, update
 * banner and the handling of opened links. Most tests build a MacDesktopRootView from two
 * callbacks, the router for tools and DesktopDestinations::screen for pages, act on it by keys,
 * clicks or openTool notifications, and read back the active tool, the selected page or the focus.
 * Page, language and pinned tools live in the shared Settings, and the inbox and task queues are
 * shared too, so the fixture and many tests reset them to keep one test's values out of the next.
 * Focus tests need an active window first.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/AppTaskModels.h"
#include "app/DesktopDestinations.h"
#include "app/OpenURLHandler.h"
#include "app/OrvantaApp.h"
#include "core/config/AppSite.h"
#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/imagestopdf/ImageToPDFState.h"
#include "features/documents/imagestopdf/ImageToPDFView.h"
#include "features/home/MacDesktopRootView.h"
#include "features/home/MacSidebarItemButton.h"
#include "features/home/SidebarUpdateBanner.h"
#include "features/home/SidebarView.h"
#include "features/home/MacToolGalleryView.h"
#include "app/ToolDestinationRouter.h"
#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/recent/RecentItemsView.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "shared/components/ToolNavigationStack.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/mactasks/MacTaskCoordinator.h"
#include "support/LoopbackTlsServer.h"
#include "support/ScreenFixture.h"
#include "support/TestEnvironment.h"

namespace {

using Kind = MacSidebarDestination::Kind;

// Gives each test English texts and no stored page, on top of the history that ScreenFixture
// holds. With no page stored, a new root view opens on the home dashboard, which several tests
// take as their starting point.
class Frame : public ScreenFixture
{
protected:
    void SetUp() override
    {
        AppTaskModels::install();
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        Settings::standard().remove(MacSidebarDestination::settingKey);
    }
    // Only the language is put back here; a page that a test has stored is removed by the next
    // SetUp.
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }

    static QString noticeText(QWidget *root)
    {
        const auto *label = root->findChild<QLabel *>(QStringLiteral("notice-text"));
        // No label gives an empty string, so a comparison with an expected notice fails as a
        // normal expectation instead of crashing.
        return label ? label->text() : QString();
    }
    static QString stored() { return Settings::standard().string(MacSidebarDestination::settingKey); }
    // A window of 1600 x 900 showing the root view over the fixture's history.
    void showRoot(QMainWindow &window, MacDesktopRootView *&root)
    {
        // Handed back through a reference because ASSERT macros need a function that returns void.
        // A failed ASSERT leaves only this helper; callers that wrap the call in
        // ASSERT_NO_FATAL_FAILURE stop as well.
        root = new MacDesktopRootView(
            ToolDestinationRouter::destination, DesktopDestinations::screen, m_history.get(), &window);
        // The window takes ownership of the root view here, so callers hold a plain pointer that
        // is valid as long as their window.
        window.setCentralWidget(root);
        window.resize(1600, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The same as the active window, where the keyboard focus shows.
    struct ActiveRoot
    {
        // Owns the root view below once showRoot has run; the pointer is null until then.
        QMainWindow window;
        MacDesktopRootView *root = nullptr;
    };
    void showActiveRoot(ActiveRoot &shown)
    {
        showRoot(shown.window, shown.root);
        shown.window.activateWindow();
        // QApplication::focusWidget gives nothing while no window of the application is active, so
        // the focus can be read only after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    }
};

} // namespace

TEST_F(Frame, StoredDestinationsAreRestored)
{
    struct Case
    {
        QString stored;
        const char *screen;
    };
    // Covers a missing value, a plain page, a category, a category name that leads to another
    // category's page (健康记录 opens 文件工具), an unknown category that falls back to all tools, and a
    // value that is no page: "Settings" with a capital opens the home dashboard.
    const Case cases[] = {
        {QString(), "destination.homeDashboard"},
        {QStringLiteral("allTools"), "destination.allTools"},
        {QStringLiteral("category:文件工具"), "destination.category:文件工具"},
        {QStringLiteral("category:健康记录"), "destination.category:文件工具"},
        {QStringLiteral("category:nothing"), "destination.allTools"},
        {QStringLiteral("tasks"), "destination.tasks"},
        {QStringLiteral("Settings"), "destination.homeDashboard"},
    };
    for (const Case &c : cases) {
        // A null string stands for a key that is not there, which is why the key is removed rather
        // than set to an empty text. Either way the setting is in place before the root view is
        // built.
        if (c.stored.isNull())
            Settings::standard().remove(MacSidebarDestination::settingKey);
        else
            Settings::standard().setValue(MacSidebarDestination::settingKey, c.stored);
        MacDesktopRootView root(ToolDestinationRouter::destination, DesktopDestinations::screen);
        EXPECT_NE(root.findChild<QWidget *>(QString::fromUtf8(c.screen)), nullptr) << c.stored.toStdString();
        EXPECT_FALSE(root.activeToolID().has_value());
        // Looks the row up by the selected destination, so a restored page must also have a
        // sidebar row. For 健康记录 this shows that the selection itself was mapped and not just the
        // screen.
        const auto *row = root.sidebar()->row(root.selectedDestination());
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isSelected());
    }
}

TEST_F(Frame, TheRootViewShowsTheDestinationScreensTheApplicationBuilds)
{
    using Kind = MacSidebarDestination::Kind;
    QList<Kind> asked;
    // The page callback is wrapped to note every kind it is asked for, then passes the call on, so
    // the view still gets the application's real screens.
    MacDesktopRootView root(ToolDestinationRouter::destination,
        [&](Kind kind, const MacDesktopRootView::DestinationLinks &links, QWidget *parent) {
            asked << kind;
            return DesktopDestinations::screen(kind, links, parent);
        });
    root.selectDestination(Kind::systemMonitor);
    EXPECT_NE(root.detail()->findChild<MacSystemMonitorView *>(), nullptr);
    // The callback is asked for this page too, as the list at the end shows, though the gallery is
    // the view's own.
    root.selectDestination(Kind::allTools);
    EXPECT_NE(root.detail()->findChild<MacToolGalleryView *>(), nullptr) << "the galleries are the view's own";
    root.selectDestination(Kind::recent);
    // This root view was built without a history, so the page exists under its name but holds no
    // list.
    EXPECT_EQ(root.detail()->findChild<RecentItemsView *>(), nullptr) << "no history, nothing to list";
    EXPECT_NE(root.detail()->findChild<QWidget *>(QStringLiteral("destination.recent")), nullptr);
    // Only the last three requests are compared, which leaves out pages asked for while the view
    // was being built. The extra parentheses keep the commas of the braced list from splitting the
    // macro's arguments.
    EXPECT_EQ(asked.mid(asked.size() - 3), (QList<Kind> {Kind::systemMonitor, Kind::allTools, Kind::recent}));
}

TEST_F(Frame, ShortcutsSelectTheirRowsAndEscapeClosesTheTool)
{
    QMainWindow window;
    auto *root = new MacDesktopRootView(ToolDestinationRouter::destination, DesktopDestinations::screen, &window);
    window.setCentralWidget(root);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Home is where the view starts, so its key comes last: pressed first, it would pass without
    // changing anything.
    const std::pair<Qt::Key, Kind> keys[]
        = {{Qt::Key_3, Kind::allTools}, {Qt::Key_5, Kind::tasks}, {Qt::Key_4, Kind::recent},
            {Qt::Key_2, Kind::systemMonitor}, {Qt::Key_Comma, Kind::settings}, {Qt::Key_1, Kind::homeDashboard}};
    for (const auto &[key, kind] : keys) {
        QTest::keyClick(&window, key, Qt::ControlModifier);
        EXPECT_TRUE(root->selectedDestination() == MacSidebarDestination(kind)) << int(key);
        EXPECT_EQ(stored(), MacSidebarDestination(kind).rawString());
    }

    root->selectDestination(Kind::settings);
    // Opens the tool over the settings page, which the back button must then name and Escape must
    // return to. The page stays selected underneath while the tool is open.
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("pdf-compress"));
    ASSERT_EQ(root->activeToolID(), QStringLiteral("pdf-compress"));
    auto *back = root->findChild<QPushButton *>(QStringLiteral("mac.back-button"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), AppLocalization::string(QStringLiteral("mac.back-to.settings")));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(root->activeToolID().has_value());
    EXPECT_TRUE(root->selectedDestination() == MacSidebarDestination(Kind::settings));

    // Ctrl+F puts the focus into the search field.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(root->sidebar()->searchField()->hasFocus());
}

// An opened tool starts the keyboard on its own first control; the sidebar's rows keep the
// focus when they are pressed from the keyboard, and Tab goes on from the row.
TEST_F(Frame, AnOpenedToolTakesTheFocusAndTheSidebarKeepsItsOwn)
{
    ActiveRoot shown;
    showActiveRoot(shown);
    MacDesktopRootView *root = shown.root;
    for (const char *tool : {"pdf-merge-split", "batch-rename", "large-file-discovery", "image-resize"}) {
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QString::fromLatin1(tool));
        // Pending events run before the focus is read, so that a focus change queued by opening
        // the tool has taken place.
        QCoreApplication::processEvents();
        ASSERT_EQ(root->activeToolID(), QString::fromLatin1(tool));
        QWidget *focused = QApplication::focusWidget();
        auto *screen = root->findChild<ToolNavigationStack *>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(focused, nullptr) << tool;
        EXPECT_TRUE(screen->isAncestorOf(focused)) << tool << ' ' << focused->objectName().toStdString();
        // Nothing of the screen comes before it.
        QTest::keyClick(focused, Qt::Key_Backtab);
        // Stepping back once from the focused control has to leave the screen, which proves that
        // it was the first in the tab order and not just some control inside.
        EXPECT_FALSE(screen->isAncestorOf(QApplication::focusWidget())) << tool;
        // Closes the tool so that the next round finds only its own navigation stack below the
        // root.
        root->closeTool();
    }

    MacSidebarItemButton *allTools = root->sidebar()->row(MacSidebarDestination(Kind::allTools));
    ASSERT_NE(allTools, nullptr);
    allTools->setFocus(Qt::TabFocusReason);
    QTest::keyClick(allTools, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(root->selectedDestination() == MacSidebarDestination(Kind::allTools));
    // Pressing the row changed the page, yet the row keeps the focus; the Tab that follows
    // therefore goes on within the sidebar instead of starting in the new page.
    EXPECT_EQ(QApplication::focusWidget(), allTools);
    QTest::keyClick(allTools, Qt::Key_Tab);
    EXPECT_TRUE(root->sidebar()->isAncestorOf(QApplication::focusWidget()));
}

// Leaving a tool puts the focus back where the tool was opened from: the tile pressed (found
// again in the rebuilt screen), a sidebar row that held the focus, or else the screen's first control.
TEST_F(Frame, ALeftToolGivesTheFocusBackToWhereItWasOpened)
{
    ActiveRoot shown;
    showActiveRoot(shown);
    QMainWindow &window = shown.window;
    MacDesktopRootView *root = shown.root;
    // Finds the first visible widget of the page whose name starts with the given text. A prefix
    // lets "starred-tile." match whichever tile is pinned first, and the visibility test passes
    // over widgets that are not on display.
    const auto screenWidget = [root](const QString &name) {
        for (auto *widget : root->detail()->findChildren<QWidget *>())
            if (widget->isVisible() && widget->objectName().startsWith(name))
                return widget;
        // The cast gives both returns the same type, which the deduced return type of the lambda
        // requires.
        return static_cast<QWidget *>(nullptr);
    };
    // Leaves the tool in one of two ways. By the back button the focus first moves onto the
    // button, out of the tool's screen; by Escape it stays where the tool had it. Both must end
    // with the same focus restored.
    const auto leave = [&window, root](bool backButton) {
        if (backButton) {
            auto *back = root->findChild<QPushButton *>(QStringLiteral("mac.back-button"));
            ASSERT_NE(back, nullptr);
            back->setFocus(Qt::TabFocusReason);
            QTest::keyClick(back, Qt::Key_Space);
        } else {
            QTest::keyClick(&window, Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(root->activeToolID().has_value());
    };
    enum class Opened { byKeyboard, byMouse, byNotification };
    // Each case names the page, what opens the tool, how, how it is left and where the focus must
    // land. The last two both open by notification and differ only in what held the focus: a
    // sidebar row gets it back, while for the search field the page's first control takes it.
    const struct
    {
        Kind destination;
        const char *opener; // the start of the opening widget's name in the screen, or a sidebar row
        Opened opened;
        bool backButton;
        const char *focused; // where the focus goes back to; null for the screen's first control
    } cases[] = {
        {Kind::allTools, "tool-card.pdf-merge-split", Opened::byKeyboard, false, "tool-card.pdf-merge-split"},
        {Kind::allTools, "tool-card.batch-rename", Opened::byMouse, true, "tool-card.batch-rename"},
        {Kind::homeDashboard, "starred-tile.", Opened::byKeyboard, true, "starred-tile."},
        {Kind::allTools, "row", Opened::byNotification, false, "row"},
        {Kind::settings, nullptr, Opened::byNotification, false, nullptr},
    };
    for (const auto &test : cases) {
        root->selectDestination(test.destination);
        QCoreApplication::processEvents();
        SCOPED_TRACE(MacSidebarDestination(test.destination).rawString().toStdString() + ' '
            + (test.opener ? test.opener : "-"));
        MacSidebarItemButton *row = root->sidebar()->row(MacSidebarDestination(test.destination));
        ASSERT_NE(row, nullptr);
        QString focusedName;
        if (test.opened == Opened::byNotification) {
            if (test.opener)
                row->setFocus(Qt::TabFocusReason);
            else
                root->sidebar()->searchField()->setFocus(Qt::TabFocusReason);
            NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("image-resize"));
        } else {
            // Parks the focus in the sidebar, so that a tile focused at the end was focused by the
            // press or by the return and not by an earlier round.
            root->sidebar()->searchField()->setFocus(Qt::TabFocusReason);
            auto *tile = qobject_cast<QAbstractButton *>(screenWidget(QString::fromLatin1(test.opener)));
            ASSERT_NE(tile, nullptr);
            // The name is copied because the page is rebuilt when the tool is left, and the tile
            // pointer may no longer be valid by then.
            focusedName = tile->objectName();
            if (test.opened == Opened::byKeyboard) {
                tile->setFocus(Qt::TabFocusReason);
                QTest::keyClick(tile, Qt::Key_Space);
            } else {
                // No focus is set on the tile here, unlike the keyboard case: the return has to
                // work from the tile that was pressed.
                QTest::mouseClick(tile, Qt::LeftButton);
            }
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(root->activeToolID().has_value());
        leave(test.backButton);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (!test.focused) {
            QWidget *screen = screenWidget(QStringLiteral("destination."));
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(screen->isAncestorOf(focused)) << focused->objectName().toStdString();
            // As with opened tools, one step back must leave the page, so the focused control is
            // the first one in it.
            QTest::keyClick(focused, Qt::Key_Backtab);
            EXPECT_FALSE(screen->isAncestorOf(QApplication::focusWidget()));
        } else if (QLatin1String(test.focused) == QLatin1String("row")) {
            // Compared by pointer, since the sidebar row lives on while the page beside it is
            // replaced; tiles are compared by name instead.
            EXPECT_EQ(focused, row);
        } else {
            EXPECT_EQ(focused->objectName(), focusedName);
            EXPECT_TRUE(root->detail()->isAncestorOf(focused));
        }
    }
}

TEST_F(Frame, TheBackButtonReadsAsEachLanguageWritesIt)
{
    const struct
    {
        const char *language;
        const char *back;
    } cases[] = {
        {"ja", "ホームに戻る"}, {"de", "Zurück zur Startseite"}, {"en", "Back to Home"}, {"fr", "Retour à l’accueil"}};
    for (const auto &c : cases) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(c.language));
        // Without a stored page the view opens on home, which is the page that all phrases in the
        // first table name.
        Settings::standard().remove(MacSidebarDestination::settingKey);
        // The language is set before the view is built. The view lasts one round, so within this
        // test each notification reaches only the view in its new language.
        MacDesktopRootView root(ToolDestinationRouter::destination, DesktopDestinations::screen);
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("pdf-compress"));
        auto *back = root.findChild<QPushButton *>(QStringLiteral("mac.back-button"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->text(), QString::fromUtf8(c.back)) << c.language;
    }
    // Each page has its own phrase where a language puts an article or a case before its name.
    const struct
    {
        // The article depends on the page's name: German has "zur Startseite" but "zum
        // Systemmonitor" and the plural "zu den", French has "à l’accueil" but "aux réglages". One
        // format with the name filled in could not give these.
        const char *language;
        MacSidebarDestination::Kind page;
        const char *back;
    } pages[] = {{"de", Kind::systemMonitor, "Zurück zum Systemmonitor"}, {"fr", Kind::settings, "Retour aux réglages"},
        {"de", Kind::recent, "Zurück zu den zuletzt verwendeten Dateien"}};
    for (const auto &c : pages) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(c.language));
        MacDesktopRootView root(ToolDestinationRouter::destination, DesktopDestinations::screen);
        root.selectDestination(c.page);
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("pdf-compress"));
        auto *back = root.findChild<QPushButton *>(QStringLiteral("mac.back-button"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->text(), QString::fromUtf8(c.back)) << c.language;
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

// A sidebar row and a tool card open with Space, Return and Enter alike.
TEST_F(Frame, RowsAndToolCardsOpenWithSpaceAndReturn)
{
    QMainWindow window;
    MacDesktopRootView *root = nullptr;
    showRoot(window, root);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(int(key));
        // Returns to home first, as the row press below would otherwise find its page already
        // selected from the round before.
        root->selectDestination(Kind::homeDashboard);
        MacSidebarItemButton *allTools = root->sidebar()->row(MacSidebarDestination(Kind::allTools));
        ASSERT_NE(allTools, nullptr);
        allTools->setFocus(Qt::TabFocusReason);
        // Qt reports the Enter key of the numeric block with the keypad modifier, so the simulated
        // press carries it as a real one would; Space and Return come without.
        QTest::keyClick(allTools, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        // Fatal, because the tool card looked up next belongs to the gallery of this page.
        ASSERT_TRUE(root->selectedDestination() == MacSidebarDestination(Kind::allTools));

        auto *card = root->findChild<QWidget *>(QStringLiteral("tool-card.zip-tool"));
        ASSERT_NE(card, nullptr);
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(root->activeToolID().value_or(QString()), QStringLiteral("zip-tool"));
        root->closeTool();
    }
}

TEST_F(Frame, AToolCannotBeLeftWhileItWaits)
{
    QMainWindow window;
    MacDesktopRootView *root = nullptr;
    // The helper's own ASSERT ends only the helper, so this wrapper stops the test before it uses
    // a root view that was never shown.
    ASSERT_NO_FATAL_FAILURE(showRoot(window, root));

    root->openTool(QStringLiteral("pdf-to-images"));
    auto *back = root->findChild<QPushButton *>(QStringLiteral("mac.back-button"));
    auto *host = root->detail()->findChild<ToolWaitHost *>();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->isVisible(); }, TestEnvironment::eventWaitMs));
    // The screen takes the column's width up to its maximum, not its size hint.
    EXPECT_EQ(root->detail()->findChild<QWidget *>(QStringLiteral("tool-screen"))->width(), 1100);

    // Sets the waiting state directly, with no job behind it. The back button, Escape and the
    // sidebar are then tried, and none may leave the tool.
    host->toolWaiting(true);
    EXPECT_FALSE(back->isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    root->selectDestination(Kind::recent);
    EXPECT_EQ(root->activeToolID(), QStringLiteral("pdf-to-images"));
    // The refused choice of the recent page leaves no trace: the selection is still the page the
    // tool was opened over.
    EXPECT_TRUE(root->selectedDestination() == MacSidebarDestination(Kind::homeDashboard));

    host->toolWaiting(false);
    EXPECT_TRUE(back->isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(root->activeToolID().has_value());
}

TEST_F(Frame, APushedScreenIsLeftFirstAndWaitsAsItsTool)
{
    QMainWindow window;
    MacDesktopRootView *root = nullptr;
    ASSERT_NO_FATAL_FAILURE(showRoot(window, root));
    root->openTool(QStringLiteral("long-image"));
    // A QPointer becomes null if the stack is destroyed, so a tool closed by mistake fails the
    // checks instead of leaving a dangling pointer.
    QPointer<ToolNavigationStack> stack = root->navigation();
    ASSERT_NE(stack, nullptr);
    QWidget *tool = stack->top();
    auto *back = root->findChild<QPushButton *>(QStringLiteral("mac.back-button"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->isVisible(); }, TestEnvironment::eventWaitMs));
    // Kept to check that the button returns to exactly this text after the pushed screen is left.
    const QString toolBack = back->text();

    // A follow-up screen that can wait, pushed from inside the tool.
    auto *pushed = new QWidget;
    auto *host = new ToolWaitHost(new QWidget, pushed);
    // The first argument only has to lie inside a stack: push finds the stack from it. The last
    // check of this test shows the other side, where a widget outside any stack makes push return
    // false.
    ASSERT_TRUE(ToolNavigationStack::push(tool, pushed));
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_TRUE(pushed->isVisible());
    EXPECT_LE(pushed->width(), 1100);
    // Over a pushed screen the button names the tool underneath, not the sidebar page.
    EXPECT_EQ(back->text(),
        AppLocalization::format(
            QStringLiteral("mac.back-to.format"), {ToolDefinition::lookup(QStringLiteral("long-image"))->title()}));

    // The wait comes from the pushed screen, yet it must hold the whole tool: Escape may not pop
    // it, and the sidebar may not drop the tool below it.
    host->toolWaiting(true);
    EXPECT_FALSE(back->isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    root->selectDestination(Kind::allTools);
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(root->activeToolID(), QStringLiteral("long-image"));

    host->toolWaiting(false);
    EXPECT_TRUE(back->isVisible());
    // The way out goes one level at a time. This Escape takes the depth from 2 to 1 and shows the
    // tool again with its old button text; the click further down then closes the tool itself.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(back->text(), toolBack);
    EXPECT_EQ(root->activeToolID(), QStringLiteral("long-image"));
    back->click();
    EXPECT_FALSE(root->activeToolID().has_value());

    // A sidebar destination drops the tool with every screen pushed over it.
    root->openTool(QStringLiteral("long-image"));
    ASSERT_TRUE(ToolNavigationStack::push(root->navigation()->top(), new QWidget));
    root->selectDestination(Kind::allTools);
    EXPECT_FALSE(root->activeToolID().has_value());
    // The stack belongs to the open tool, so there is none once the tool is gone.
    EXPECT_EQ(root->navigation(), nullptr);
    // Outside a stack nothing is pushed.
    EXPECT_FALSE(ToolNavigationStack::push(root->detail(), new QWidget));
}

// A follow-up link of one tool pushes another tool's screen as the window's router builds it,
// with the handed file as its input.
TEST_F(Frame, AToolPushedFromAToolIsBuiltByTheRouterWithItsInput)
{
    ActiveRoot shown;
    ASSERT_NO_FATAL_FAILURE(showActiveRoot(shown));
    const QString picture = m_folder.filePath(QStringLiteral("stitched.png"));
    QImage image(40, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    shown.root->openTool(QStringLiteral("long-image"));
    ToolNavigationStack *stack = shown.root->navigation();
    ASSERT_NE(stack, nullptr);
    QWidget *tool = stack->top();

    // Pushes by identifier instead of by widget, so the screen comes from the router that the root
    // view was given, and the path travels along as input.
    ASSERT_TRUE(ToolNavigationStack::pushTool(tool, QStringLiteral("image-to-pdf"), {picture}));
    EXPECT_EQ(stack->depth(), 2);
    auto *pdf = qobject_cast<ImageToPDFView *>(stack->top());
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->state().pageList().paths(), QStringList {picture});
    // The pushed screen carries its own usage identifier, while the root's active tool further
    // down is still the one at the bottom of the stack.
    EXPECT_EQ(pdf->property("analyticsToolID"), QVariant(QStringLiteral("image-to-pdf")));
    EXPECT_TRUE(pdf->isVisible());
    EXPECT_FALSE(tool->isVisible());
    // Nothing is left to consume: the new screen has already taken the file, so opening this tool
    // again later does not receive it a second time.
    EXPECT_EQ(ToolInputHandoff::shared().consumeInput(QStringLiteral("image-to-pdf")), std::nullopt);
    EXPECT_EQ(shown.root->activeToolID(), QStringLiteral("long-image"));

    ASSERT_TRUE(stack->pop());
    EXPECT_TRUE(tool->isVisible());
}

TEST_F(Frame, OpenToolNotificationsAndSearch)
{
    MacDesktopRootView root(ToolDestinationRouter::destination, DesktopDestinations::screen);
    auto post = [](const QVariant &object) {
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, object);
    };

    post(QStringLiteral("pdf-compress"));
    EXPECT_EQ(root.activeToolID(), QStringLiteral("pdf-compress"));
    // This identifier is treated as a page: it closes the open tool, selects the tasks page and
    // stores it, instead of reaching the router.
    post(QStringLiteral("mac-task-center"));
    EXPECT_FALSE(root.activeToolID().has_value());
    EXPECT_TRUE(root.selectedDestination() == MacSidebarDestination(Kind::tasks));
    EXPECT_EQ(stored(), QStringLiteral("tasks"));
    // For the tasks page the label is the string under mac-tasks.title, not one of the mac.back-to
    // phrases.
    EXPECT_EQ(root.backButtonLabel(), AppLocalization::string(QStringLiteral("mac-tasks.title")));

    // Not the special identifier: opened as a tool, which the router does not know.
    post(QStringLiteral("MAC-TASK-CENTER"));
    // The identifier becomes the active tool although the router does not know it; what shows is
    // the router's notice screen. The match with the special identifier is therefore
    // case-sensitive.
    EXPECT_EQ(root.activeToolID(), QStringLiteral("MAC-TASK-CENTER"));
    EXPECT_EQ(noticeText(&root), AppLocalization::string(QStringLiteral("tool.unavailable-on-platform")));

    // Objects that are not strings change nothing.
    post(42);
    // QVariant could turn a number or a QUrl into text, so the type of the object has to be
    // checked, not whether it converts.
    post(QUrl(QStringLiteral("quorbex://open/zip-tool")));
    post(QVariant());
    EXPECT_EQ(root.activeToolID(), QStringLiteral("MAC-TASK-CENTER"));

    // Typing, even a single blank, closes the open tool; the gallery then shows every tool.
    root.selectDestination(Kind::allTools);
    root.openTool(QStringLiteral("zip-tool"));
    // A blank is a change of the text, which is enough to close the tool, but it does not narrow
    // the search: all 46 cards stay.
    root.sidebar()->searchField()->setText(QStringLiteral(" "));
    EXPECT_FALSE(root.activeToolID().has_value());
    // Text in the field brings its clear button.
    EXPECT_TRUE(root.sidebar()->searchField()->isClearButtonEnabled());
    // The same 46 that the sidebar shows for all tools in TasksRowCountsRunningBatches; both
    // change when the desktop catalogue does.
    EXPECT_EQ(root.findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^tool-card\\."))).size(), 46);
    root.sidebar()->searchField()->setText(QStringLiteral("pdf"));
    const int pdfCards
        = int(root.findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^tool-card\\."))).size());
    // Bounds instead of an exact count: the search must keep several tools and drop at least one.
    EXPECT_GT(pdfCards, 3);
    EXPECT_LT(pdfCards, 46);
    // A category chosen while text is typed shows already filtered.
    root.selectDestination(MacSidebarDestination::category(ToolCategory::documents));
    // The expected number is worked out by applying the gallery's own filter to the document tools
    // of the desktop catalogue, so it follows the catalogue. What is tested is that the page
    // applies the typed text from the start.
    EXPECT_EQ(root.findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^tool-card\\."))).size(),
        MacToolGalleryView::filtered(
            [] {
                QList<ToolDefinition> docs;
                for (const auto &t : ToolDefinition::macRelease())
                    if (t.category == ToolCategory::documents)
                        docs << t;
                return docs;
            }(),
            QStringLiteral("pdf"))
            .size());
}

TEST_F(Frame, APinnedOrRecentSystemMonitorOpensItsDestination)
{
    for (const char *name : {"starred-tile.mac-system-monitor", "recent-tool.mac-system-monitor"}) {
        // Both settings are written in every round, since the end of the round puts another tool
        // into the recent list.
        Settings::standard().setValue(QStringLiteral("mac.home.pinnedTools.v1"), QStringLiteral("mac-system-monitor"));
        Settings::standard().setValue(QStringLiteral("mac.home.recentTools.v1"), QStringLiteral("mac-system-monitor"));
        MacDesktopRootView root(ToolDestinationRouter::destination, DesktopDestinations::screen);
        auto *card = root.findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(card, nullptr) << name;
        card->click();
        // The tile leads to the monitor's page, so no tool is active and the page is stored like
        // one chosen in the sidebar.
        EXPECT_FALSE(root.activeToolID().has_value()) << name;
        EXPECT_TRUE(root.selectedDestination() == MacSidebarDestination(Kind::systemMonitor)) << name;
        EXPECT_EQ(stored(), QStringLiteral("systemMonitor"));
        EXPECT_NE(qobject_cast<MacSystemMonitorView *>(
                      root.findChild<QWidget *>(QStringLiteral("destination.systemMonitor"))),
            nullptr)
            << "the monitor screen is shown";
        // Another tool still opens as a tool.
        root.selectDestination(Kind::homeDashboard);
        // Changed while the home page is already showing: the recent tile found next must come
        // from the page following the setting, as the root view is not built again.
        Settings::standard().setValue(QStringLiteral("mac.home.recentTools.v1"), QStringLiteral("zip-tool"));
        auto *zip = root.findChild<QAbstractButton *>(QStringLiteral("recent-tool.zip-tool"));
        ASSERT_NE(zip, nullptr);
        zip->click();
        EXPECT_EQ(root.activeToolID(), QStringLiteral("zip-tool"));
    }
    Settings::standard().remove(QStringLiteral("mac.home.pinnedTools.v1"));
    Settings::standard().remove(QStringLiteral("mac.home.recentTools.v1"));
}

TEST_F(Frame, AToolOpenedFromTheHistoryOpensInsideTheRecentItemsScreen)
{
    QFile pdf(TestEnvironment::rootPath() + QStringLiteral("/handed.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    const ProcessedItem item
        = m_history->record({pdf.fileName()}, QStringLiteral("pdf-compress"), QDateTime::currentDateTimeUtc(), false)
              .first();
    // The history is passed this time; without it the recent page has no RecentItemsView to find.
    MacDesktopRootView root(ToolDestinationRouter::destination, DesktopDestinations::screen, m_history.get());
    root.selectDestination(Kind::recent);
    // Held weakly so that a screen that was thrown away and rebuilt shows up as null below, not as
    // a pointer to freed memory.
    QPointer<RecentItemsView> recent = root.detail()->findChild<RecentItemsView *>();
    ASSERT_NE(recent, nullptr);
    // The filter is state of this one screen, so finding it unchanged after the tool has closed
    // shows that the screen itself was kept.
    recent->state().setSelectedFilter(ProcessedFileCategory::documents);
    recent->openInTool(item, QStringLiteral("pdf-compress"));
    // The tool opens in a page inside the recent screen. The root view knows nothing of it and
    // reports no active tool.
    EXPECT_FALSE(root.activeToolID().has_value());
    ASSERT_NE(recent->toolPage(), nullptr);
    EXPECT_NE(recent->toolPage()->findChild<QWidget *>(QStringLiteral("tool-screen")), nullptr);
    recent->closeTool();
    QCoreApplication::processEvents();
    ASSERT_FALSE(recent.isNull()) << "the screen is kept, with its filter";
    EXPECT_EQ(root.detail()->findChild<RecentItemsView *>(), recent.data());
    EXPECT_EQ(recent->state().selectedFilter(), ProcessedFileCategory::documents);
}

TEST_F(Frame, TasksRowCountsRunningBatches)
{
    MacDesktopRootView root(ToolDestinationRouter::destination, DesktopDestinations::screen);
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    // The window gives the queues their processing, so the task center runs them without their screens.
    EXPECT_TRUE(tasks.portrait().hasBuiltInProcess());
    const auto *row = root.sidebar()->row(Kind::tasks);
    // With no batch running the row has no number at all, which differs from showing 0.
    EXPECT_EQ(row->count(), std::nullopt);
    // The runs start empty because the row counts batches, not the files in them: two runs without
    // a file still make 2.
    tasks.video().beginRun({});
    tasks.portrait().beginRun({});
    EXPECT_EQ(row->count(), 2);
    tasks.video().endRun();
    tasks.portrait().endRun();
    EXPECT_EQ(row->count(), std::nullopt);
    // These counts come from the catalogue and are fixed here, so they change with the tools of
    // the whole list and of this category.
    EXPECT_EQ(root.sidebar()->row(Kind::allTools)->count(), 46);
    EXPECT_EQ(root.sidebar()->row(MacSidebarDestination::category(ToolCategory::enhancement))->count(), 17);
}

TEST(Router, NoticesAndUsageIdentifiers)
{
    struct Case
    {
        const char *id;
        bool supported;
        std::optional<QString> usage;
        std::optional<QString> openEvent;
    };
    // The usage identifier and the one of the open event are mapped separately: scan-id keeps its
    // own name for usage but opens as scan-ocr, while scan-photo is scan-ocr in both. The settings
    // screen is supported yet has neither. Unknown, empty and differently cased identifiers have
    // none and are not supported.
    const Case cases[] = {
        {"pdf-merge-split", true, QStringLiteral("pdf-merge-split"), QStringLiteral("pdf-merge-split")},
        {"image-background-removal", true, QStringLiteral("background-replacement"),
            QStringLiteral("background-replacement")},
        {"barcode-generator", true, QStringLiteral("qr-code"), QStringLiteral("qr-code")},
        {"scan-id", true, QStringLiteral("scan-id"), QStringLiteral("scan-ocr")},
        {"scan-photo", true, QStringLiteral("scan-ocr"), QStringLiteral("scan-ocr")},
        {"settings", true, std::nullopt, std::nullopt},
        {"live-photo", true, QStringLiteral("live-photo"), QStringLiteral("live-photo")},
        {"", false, std::nullopt, std::nullopt},
        {"mac-task-center", false, std::nullopt, std::nullopt},
        {"PDF-Compress", false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const QString id = QLatin1String(c.id);
        EXPECT_EQ(ToolDestinationRouter::isSupported(id), c.supported) << c.id;
        EXPECT_EQ(ToolDestinationRouter::analyticsToolID(id), c.usage) << c.id;
        EXPECT_EQ(ToolDestinationRouter::openEventToolID(id), c.openEvent) << c.id;
        // A widget is expected for every case, the unsupported and the empty identifier included.
        // It has no parent, so the unique_ptr deletes it.
        std::unique_ptr<QWidget> screen(ToolDestinationRouter::destination(id));
        // A property that was never set reads as an empty string, which is what a case without a
        // usage identifier compares with.
        EXPECT_EQ(screen->property("analyticsToolID").toString(), c.usage.value_or(QString())) << c.id;
        // The one case with a real screen instead of a notice, so the check of the notice text is
        // skipped for it.
        if (id == QLatin1String("settings")) {
            EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("settings.column")), nullptr);
            continue;
        }
        const auto *notice = screen->findChild<QLabel *>(QStringLiteral("notice-text"));
        const QString expected = AppLocalization::string(
            c.supported ? QStringLiteral("common.coming-soon") : QStringLiteral("tool.unavailable-on-platform"));
        ASSERT_NE(notice, nullptr) << c.id;
        EXPECT_EQ(notice->text(), expected) << c.id;
    }
}

TEST(UpdateBanner, PercentAndDismissal)
{
    // Rounds to the nearest whole percent with halves going up: 99.6 gives 100, 0.4 gives 0 and
    // 0.5 gives 1.
    EXPECT_EQ(SidebarUpdateBanner::percent(0.996), 100);
    EXPECT_EQ(SidebarUpdateBanner::percent(0.004), 0);
    EXPECT_EQ(SidebarUpdateBanner::percent(0.005), 1);

    MacUpdateCheckService service;
    SidebarUpdateBanner banner(service);
    EXPECT_TRUE(banner.isHidden());
    MacUpdateCheckService::State available;
    available.phase = MacUpdateCheckService::Phase::available;
    // Version 2.0 with build 12. The rest of the test changes only the build, since that is what a
    // dismissal is remembered by.
    available.manifest = {QStringLiteral("2.0"), 12, {}, std::nullopt, {}, std::nullopt};
    service.setState(available);
    EXPECT_FALSE(banner.isHidden());
    auto *dismiss = banner.findChild<QPushButton *>(QStringLiteral("update-dismiss"));
    ASSERT_NE(dismiss, nullptr);
    dismiss->click();
    EXPECT_TRUE(banner.isHidden());
    available.manifest.build = 13;
    service.setState(available);
    EXPECT_FALSE(banner.isHidden()) << "a new build is announced again";
    // Back to the build dismissed earlier: announcing build 13 in between has not made the banner
    // forget it.
    available.manifest.build = 12;
    service.setState(available);
    EXPECT_TRUE(banner.isHidden());
    // In none of these phases does the banner show, a failed check included.
    for (auto phase : {MacUpdateCheckService::Phase::failed, MacUpdateCheckService::Phase::checking,
             MacUpdateCheckService::Phase::upToDate, MacUpdateCheckService::Phase::idle}) {
        MacUpdateCheckService::State state;
        state.phase = phase;
        service.setState(state);
        EXPECT_TRUE(banner.isHidden());
    }
}

// The banner over a real check and download: the announcement, the progress and the cancel.
TEST(UpdateBanner, FollowsACheckAndADownloadFromTheServer)
{
    LoopbackTlsServer server;
    ASSERT_TRUE(server.isListening());
    const QByteArray archive(1 << 20, 'a');
    LoopbackTlsServer::Route download;
    download.body = archive;
    // The server stops after a quarter of the archive, 262144 of 1048576 bytes, so the download
    // cannot finish before the test has read the progress and cancelled it.
    download.stallAfter = archive.size() / 4;
    server.setRoute(QStringLiteral("/r.zip"), download);
    // Texts from the server are shown as they are, never as markup or a format.
    const QString version = QStringLiteral("<b>0.2.0</b> %@");
    LoopbackTlsServer::Route manifest;
    // Built only now because the archive's address includes the port of the running server.
    manifest.body = MacReleaseManifest {version, 2, server.url(QStringLiteral("/r.zip")).toString(),
        QString(64, QLatin1Char('0')), QStringLiteral("notes"), std::nullopt}
                        .encode();
    server.setRoute(QStringLiteral("/mac/latest.json"), manifest);
    Settings::standard().setValue(AppSite::downloadHostKey, QStringLiteral("127.0.0.1"));
    Settings::standard().setValue(
        AppSite::updateManifestHostKey, QStringLiteral("127.0.0.1:%1").arg(server.url({}).port()));

    MacUpdateCheckService::Configuration config = MacUpdateCheckService::defaultConfiguration();
    // The local server's certificate comes from the test's own authority, which the check has to
    // be told of to accept the connection.
    config.extraCaCertificates = LoopbackTlsServer::caCertificates();
    MacUpdateCheckService service(config);
    SidebarUpdateBanner banner(service);
    QSignalSpy checked(&service, &MacUpdateCheckService::checkFinished);
    service.checkForUpdates(false);
    ASSERT_TRUE(checked.wait(TestEnvironment::eventWaitMs));
    EXPECT_FALSE(banner.isHidden());
    const auto labels = [&] {
        QStringList texts;
        for (QLabel *label : banner.findChildren<QLabel *>()) {
            // Checked on every call, so the announcement and the progress text are both held to
            // plain text. EXPECT is used since ASSERT cannot stand in a lambda that returns a
            // value.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            texts << label->text();
        }
        return texts;
    };
    // The version holds "%@" itself, which is also the placeholder of the format. It has to come
    // through unchanged, so inserted text may not be expanded a second time.
    EXPECT_EQ(labels(), QStringList {AppLocalization::format(QStringLiteral("发现新版本 v%@"), {version})});

    auto *start = banner.findChild<QPushButton *>(QStringLiteral("update-start"));
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.state().receivedBytes > 0; }, TestEnvironment::eventWaitMs));
    // The percentage is taken from the service at this moment, as the number of bytes that have
    // arrived by now varies from run to run.
    EXPECT_EQ(labels(),
        QStringList {AppLocalization::format(QStringLiteral("正在下载 v%@ (%lld%%)"),
            {version, qlonglong(SidebarUpdateBanner::percent(service.state().progress))})});
    auto *cancel = banner.findChild<QPushButton *>(QStringLiteral("update-cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // Cancelling returns to the announcement, not to a failure, so the start button is there for
    // another try.
    EXPECT_EQ(service.state().phase, MacUpdateCheckService::Phase::available);
    EXPECT_NE(banner.findChild<QPushButton *>(QStringLiteral("update-start")), nullptr);
    EXPECT_EQ(server.requestCount(QStringLiteral("/r.zip")), 1);
    // Removed so that later tests neither turn to the local server nor find a trace of this check.
    Settings::standard().remove(AppSite::downloadHostKey);
    Settings::standard().remove(AppSite::updateManifestHostKey);
    Settings::standard().remove(MacUpdateCheckService::lastCheckKey);
}

TEST_F(Frame, LanguageChangeRebuildsTheWindowKeepingOnlySettings)
{
    Settings::standard().setValue(MacSidebarDestination::settingKey, QStringLiteral("allTools"));
    OrvantaApp app(*qApp, *m_history);
    app.show();
    auto *root = app.window()->findChild<MacDesktopRootView *>();
    ASSERT_NE(root, nullptr);
    // The text goes in before the tool is opened, because typing closes an open tool. Choosing the
    // recent page closes it too, hence the second openTool: at the change of language there is a
    // text, an open tool and a page other than the one first stored.
    root->sidebar()->searchField()->setText(QStringLiteral("zip"));
    root->openTool(QStringLiteral("zip-tool"));
    root->selectDestination(Kind::recent);
    root->openTool(QStringLiteral("zip-tool"));

    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans"));
    QCoreApplication::processEvents();
    // Looked up again, as the earlier pointer belongs to the content that the change of language
    // has replaced.
    root = app.window()->findChild<MacDesktopRootView *>();
    ASSERT_NE(root, nullptr);
    // The page survives because selecting it stored it in the settings. The open tool and the
    // search text lived only in the old view and are gone.
    EXPECT_TRUE(root->selectedDestination() == MacSidebarDestination(Kind::recent));
    EXPECT_FALSE(root->activeToolID().has_value());
    EXPECT_TRUE(root->sidebar()->searchField()->text().isEmpty());
    // Found by object name, since its title is translated.
    QMenu *languages = app.window()->menuBar()->findChild<QMenu *>(QStringLiteral("menu.language"));
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->title(), QStringLiteral("语言"));
    // The current language is the checked item; no text carries a mark.
    for (int i = 0; i < languages->actions().size(); ++i) {
        const QAction *action = languages->actions()[i];
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), i == 1) << i;
        EXPECT_EQ(action->text(), action->text().trimmed());
        EXPECT_FALSE(action->text().contains(QChar(0x2713)));
    }
}

TEST(OpenURLs, QuitLinksAndFiles)
{
    AppTaskModels::install();
    int quitRequests = 0;
    // The quit request is a callback, so the test can count it instead of ending the process.
    const OpenURLHandler handler([&] { ++quitRequests; });
    QStringList opened;
    // Declared after the list that the observer writes to, so it is destroyed first and the
    // observer is tied to an object that never outlives the list.
    QObject context;
    NotificationCenter::defaultCenter().observe(
        NotificationCenter::openTool, &context, [&](const QVariant &object) { opened << object.toString(); });

    for (const char *url : {"quorbex://quit", "quorbex://quit/now", "quorbex://quit?x=1", "other://quit"})
        handler.handle(QUrl(QLatin1String(url)));
    // One request out of four links: a further path, a query or another scheme keeps a link from
    // quitting.
    EXPECT_EQ(quitRequests, 1);
    EXPECT_TRUE(opened.isEmpty());

    handler.handle(QUrl(QStringLiteral("quorbex://OPEN/barcode-generator")));
    handler.handle(QUrl(QStringLiteral("quorbex://open/no-such-tool")));
    handler.handle(QUrl(QStringLiteral("quorbex://open")));
    // QUrl lower-cases the host, so OPEN works as open. The unknown tool and the link without one
    // post nothing. The identifier is passed on as written, without the router's mapping to
    // qr-code.
    EXPECT_EQ(opened, QStringList {QStringLiteral("barcode-generator")});

    opened.clear();
    // Both are shared with other tests, and the checks below count on finding them empty.
    MacFileImportInbox::shared().clear();
    MacTaskCoordinator::shared().video().clear();
    // The video batch takes only files that are there.
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("clip.mov"));
    QFile clipFile(clip);
    ASSERT_TRUE(clipFile.open(QIODevice::WriteOnly));
    handler.handle(QUrl::fromLocalFile(QStringLiteral("/tmp/A.PDF")));
    handler.handle(QUrl::fromLocalFile(clip));
    handler.handle(QUrl::fromLocalFile(QStringLiteral("/tmp/notes")));
    // The suffix picks the tool whatever its case, and a file without one goes to file-hash. The
    // notifications come in the order of the files.
    EXPECT_EQ(opened,
        (QStringList {QStringLiteral("pdf-compress"), QStringLiteral("video-slimming"), QStringLiteral("file-hash")}));
    EXPECT_TRUE(MacFileImportInbox::shared().isWaiting(QStringLiteral("pdf-compress")));
    // A video goes straight into the batch queue, so nothing waits in the inbox for its tool,
    // unlike the PDF.
    EXPECT_FALSE(MacFileImportInbox::shared().isWaiting(QStringLiteral("video-slimming")));
    ASSERT_EQ(MacTaskCoordinator::shared().video().queue().size(), 1);
    EXPECT_EQ(MacTaskCoordinator::shared().video().queue().first().path, clip);
    MacFileImportInbox::shared().clear();
    MacTaskCoordinator::shared().video().clear();
}

TEST_F(Frame, OpenedLinksAndFilesReachTheWindow)
{
    OrvantaApp app(*qApp, *m_history);
    app.show();
    app.open({QUrl(QStringLiteral("quorbex://open/pdf-compress"))});
    auto *root = app.window()->findChild<MacDesktopRootView *>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->activeToolID(), QStringLiteral("pdf-compress"));

    // Emptied before the next file, so that the check on the inbox can only be about that one.
    MacFileImportInbox::shared().clear();
    app.open({QUrl::fromLocalFile(QStringLiteral("/tmp/Archive.ZIP"))});
    // The same root view is used throughout: the window is kept and the new tool takes the place
    // of the one opened before.
    EXPECT_EQ(root->activeToolID(), QStringLiteral("zip-tool"));
    EXPECT_TRUE(MacFileImportInbox::shared().isWaiting(QStringLiteral("zip-tool")));
    MacFileImportInbox::shared().clear();

    app.open({QUrl(QStringLiteral("quorbex://open/Pdf-Compress"))});
    // The identifier is the path of the link, which keeps its case, unlike the host. The tool
    // opened before stays open.
    EXPECT_EQ(root->activeToolID(), QStringLiteral("zip-tool")) << "an unknown identifier opens nothing";
}
