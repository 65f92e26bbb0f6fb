/*
 * Walks a widget tree depth first, layouts before hand-placed children, to collect its Tab stops,
 * then links them in pairs with QWidget::setTabOrder. One list and one set are passed down the
 * whole walk, so a widget reached both through a layout and as a child object counts once, at its
 * layout position.
 */
#include "shared/components/TabOrder.h"

#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

namespace {

bool isTabStop(const QWidget *widget)
{
    // A widget with a focus proxy passes its focus on, so it is no stop of its own.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

void collectWidget(QWidget *widget, QList<QWidget *> &stops, QSet<QWidget *> &seen);

void collectLayout(QLayout *layout, QList<QWidget *> &stops, QSet<QWidget *> &seen)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *child = item->widget(); child && !child->isWindow())
            collectWidget(child, stops, seen);
        else if (QLayout *inner = item->layout())
            collectLayout(inner, stops, seen);
    }
}

void collectWidget(QWidget *widget, QList<QWidget *> &stops, QSet<QWidget *> &seen)
{
    if (seen.contains(widget))
        return;
    seen.insert(widget);
    if (isTabStop(widget))
        stops.append(widget);
    if (auto *scroll = qobject_cast<QScrollArea *>(widget); scroll && scroll->widget())
        collectWidget(scroll->widget(), stops, seen);
    if (QLayout *layout = widget->layout())
        collectLayout(layout, stops, seen);
    // Children placed by hand, outside any layout, after the laid-out ones.
    for (QObject *object : widget->children()) {
        if (auto *child = qobject_cast<QWidget *>(object); child && !child->isWindow())
            collectWidget(child, stops, seen);
    }
}

} // namespace

namespace TabOrder {

QList<QWidget *> inLayoutOrder(QWidget *widget)
{
    QList<QWidget *> stops;
    QSet<QWidget *> seen;
    if (widget)
        collectWidget(widget, stops, seen);
    return stops;
}

void follow(const QList<QWidget *> &widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        for (QWidget *stop : inLayoutOrder(widget)) {
            // The first stop has no predecessor: stops a, b, c give the calls (a, b) and (b, c),
            // and a list with fewer than two stops changes nothing.
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

void followLayout(QWidget *container)
{
    follow({container});
}

} // namespace TabOrder
