// Every screen the main window reaches, built in English as a person opens it: no text the
// screen shows or a screen reader speaks holds Chinese.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "app/AppTaskModels.h"
#include "app/DesktopDestinations.h"
#include "app/ToolDestinationRouter.h"
#include "core/localization/AppLanguage.h"
#include "core/models/MacSidebarDestination.h"
#include "core/models/ToolCategory.h"
#include "core/models/ToolDefinition.h"
#include "features/home/MacDesktopRootView.h"
#include "platform/settings/Settings.h"
#include "support/EnglishDesktop.h"

namespace {

// The text is read as whole code points, since rarer Han characters take two UTF-16 units and
// neither half has the Han script by itself. U+20000, for example, is stored as D840 DC00. Kana
// and Latin letters belong to other scripts and pass.
bool screenTextHasHan(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    }
    return false;
}

// The texts of `root` and everything in it, shown or not yet shown: labels, buttons, menu and
// list items, placeholders, tool tips and accessible names.
QStringList screenTexts(QWidget *root)
{
    QStringList texts;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // `findChildren()` returns descendants only, so the root is added by hand.
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        texts << widget->accessibleName() << widget->accessibleDescription() << widget->toolTip()
              << widget->windowTitle();
        for (const QAction *action : widget->actions())
            texts << action->text() << action->toolTip();
        // The casts are tried one after another and not as alternatives; each adds what its type
        // alone can show, and empty texts do no harm.
        if (const auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (const auto *field = qobject_cast<QLineEdit *>(widget))
            texts << field->placeholderText();
        if (const auto *editor = qobject_cast<QPlainTextEdit *>(widget))
            texts << editor->placeholderText();
        if (const auto *group = qobject_cast<QGroupBox *>(widget))
            texts << group->title();
        // Entries of menus, tabs and lists are not widgets, so the search for children misses them
        // and they are read by index.
        if (const auto *menu = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < menu->count(); ++i)
                texts << menu->itemText(i);
        }
        if (const auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        }
        if (const auto *list = qobject_cast<QListWidget *>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        }
    }
    return texts;
}

// Returns each offending text once, in the order it is met, so that a failure lists what to
// translate.
QStringList hanTexts(QWidget *root)
{
    // The language menu names each language in its own script, in every interface.
    QSet<QString> nativeNames;
    for (const AppLanguage language : AppLanguages::allCases())
        nativeNames << AppLanguages::nativeDisplayName(language);
    QStringList found;
    for (const QString &text : screenTexts(root)) {
        // A language name is let through only when it is the whole text; a longer sentence that
        // contains one is still reported.
        if (screenTextHasHan(text) && !nativeNames.contains(text) && !found.contains(text))
            found << text;
    }
    return found;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class EnglishScreens : public EnglishDesktop
{
};

} // namespace

TEST_F(EnglishScreens, SidebarDestinationsShowNoChinese)
{
    for (const MacSidebarDestination &destination : sidebarDestinations()) {
        // The whole root is searched after each choice, so the sidebar is checked together with
        // the page it opened. Events run first, to let the page finish what it queued.
        root->selectDestination(destination);
        QCoreApplication::processEvents();
        const QStringList found = hanTexts(root.get());
        EXPECT_TRUE(found.isEmpty()) << destination.rawString().toStdString() << ":\n"
                                     << found.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(EnglishScreens, ToolScreensShowNoChinese)
{
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        root->openTool(tool.id);
        QCoreApplication::processEvents();
        const QStringList found = hanTexts(root.get());
        EXPECT_TRUE(found.isEmpty()) << tool.id.toStdString() << ":\n" << found.join(QLatin1Char('\n')).toStdString();
        // Going back to the list of tools closes the tool, so the next one opens from the same
        // place and its texts are not mixed with those of the last.
        root->selectDestination(MacSidebarDestination::Kind::allTools);
    }
}
