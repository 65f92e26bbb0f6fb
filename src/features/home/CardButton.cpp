/*
 * Paints a button's shadow, fill, pressed tint, outline and focus ring, using the hover look while
 * hovered if one is set. Both look setters refresh the shadow room, which paintEvent() takes off
 * the widget's bottom edge. The focus handlers record how focus arrived, so the ring appears only
 * after tabbing.
 */
#include "features/home/CardButton.h"

#include <QFocusEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "shared/AppTheme.h"
#include "shared/components/SoftShadow.h"

CardButton::CardButton(qreal cornerRadius, QWidget *parent)
    : ContentButton(parent)
    , m_radius(cornerRadius)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CardButton::setLook(const Look &look)
{
    m_look = look;
    updateShadowRoom();
    update();
}

void CardButton::setHoverLook(const Look &look)
{
    m_hoverLook = look;
    updateShadowRoom();
    update();
}

void CardButton::updateShadowRoom()
{
    auto room = [](const Look &look) {
        // A blur of 6 with an offset of 2 downwards needs ceil(6 / 2 + 2) = 5; a fully transparent
        // shadow needs none.
        return look.shadow.alpha() > 0 ? int(std::ceil(look.shadowBlur / 2 + look.shadowOffset.y())) : 0;
    };
    // The larger room serves both looks, so the shape does not change height when the pointer
    // enters.
    m_shadowRoom = std::max(room(m_look), m_hoverLook ? room(*m_hoverLook) : 0);
}

bool CardButton::event(QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        m_keyboardFocus = false;
    return ContentButton::event(event);
}

void CardButton::focusInEvent(QFocusEvent *event)
{
    // Focus gained by a click, or by the window becoming active again, leaves the ring off.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

void CardButton::hoverChanged(bool hovered)
{
    Q_EMIT hoveredChanged(hovered);
}

void CardButton::paintEvent(QPaintEvent *)
{
    const Look &look = isHovered() && m_hoverLook ? *m_hoverLook : m_look;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0, 0, 0, -m_shadowRoom);
    // A shape 30 high with a negative radius gets corners of 15, which makes its ends half
    // circles.
    const qreal radius = m_radius < 0 ? shape.height() / 2 : m_radius;
    if (look.shadow.alpha() > 0)
        SoftShadow::paint(painter, shape, radius, look.shadow, look.shadowBlur / 2, look.shadowOffset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(shape, radius, radius);
    if (isDown()) {
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRoundedRect(shape, radius, radius);
    }
    if (look.outline.alpha() > 0 && look.outlineWidth > 0) {
        // A pen is centred on its path, so moving the path in by half the width keeps the whole
        // stroke inside the shape.
        const qreal inset = look.outlineWidth / 2;
        painter.setPen(QPen(look.outline, look.outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    if (hasFocus() && m_keyboardFocus) {
        QColor ring = AppTheme::teal();
        ring.setAlphaF(0.7f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The radius is held at zero or more, since a square card would otherwise get -1.
        painter.drawRoundedRect(
            shape.adjusted(1, 1, -1, -1), std::max<qreal>(radius - 1, 0), std::max<qreal>(radius - 1, 0));
    }
}

#include "moc_CardButton.cpp"
