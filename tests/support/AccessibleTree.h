#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

// The accessibility tree read as a screen reader reads it. Accessibility is turned on for the
// test process with a handler that drops the events, so every interface is made and asked for
// as under a client, without a bus.
namespace AccessibleTree {

void read(QAccessibleInterface *node);

// The ids of the interfaces events named, with their parents, as a bridge sends them out.
inline QSet<QAccessible::Id> &announced()
{
    static QSet<QAccessible::Id> ids;
    return ids;
}

// Children answered outside an interface's count, one line each; taken by `takeFaults`.
inline QStringList &faultsMet()
{
    static QStringList found;
    return found;
}

inline QStringList takeFaults()
{
    QStringList found = faultsMet();
    faultsMet().clear();
    found.removeDuplicates();
    return found;
}

inline QString describe(QAccessibleInterface *node)
{
    const QObject *object = node->object();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(int(node->role()))
        .arg(node->text(QAccessible::Name).trimmed(),
            object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("no object"));
}

// What a bridge does with an event: it asks the interface the event names and its parent at
// once, also while the object goes away.
inline void readEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *node = event->accessibleInterface();
    if (!node)
        return;
    read(node);
    announced().insert(QAccessible::uniqueId(node));
    if (QAccessibleInterface *parent = node->parent())
        announced().insert(QAccessible::uniqueId(parent));
}

// Turns accessibility on for the rest of the process.
inline void activate()
{
    QAccessible::installUpdateHandler(readEvent);
    QAccessible::setActive(true);
}

inline QAccessibleInterface *application()
{
    return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
}

// Asks `node` everything a client asks of what it meets: a dangling interface, or one that
// reaches a deleted object, reads freed memory here. A child asked for before the first or past
// the last, as by a client whose count went stale, must be none.
inline void read(QAccessibleInterface *node)
{
    if (!node->isValid())
        return;
    static_cast<void>(node->object());
    static_cast<void>(node->window());
    static_cast<void>(node->role());
    static_cast<void>(node->state());
    static_cast<void>(node->rect());
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        static_cast<void>(node->text(kind));
    if (QAccessibleActionInterface *actions = node->actionInterface())
        static_cast<void>(actions->actionNames());
    if (QAccessibleInterface *parent = node->parent()) {
        static_cast<void>(parent->role());
        static_cast<void>(parent->indexOfChild(node));
    }
    static_cast<void>(QAccessible::uniqueId(node));
    const int count = node->childCount();
    for (const int index : {-1, count, count + 1}) {
        if (node->child(index))
            faultsMet() << describe(node) + QStringLiteral(": a child at %1 of %2").arg(index).arg(count);
    }
}

// Every valid interface under `root` and `root` itself, each once, parents before children.
inline std::vector<QAccessibleInterface *> walk(QAccessibleInterface *root)
{
    std::vector<QAccessibleInterface *> found;
    QSet<QAccessibleInterface *> seen;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || seen.contains(node) || !node->isValid())
            return;
        seen.insert(node);
        read(node);
        found.push_back(node);
        const int count = node->childCount();
        for (int i = 0; i < count; ++i)
            visit(node->child(i));
    };
    visit(root);
    return found;
}

inline std::vector<QAccessibleInterface *> walk(QObject *root)
{
    return walk(QAccessible::queryAccessibleInterface(root));
}

inline QString name(QAccessibleInterface *node)
{
    return node->text(QAccessible::Name).trimmed();
}

// Presses `node` through its accessible action, the press action first, else the toggle.
inline bool press(QAccessibleInterface *node)
{
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    for (const QString &action :
        {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        if (names.contains(action)) {
            actions->doAction(action);
            return true;
        }
    }
    return false;
}

// The first shown interface under `root` named `text` that can be pressed.
inline QAccessibleInterface *pressable(QAccessibleInterface *root, const QString &text)
{
    for (QAccessibleInterface *node : walk(root)) {
        if (!node->state().invisible && name(node) == text && node->actionInterface()
            && !node->actionInterface()->actionNames().isEmpty())
            return node;
    }
    return nullptr;
}

// What a screen reader user cannot work on `screen`, one line each: a Tab stop or a drawn part
// that takes the focus without a name, a progress bar without one, a ticked button that does not
// say it is ticked, and a menu whose tick is a character of its text.
inline QStringList faults(QWidget *screen)
{
    QStringList found;
    const auto where = [](const QObject *object) {
        return QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
    };
    QList<QWidget *> widgets = screen->findChildren<QWidget *>();
    widgets.prepend(screen);
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
        if (!node)
            continue;
        const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->focusProxy();
        if (tabStop && name(node).isEmpty())
            found << where(widget) + QStringLiteral(": a Tab stop without a name");
        const QAccessible::Role role = node->role();
        const bool pressable = role == QAccessible::Button || role == QAccessible::CheckBox
            || role == QAccessible::RadioButton || role == QAccessible::ButtonMenu
            || role == QAccessible::ButtonDropDown;
        if (!tabStop && pressable && name(node).isEmpty())
            found << where(widget) + QStringLiteral(": a button without a name");
        if (role == QAccessible::ProgressBar && name(node).isEmpty())
            found << where(widget) + QStringLiteral(": a progress bar without a name");
        if (const auto *button = qobject_cast<QAbstractButton *>(widget);
            button && button->isCheckable() && button->isChecked() && !node->state().checked)
            found << where(widget) + QStringLiteral(": ticked, but not said to be");
        for (const QAction *action : widget->actions()) {
            const QString text = action->text();
            if (text.contains(QChar(0x2713)) || text.contains(QChar(0x2714)))
                found << where(widget) + QStringLiteral(": the menu item \"%1\" ticks with a character").arg(text);
        }
    }
    // The parts a list draws itself.
    for (QAccessibleInterface *node : walk(QAccessible::queryAccessibleInterface(screen))) {
        const QAccessible::State state = node->state();
        if (!node->object() && state.focusable && !state.invisible && name(node).isEmpty())
            found << QStringLiteral("a drawn part of %1: focusable without a name")
                         .arg(node->parent() && node->parent()->object() ? where(node->parent()->object()) : QString());
    }
    return found;
}

// The interfaces met so far, by their cache ids. A client keeps these ids and asks them again
// later; an id whose interface is still in the cache must still be answered soundly.
class Remembered
{
public:
    void add(const std::vector<QAccessibleInterface *> &nodes)
    {
        for (QAccessibleInterface *node : nodes)
            m_ids.insert(QAccessible::uniqueId(node), describe(node));
    }

    // Asks every remembered interface still in the cache again; returns those kept in the cache
    // though their object or row is gone.
    QStringList askAgain()
    {
        for (const QAccessible::Id id : std::as_const(announced())) {
            if (QAccessibleInterface *node = QAccessible::accessibleInterface(id); node && !m_ids.contains(id))
                m_ids.insert(id, describe(node));
        }
        announced().clear();
        QStringList stale;
        for (auto it = m_ids.constBegin(); it != m_ids.constEnd(); ++it) {
            QAccessibleInterface *node = QAccessible::accessibleInterface(it.key());
            if (!node)
                continue;
            if (!node->isValid())
                stale << it.value();
            else
                read(node);
        }
        return stale;
    }

private:
    static QString describe(QAccessibleInterface *node)
    {
        if (!node->isValid())
            return QStringLiteral("an interface made for an object already going");
        return AccessibleTree::describe(node);
    }

    QHash<QAccessible::Id, QString> m_ids;
};

} // namespace AccessibleTree
