/*
 * Draws a round selection mark in one of three states and repaints when the state changes. It
 * takes no clicks itself: mouse events pass through to the widget beneath, which has to change the
 * state through setState().
 */
#include "features/organization/junkcleaner/JunkSelectionMark.h"

#include <QPainter>
#include <QPainterPath>

#include "shared/AppTheme.h"

JunkSelectionMark::JunkSelectionMark(int box, int circle, const QColor &accent, QWidget *parent)
    : QWidget(parent)
    , m_circle(circle)
    , m_accent(accent)
{
    setFixedSize(box, box);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void JunkSelectionMark::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    update();
}

void JunkSelectionMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = m_circle / 2.0;
    const bool all = m_state == State::all;
    QColor border = all ? m_accent : AppTheme::mutedInk();
    // Circles of 22 or more get a slightly stronger border.
    if (!all)
        border.setAlphaF(m_circle >= 22 ? 0.4 : 0.3);
    painter.setBrush(all ? m_accent : QColor(255, 255, 255, 1));
    painter.setPen(QPen(border, 1.5));
    // Half the pen's width is taken off, so the stroke ends on the circle: for 22, 10.25 plus 0.75
    // gives 11.
    painter.drawEllipse(centre, radius - 0.75, radius - 0.75);
    if (all) {
        // The check's points are laid out for a circle of 22 and scaled to others; the dot below
        // keeps its radius of 5.
        const qreal unit = m_circle / 22.0;
        QPainterPath check;
        check.moveTo(centre + QPointF(-4.5 * unit, 0.2 * unit));
        check.lineTo(centre + QPointF(-1.3 * unit, 3.4 * unit));
        check.lineTo(centre + QPointF(4.8 * unit, -3.6 * unit));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 2.0 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    } else if (m_state == State::some) {
        QColor dot = m_accent;
        dot.setAlphaF(0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(centre, 5, 5);
    }
}

#include "moc_JunkSelectionMark.cpp"
