#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

// What assistive technology sees of a list that paints its rows: one child per pressable part of
// the rows in view (a thumbnail that previews, a row's select area, a card's buttons), named like
// the button it looks like and pressed through the press and toggle actions.
class PaintedRowsAccessible final : public QAccessibleWidget
{
public:
    struct Part
    {
        QString key; // stays with what the part shows while the list changes
        QRect rect;  // in the surface's coordinates
        QString name;
        QString description;
        bool checkable = false;
        bool checked = false;
        bool focused = false; // the list's keyboard focus is on it
        std::function<void()> press;
    };
    using Parts = std::function<std::vector<Part>()>;

    // Registers the interface of `list`, whose parts lie in `surface` (the list or its viewport).
    // Call once, as the list is made.
    static void install(QWidget *list, QWidget *surface, Parts parts);
    // Call in the list's destructor: the interface then has no parts, as it may still be asked
    // while the base widget goes away.
    static void release(QWidget *list);
    // The part of the surface that shows, in its coordinates.
    static QRect shownArea(const QWidget *surface);
    // Scrolls the page holding `surface` so that its `rect` shows.
    static void reveal(QWidget *surface, const QRect &rect);
    // Tells assistive technology which part has the list's keyboard focus now.
    static void focusMoved(QWidget *list);
    // Call when the list's rows change: the interfaces of parts gone from it leave Qt's cache,
    // so none is kept for a row that is no more.
    static void partsChanged(QWidget *list);

    ~PaintedRowsAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    std::optional<Part> part(const QString &key) const;
    QRect globalRect(const QRect &rect) const;
    bool isListEnabled() const;
    bool hasListFocus() const;

private:
    PaintedRowsAccessible(QWidget *list, QWidget *surface, Parts parts);
    QAccessibleInterface *childFor(const QString &key) const;
    void dropGoneParts();

    QPointer<QWidget> m_surface;
    Parts m_parts;
    mutable QHash<QString, QAccessible::Id> m_children;
};
