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
        : m_qt(qt)
        , m_qtId(QAccessible::uniqueId(qt))
    { }
    // Qt's interface sits in the cache under its own id, never handed out; it goes with this one.
    ~BoundedChildren() override { QAccessible::deleteAccessibleInterface(m_qtId); }

    bool isValid() const override { return m_qt->isValid(); }
    QObject *object() const override { return m_qt->object(); }
    QWindow *window() const override { return m_qt->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_qt->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_qt->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_qt->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_qt->parent(); }
    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < m_qt->childCount() ? m_qt->child(index) : nullptr;
    }
    int childCount() const override { return m_qt->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (const int index = m_qt->indexOfChild(child); index >= 0)
            return index;
        // Qt's interface may know its parts only as their parent, which is this one to them.
        const int count = m_qt->childCount();
        for (int index = 0; index < count; ++index) {
            if (m_qt->child(index) == child)
                return index;
        }
        return -1;
    }
    QString text(QAccessible::Text kind) const override { return m_qt->text(kind); }
    void setText(QAccessible::Text kind, const QString &text) override { m_qt->setText(kind, text); }
    QRect rect() const override { return m_qt->rect(); }
    QAccessible::Role role() const override { return m_qt->role(); }
    QAccessible::State state() const override { return m_qt->state(); }
    QColor foregroundColor() const override { return m_qt->foregroundColor(); }
    QColor backgroundColor() const override { return m_qt->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_qt->interface_cast(type); }

private:
    QAccessibleInterface *const m_qt;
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
