/*
 * Paints a fixed-size gauge from a symbol, a colour and an optional ratio. A new ratio only
 * schedules a repaint; it is clamped when drawn, so ratio() returns the value as it was given.
 */
#include "shared/components/MiniGaugeRing.h"

#include <QPainter>

#include <algorithm>

#include "platform/ui/SystemSymbols.h"

MiniGaugeRing::MiniGaugeRing(
    const QString &symbol, const QColor &color, QWidget *parent, int diameter, qreal lineWidth, int glyphSize)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_diameter(diameter)
    , m_lineWidth(lineWidth)
    , m_glyphSize(glyphSize)
{
    setFixedSize(diameter, diameter);
}

double MiniGaugeRing::arcFraction(double ratio)
{
    // A ratio of 0 becomes 0.02, an arc of 7.2 degrees that stays visible, and 1.4 becomes one
    // full turn.
    return std::clamp(ratio, 0.02, 1.0);
}

void MiniGaugeRing::setRatio(std::optional<double> ratio)
{
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    update();
}

void MiniGaugeRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = m_lineWidth;
    // A pen straddles its path, so the circle is inset by half the line width or its outer edge
    // would be cut off: 32 wide with a 3.5 line gives 28.5.
    const QRectF circle = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QColor track = m_color;
    track.setAlphaF(0.15f);
    QPen trackPen(track, line);
    trackPen.setCapStyle(Qt::FlatCap);
    painter.setPen(trackPen);
    painter.drawEllipse(circle);
    if (m_ratio) {
        QPen arcPen(m_color, line);
        arcPen.setCapStyle(Qt::RoundCap);
        painter.setPen(arcPen);
        // Qt counts sixteenths of a degree, anticlockwise from three o'clock.
        const int span = -int(arcFraction(*m_ratio) * 360 * 16);
        // Starts at the top, and a negative span runs clockwise: a ratio of 0.25 gives -1440, a
        // quarter turn.
        painter.drawArc(circle, 90 * 16, span);
    }
    const int glyph = m_glyphSize;
    const QPixmap symbol = SystemSymbols::tinted(m_symbol, glyph, m_color, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - glyph) / 2.0, (height() - glyph) / 2.0), symbol);
}

#include "moc_MiniGaugeRing.cpp"
