#include "platform/ui/PopupMenuAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QMenu>

namespace PopupMenuAccessibility {

namespace {

QList<QMenu *> shownMenus()
{
    QList<QMenu *> menus;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            menus.append(menu);
    }
    return menus;
}

// The application with its windows first, then the shown menus.
class ApplicationWithMenus final : public QAccessibleApplication
{
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(shownMenus().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < 0)
            return nullptr;
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu *> menus = shownMenus();
        if (index - windows >= menus.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(menus.at(index - windows));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (const int window = QAccessibleApplication::indexOfChild(child); window >= 0)
            return window;
        const int menu = int(shownMenus().indexOf(qobject_cast<QMenu *>(child->object())));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + menu;
    }
};

QAccessibleInterface *applicationFactory(const QString &, QObject *object)
{
    if (object && object == QCoreApplication::instance() && qobject_cast<QApplication *>(object))
        return new ApplicationWithMenus;
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(applicationFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace PopupMenuAccessibility
