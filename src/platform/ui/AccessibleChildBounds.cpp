#include "platform/ui/AccessibleChildBounds.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBox>
#include <QToolButton>

namespace AccessibleChildBounds {

namespace {

// Whether Qt's interface for `object` indexes a list of its parts. Asked at the object's own
// class, before Qt's factory answers at that class or one above it.
bool listsParts(const QObject *object)
{
    if (qobject_cast<const QAbstractScrollArea *>(object) || qobject_cast<const QTabBar *>(object)
        || qobject_cast<const QMenu *>(object) || qobject_cast<const QMenuBar *>(object)
        || qobject_cast<const QComboBox *>(object) || qobject_cast<const QStackedWidget *>(object)
        || qobject_cast<const QToolBox *>(object) || qobject_cast<const QDialogButtonBox *>(object)
        || qobject_cast<const QMainWindow *>(object) || qobject_cast<const QDockWidget *>(object)
        || qobject_cast<const QCalendarWidget *>(object) || qobject_cast<const QToolButton *>(object))
        return true;
    // Qt answers an item view's viewport with another interface of the view.
    return object->objectName() == QLatin1String("qt_scrollarea_viewport")
        && qobject_cast<const QAbstractItemView *>(object->parent());
}

// Qt's own interface of a widget, answering everything but a child outside the list.
class BoundedChildren final : public QAccessibleInterface
{
public:
    explicit BoundedChildren(QAccessibleInterface *qt)
        : m_qtId(QAccessible::uniqueId(qt))
    { }
    // Qt's interface sits in the cache under its own id, never handed out; it goes with this one.
    ~BoundedChildren() override { QAccessible::deleteAccessibleInterface(m_qtId); }

    bool isValid() const override
    {
        return ask(false, [](QAccessibleInterface *qt) { return qt->isValid(); });
    }
    QObject *object() const override
    {
        return ask<QObject *>(nullptr, [](QAccessibleInterface *qt) { return qt->object(); });
    }
    QWindow *window() const override
    {
        return ask<QWindow *>(nullptr, [](QAccessibleInterface *qt) { return qt->window(); });
    }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return ask(QList<QPair<QAccessibleInterface *, QAccessible::Relation>> {},
            [match](QAccessibleInterface *qt) { return qt->relations(match); });
    }
    QAccessibleInterface *focusChild() const override
    {
        return ask<QAccessibleInterface *>(nullptr, [](QAccessibleInterface *qt) { return qt->focusChild(); });
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return ask<QAccessibleInterface *>(nullptr, [x, y](QAccessibleInterface *qt) { return qt->childAt(x, y); });
    }
    QAccessibleInterface *parent() const override
    {
        return ask<QAccessibleInterface *>(nullptr, [](QAccessibleInterface *qt) { return qt->parent(); });
    }
    QAccessibleInterface *child(int index) const override
    {
        return ask<QAccessibleInterface *>(nullptr, [index](QAccessibleInterface *qt) {
            return index >= 0 && index < qt->childCount() ? qt->child(index) : nullptr;
        });
    }
    int childCount() const override
    {
        return ask(0, [](QAccessibleInterface *qt) { return qt->childCount(); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return ask(-1, [child](QAccessibleInterface *qt) {
            if (!child)
                return -1;
            if (const int index = qt->indexOfChild(child); index >= 0)
                return index;
            // Qt's interface may know its parts only by their parent, which is this one to them.
            const int count = qt->childCount();
            for (int index = 0; index < count; ++index) {
                if (qt->child(index) == child)
                    return index;
            }
            return -1;
        });
    }
    QString text(QAccessible::Text kind) const override
    {
        return ask(QString(), [kind](QAccessibleInterface *qt) { return qt->text(kind); });
    }
    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (QAccessibleInterface *qt = QAccessible::accessibleInterface(m_qtId))
            qt->setText(kind, text);
    }
    QRect rect() const override
    {
        return ask(QRect(), [](QAccessibleInterface *qt) { return qt->rect(); });
    }
    QAccessible::Role role() const override
    {
        return ask(QAccessible::NoRole, [](QAccessibleInterface *qt) { return qt->role(); });
    }
    QAccessible::State state() const override
    {
        QAccessible::State gone;
        gone.invalid = true;
        return ask(gone, [](QAccessibleInterface *qt) { return qt->state(); });
    }
    QColor foregroundColor() const override
    {
        return ask(QColor(), [](QAccessibleInterface *qt) { return qt->foregroundColor(); });
    }
    QColor backgroundColor() const override
    {
        return ask(QColor(), [](QAccessibleInterface *qt) { return qt->backgroundColor(); });
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return ask<void *>(nullptr, [type](QAccessibleInterface *qt) { return qt->interface_cast(type); });
    }

private:
    // Qt's interface by its id: the cache may delete it first as it empties at exit.
    template <typename Result, typename Ask> Result ask(Result none, Ask question) const
    {
        QAccessibleInterface *qt = QAccessible::accessibleInterface(m_qtId);
        return qt ? Result(question(qt)) : none;
    }

    const QAccessible::Id m_qtId;
};

// The object whose Qt interface is being made: asked again meanwhile, this factory steps aside.
QObject *making = nullptr;

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType() || object == making || !listsParts(object))
        return nullptr;
    QObject *const outer = making;
    making = object;
    QAccessibleInterface *qt = QAccessible::queryAccessibleInterface(object);
    making = outer;
    return qt ? new BoundedChildren(qt) : nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace AccessibleChildBounds
