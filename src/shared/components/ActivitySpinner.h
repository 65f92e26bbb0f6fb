#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

// An indeterminate spinner: twelve spokes turning while the widget is shown.
class ActivitySpinner final : public QWidget
{
    Q_OBJECT

public:
    explicit ActivitySpinner(const QColor &color, int diameter = 20, QWidget *parent = nullptr);

    // Draws the spinner at `phase` (0...11, the brightest spoke) into `rect`.
    static void paint(QPainter &painter, const QRectF &rect, const QColor &color, int phase);
    static constexpr int frameInterval = 80;
    static constexpr int spokes = 12;

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QColor m_color;
    int m_diameter;
    int m_phase = 0;
    QBasicTimer m_timer;
};
