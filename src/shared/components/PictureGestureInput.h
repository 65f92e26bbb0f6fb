#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

class QWidget;

// Turns the input on a picture widget into zoom and pan gestures: a pinch (the pinch gesture,
// the native zoom gesture, or Ctrl+wheel as one small pinch per step) with its scale relative to
// its start, a drag of the left button past 10 px with its translation, a double click, and the
// press of the left button, which ends on release, on moving too far or on cancel.
class PictureGestureInput final : public QObject
{
public:
    struct Handlers
    {
        std::function<void(double scale)> pinchChanged;
        std::function<void()> pinchEnded;
        std::function<void(QPointF translation)> dragChanged;
        std::function<void()> dragEnded;
        std::function<void()> doubleClicked;
        std::function<void(bool pressed)> pressChanged;
    };

    static constexpr double dragThreshold = 10;

    // Filters the events of `target`; `pressMovementLimit` ends a press that moves farther.
    PictureGestureInput(QWidget *target, Handlers handlers, double pressMovementLimit = 30);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pinch(double scale);
    void pinchEnd();
    void setPressed(bool pressed);

    Handlers m_handlers;
    double m_pressMovementLimit;
    double m_nativeScale = 1.0;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    bool m_pressed = false;
};
