#pragma once

#include <QColor>
#include <QWidget>

// The round checkbox of a junk group or item: empty, partly selected (a dot) or selected
// (filled with a check).
class JunkSelectionMark final : public QWidget
{
    Q_OBJECT

public:
    enum class State { none, some, all };

    // `box` is the square it sits in, `circle` the diameter of its circle.
    JunkSelectionMark(int box, int circle, const QColor &accent, QWidget *parent = nullptr);

    void setState(State state);
    State state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_circle;
    QColor m_accent;
    State m_state = State::none;
};
