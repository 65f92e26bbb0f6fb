/*
 * Exposes rows that a widget paints itself as accessible children of a list, so assistive tools
 * can read, find and press them. A callback supplies the current parts as a fresh snapshot for
 * each question, and a part's key, not its index, ties it to its child interface. Child interfaces
 * are made on demand, cached by key and dropped once their key is gone. The list must be installed
 * before partsChanged(), focusMoved() or release() can have an effect on it.
 */
#include "shared/photoreview/PaintedRowsAccessible.h"

#include <QScrollArea>
#include <QSet>
#include <QWidget>

namespace {

// One part of a painted row: it resolves itself by key on every question, so it follows the
// list's changes and turns invalid once its part is gone from view.
class PaintedPartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PaintedPartAccessible(const PaintedRowsAccessible *list, QString key)
        : m_list(list)
        , m_key(std::move(key))
    { }

    const QString &key() const { return m_key; }

    bool isValid() const override { return m_list->isValid() && m_list->part(m_key).has_value(); }
    // A painted part has no QObject behind it; it is reached through the list's interface and its
    // registered id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list->window(); }
    // The base class asks for a non-const pointer, while the part itself only reads from the list.
    QAccessibleInterface *parent() const override { return const_cast<PaintedRowsAccessible *>(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const auto part = m_list->part(m_key);
        if (!part)
            return {};
        if (kind == QAccessible::Name)
            return part->name;
        if (kind == QAccessible::Description)
            return part->description;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        const auto part = m_list->part(m_key);
        return part ? m_list->globalRect(part->rect) : QRect();
    }
    QAccessible::Role role() const override
    {
        // A part that is gone answers as a button here; state() is what marks it invalid.
        const auto part = m_list->part(m_key);
        return part && part->checkable ? QAccessible::CheckBox : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const auto part = m_list->part(m_key);
        if (!part) {
            state.invalid = true;
            return state;
        }
        state.disabled = !m_list->isListEnabled();
        state.focusable = true;
        // The part's own flag marks the current row; it counts as focus only while the list widget
        // holds the keyboard focus.
        state.focused = part->focused && m_list->hasListFocus();
        state.checkable = part->checkable;
        state.checked = part->checked;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        const auto part = m_list->part(m_key);
        if (!part || !m_list->isListEnabled())
            return {};
        // A checkable part offers toggle first and press as well, and doAction() runs the same
        // callback for either.
        return part->checkable ? QStringList {toggleAction(), pressAction()} : QStringList {pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() && actionName != toggleAction())
            return;
        // Looked up and checked again, since the list may have changed after the action names were
        // read. The local copy keeps the callback alive while it runs, and nothing of this object
        // is used afterwards, so the press may remove this very part.
        const auto part = m_list->part(m_key);
        if (part && m_list->isListEnabled() && part->press)
            part->press();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Not owned. The list's destructor deletes its cached children, so they don't outlive this
    // pointer.
    const PaintedRowsAccessible *m_list;
    QString m_key;
};

} // namespace

PaintedRowsAccessible::PaintedRowsAccessible(QWidget *list, QWidget *surface, Parts parts)
    : QAccessibleWidget(list, QAccessible::List)
    , m_surface(surface)
    , m_parts(std::move(parts))
{ }

PaintedRowsAccessible::~PaintedRowsAccessible()
{
    // The children are registered under ids of their own, so they need deleting here by id.
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

void PaintedRowsAccessible::install(QWidget *list, QWidget *surface, Parts parts)
{
    // Registered before anything asks, so Qt's own interface is never made; the cache drops it
    // with the list.
    QAccessible::registerAccessibleInterface(new PaintedRowsAccessible(list, surface, std::move(parts)));
}

// Cuts the link to the surface and the parts callback while the list's interface stays registered.
// Later questions then find an empty list.
void PaintedRowsAccessible::release(QWidget *list)
{
    // The cast gives null for an interface of another class, which is left alone.
    if (auto *self = dynamic_cast<PaintedRowsAccessible *>(QAccessible::queryAccessibleInterface(list))) {
        self->m_surface = nullptr;
        // Replaced with an empty source, not cleared, because focusMoved() calls it without
        // checking the surface. This also frees whatever the old callback captured.
        self->m_parts = [] { return std::vector<Part>(); };
        // With the surface already null no key counts as present, so the whole cache is dropped.
        self->dropGoneParts();
    }
}

void PaintedRowsAccessible::partsChanged(QWidget *list)
{
    if (auto *self = dynamic_cast<PaintedRowsAccessible *>(QAccessible::queryAccessibleInterface(list)))
        self->dropGoneParts();
}

// Compares the cache with the current keys. With a, b and c cached and b, c and d now present, a
// is deleted, b and c keep their interfaces, and d is made when first asked for.
void PaintedRowsAccessible::dropGoneParts()
{
    // Skips building the parts when no child was ever handed out.
    if (m_children.isEmpty())
        return;
    QSet<QString> present;
    if (m_surface) {
        for (const Part &part : m_parts())
            present.insert(part.key);
    }
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        // erase() returns the next entry, so the loop must not advance again.
        it = m_children.erase(it);
    }
}

QRect PaintedRowsAccessible::shownArea(const QWidget *surface)
{
    // The bounding rectangle of what clipping leaves visible, in the surface's coordinates; empty
    // when the surface is hidden.
    return surface->isVisible() ? surface->visibleRegion().boundingRect() : QRect();
}

void PaintedRowsAccessible::reveal(QWidget *surface, const QRect &rect)
{
    // Climbs to the nearest scroll area whose content holds the surface and scrolls that one
    // alone.
    for (QWidget *ancestor = surface->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *page = qobject_cast<QScrollArea *>(ancestor);
        if (!page || !page->widget() || !page->widget()->isAncestorOf(surface))
            continue;
        const QPoint centre = surface->mapTo(page->widget(), rect.center());
        // The margin is measured from the centre: a row 40 high asks for 28 above and below, which
        // shows it whole with 8 to spare. The horizontal margin is 0.
        page->ensureVisible(centre.x(), centre.y(), 0, rect.height() / 2 + 8);
        break;
    }
}

void PaintedRowsAccessible::focusMoved(QWidget *list)
{
    // Avoids building the parts when no assistive tool listens or the focus is elsewhere.
    if (!QAccessible::isActive() || !list->hasFocus())
        return;
    auto *self = dynamic_cast<PaintedRowsAccessible *>(QAccessible::queryAccessibleInterface(list));
    if (!self)
        return;
    const std::vector<Part> parts = self->m_parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].focused)
            continue;
        QAccessibleEvent event(list, QAccessible::Focus);
        // The event names the child by its position in the parts, the same order child() and
        // indexOfChild() use.
        event.setChild(int(i));
        QAccessible::updateAccessibility(&event);
        return;
    }
}

