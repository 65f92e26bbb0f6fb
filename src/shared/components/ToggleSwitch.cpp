/*
 * Paints a checkable button as a track with a knob; clicks and toggling come from QAbstractButton,
 * and paintEvent works the picture out afresh from the checked and enabled state.
 */
#include "shared/components/ToggleSwitch.h"

#include <QPainter>

#include "shared/components/AccessibleClick.h"

ToggleSwitch::ToggleSwitch(const QColor &tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(tint)
{
    // The owner's `clicked` handler decides what the switch shows, for a screen reader too.
    AccessibleClick::route(this);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? m_tint : QColor(0xe5, 0xe5, 0xea));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    // At 44 by 26 the track is 42 by 24 and the knob 20 across; its left edge is at 21 when on and
    // at 3 when off, 2 in from the track's end either way.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 25), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

#include "moc_ToggleSwitch.cpp"
