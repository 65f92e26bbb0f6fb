/*
 * Filters the events of one widget and reports them through optional handlers as pinches, drags,
 * double clicks and presses. Native zoom, the pinch gesture and Ctrl+wheel all end in the same two
 * pinch callbacks. For the mouse, a left press stores its position, moves are measured from it,
 * and release, hiding or losing the mouse grab clears it, so a move without a stored press is
 * passed over. Input consumed here returns true and does not reach the widget's own handlers.
 */
#include "shared/components/PictureGestureInput.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <utility>

PictureGestureInput::PictureGestureInput(QWidget *target, Handlers handlers, double pressMovementLimit)
    : QObject(target)
    , m_handlers(std::move(handlers))
    , m_pressMovementLimit(pressMovementLimit)
{
    // Without this grab Qt sends the widget no QEvent::Gesture for a pinch.
    target->grabGesture(Qt::PinchGesture);
    target->installEventFilter(this);
}

void PictureGestureInput::pinch(double scale)
{
    if (m_handlers.pinchChanged)
        m_handlers.pinchChanged(scale);
}

void PictureGestureInput::pinchEnd()
{
    if (m_handlers.pinchEnded)
        m_handlers.pinchEnded();
}

void PictureGestureInput::setPressed(bool pressed)
{
    // A move past the limit calls this with false each time, and so does the release after it; the
    // handler hears of the change once.
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    if (m_handlers.pressChanged)
        m_handlers.pressChanged(pressed);
}

bool PictureGestureInput::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture) {
            m_nativeScale = 1.0;
        } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Each event brings a step, so the steps multiply up to the scale since the start: 0.1
            // and 0.1 give 1.1, then 1.21.
            m_nativeScale *= 1.0 + gesture->value();
            pinch(m_nativeScale);
        } else if (gesture->gestureType() == Qt::EndNativeGesture) {
            pinchEnd();
        } else {
            return false;
        }
        return true;
    }
    case QEvent::Gesture: {
        auto *gestures = static_cast<QGestureEvent *>(event);
        auto *gesture = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture));
        if (!gesture)
            return false;
        if (gesture->changeFlags() & QPinchGesture::ScaleFactorChanged)
            pinch(gesture->totalScaleFactor());
        if (gesture->state() == Qt::GestureFinished || gesture->state() == Qt::GestureCanceled)
            pinchEnd();
        gestures->accept(gesture);
        return true;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // One wheel notch is 120: up gives 1.1, down about 0.91. The pinch ends at once, so the
        // next notch counts from 1 again.
        pinch(std::pow(1.1, wheel->angleDelta().y() / 120.0));
        pinchEnd();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressAt = mouse->position();
        m_dragging = false;
        setPressed(true);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressAt)
            return false;
        const QPointF translation = static_cast<QMouseEvent *>(event)->position() - *m_pressAt;
        const double distance = std::hypot(translation.x(), translation.y());
        // Ends the press only; m_pressAt stays set, so the drag goes on.
        if (distance > m_pressMovementLimit)
            setPressed(false);
        // A press at (100, 100) moved to (106, 108) is exactly 10 away and starts a drag of (6,
        // 8). Once started, the drag keeps reporting even back inside the threshold.
        if (!m_dragging && distance < dragThreshold)
            return true;
        m_dragging = true;
        if (m_handlers.dragChanged)
            m_handlers.dragChanged(translation);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (m_dragging && m_handlers.dragEnded)
            m_handlers.dragEnded();
        m_dragging = false;
        m_pressAt.reset();
        setPressed(false);
        return true;
    }
    // Qt sends this in place of the second press, so no start point is stored and moving on from
    // it starts no drag.
    case QEvent::MouseButtonDblClick:
        if (m_handlers.doubleClicked)
            m_handlers.doubleClicked();
        return true;
    case QEvent::Hide:
    case QEvent::UngrabMouse:
        // The press is cancelled.
        if (m_dragging && m_handlers.dragEnded)
            m_handlers.dragEnded();
        m_dragging = false;
        m_pressAt.reset();
        setPressed(false);
        // Not consumed, so the widget still gets its own hide or ungrab event.
        return false;
    default:
        return false;
    }
}