int PaintedRowsAccessible::childCount() const
{
    return m_surface ? int(m_parts().size()) : 0;
}

// Returns the same interface for a key as long as it stays cached, so a tool's reference survives
// reordering of the rows.
QAccessibleInterface *PaintedRowsAccessible::childFor(const QString &key) const
{
    if (const auto found = m_children.constFind(key); found != m_children.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *made = new PaintedPartAccessible(this, key);
    // Registering hands ownership to Qt; only the id is kept, for later lookup and deletion.
    m_children.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface *PaintedRowsAccessible::child(int index) const
{
    if (!m_surface || index < 0)
        return nullptr;
    const std::vector<Part> parts = m_parts();
    // An index past the end, perhaps from before the list shrank, gives null.
    return std::size_t(index) < parts.size() ? childFor(parts[std::size_t(index)].key) : nullptr;
}

int PaintedRowsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *part = dynamic_cast<const PaintedPartAccessible *>(child);
    if (!m_surface || !part)
        return -1;
    const std::vector<Part> parts = m_parts();
    // Matched by key, so the answer is the part's present position even if it moved since its
    // interface was made.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].key == part->key())
            return int(i);
    return -1;
}

QAccessibleInterface *PaintedRowsAccessible::childAt(int x, int y) const
{
    if (!m_surface)
        return nullptr;
    // Part rectangles are in surface coordinates, so the screen point is converted first. Where
    // rectangles overlap, the earlier part wins.
    const QPoint at = m_surface->mapFromGlobal(QPoint(x, y));
    for (const Part &part : m_parts())
        if (part.rect.contains(at))
            return childFor(part.key);
    return nullptr;
}

QAccessibleInterface *PaintedRowsAccessible::focusChild() const
{
    if (!m_surface || !hasListFocus())
        return nullptr;
    for (const Part &part : m_parts())
        if (part.focused)
            return childFor(part.key);
    return nullptr;
}

std::optional<PaintedRowsAccessible::Part> PaintedRowsAccessible::part(const QString &key) const
{
    if (!m_surface)
        return std::nullopt;
    // Returned by value, so the caller's part stays usable after the snapshot is gone.
    for (Part &part : m_parts())
        if (part.key == key)
            return std::move(part);
    return std::nullopt;
}

QRect PaintedRowsAccessible::globalRect(const QRect &rect) const
{
    // Only the corner is mapped; the size carries over unchanged.
    return m_surface ? QRect(m_surface->mapToGlobal(rect.topLeft()), rect.size()) : QRect();
}

bool PaintedRowsAccessible::isListEnabled() const
{
    return widget()->isEnabled();
}

bool PaintedRowsAccessible::hasListFocus() const
{
    return widget()->hasFocus();
}
