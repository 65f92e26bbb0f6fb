/*
 * Paints a ring of fading spokes and turns it with a timer. While the widget is shown,
 * timerEvent() moves m_phase on by one spoke and asks for a repaint, and paintEvent() hands that
 * phase to the static paint(). That function keeps no state, so other widgets can draw the same
 * spinner if they count their own phase.
 */
#include "shared/components/ActivitySpinner.h"

#include <algorithm>

#include <QPainter>
#include <QTimerEvent>

ActivitySpinner::ActivitySpinner(const QColor &color, int diameter, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ActivitySpinner::paint(QPainter &painter, const QRectF &rect, const QColor &color, int phase)
{
    // save() and restore() bracket the translate and the turns below, so the caller's painter
    // comes back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    const qreal width = std::max(1.5, radius * 0.2);
    painter.translate(rect.center());
    for (int i = 0; i < spokes; ++i) {
        // The spoke at `phase` is brightest; the ones behind it fade out.
        const int age = (phase - i + spokes) % spokes;
        // With twelve spokes and phase 0, spoke 11 has age 1 and about 92% of the colour's own
        // alpha; ages 10 and 11 would fall below 20% and are held there.
        QColor spoke = color;
        spoke.setAlphaF(float(color.alphaF() * std::max(0.2, 1.0 - age / qreal(spokes))));
        painter.setPen(QPen(spoke, width, Qt::SolidLine, Qt::RoundCap));
        // The line stops half a pen width short because the round cap adds that much: at radius 10
        // the pen is 2 wide, the line ends at 9 and the cap reaches 10.
        painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius + width / 2));
        painter.rotate(360.0 / spokes);
    }
    painter.restore();
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_color, m_phase);
}

void ActivitySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // One step per 80 ms makes a full turn in 960 ms. Hiding stops the timer but keeps m_phase, so
    // the spinner goes on from the same spoke when shown again.
    m_timer.start(frameInterval, this);
}

void ActivitySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void ActivitySpinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_phase = (m_phase + 1) % spokes;
    update();
}

#include "moc_ActivitySpinner.cpp"
