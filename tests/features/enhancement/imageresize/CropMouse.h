#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events sent straight to a crop canvas, so no press is ever taken for half of a double-click.
namespace CropMouse {

inline void send(QWidget *widget, QEvent::Type type, const QPointF &at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void drag(QWidget *widget, const QPointF &from, const QPointF &to)
{
    send(widget, QEvent::MouseButtonPress, from);
    send(widget, QEvent::MouseMove, to);
    send(widget, QEvent::MouseButtonRelease, to);
}

} // namespace CropMouse
