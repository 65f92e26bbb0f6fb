/*
 * Paints a rounded box in layers, shadow first, then fill, then outline, with child widgets on
 * top. The setters store their values and schedule a repaint. setShadow also works out the room
 * that paintEvent takes off the widget's rect, so shadowMargins() must be read after it.
 */
#include "features/home/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "shared/components/SoftShadow.h"

RoundedPanel::RoundedPanel(QWidget *parent)
    : QWidget(parent)
    , m_fill(Qt::white)
{ }

void RoundedPanel::setFill(const QBrush &fill)
{
    m_fill = fill;
    update();
}

void RoundedPanel::setOutline(const QColor &color, qreal width, bool dashed)
{
    m_outline = color;
    m_outlineWidth = width;
    m_dashed = dashed;
    update();
}

void RoundedPanel::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void RoundedPanel::setShadow(const QColor &color, qreal blur, const QPointF &offset)
{
    m_shadow = color;
    m_shadowBlur = blur;
    m_shadowOffset = offset;
    // Half the blur plus the downward offset, rounded up: blur 20 with a y offset of 4 keeps 14
    // pixels. A larger upward offset would make this negative, so the margin stops at 0.
    const int below = int(std::ceil(blur / 2 + offset.y()));
    m_shadowMargins = QMargins(0, 0, 0, std::max(0, below));
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).marginsRemoved(m_shadowMargins);
    if (m_shadow.isValid() && m_shadow.alpha() > 0)
        SoftShadow::paint(painter, shape, m_radius, m_shadow, m_shadowBlur / 2, m_shadowOffset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(shape, m_radius, m_radius);
    if (m_outline.isValid() && m_outline.alpha() > 0 && m_outlineWidth > 0) {
        // The line lies inside the shape.
        const qreal inset = m_outlineWidth / 2;
        QPen pen(m_outline, m_outlineWidth);
        if (m_dashed) {
            pen.setCapStyle(Qt::FlatCap);
            // Qt counts dash lengths in pen widths, so the division keeps dashes of 6 and gaps of
            // 4: width 2 gives 3 and 2. Flat caps keep the dashes from growing into the gaps.
            pen.setDashPattern({6 / m_outlineWidth, 4 / m_outlineWidth});
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The radius shrinks with the rect so that the outline's corners follow the fill's.
        painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), m_radius - inset, m_radius - inset);
    }
}

#include "moc_RoundedPanel.cpp"
