/*
 * Paints a square tile of fixed size, the gradient first and the white symbol centred on top.
 */
#include "features/home/ToolIconTile.h"

#include <QPainter>

#include "platform/ui/SystemSymbols.h"

ToolIconTile::ToolIconTile(const QString &systemImage, const QLinearGradient &gradient, int size, QWidget *parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_gradient(gradient)
    , m_size(size)
{
    setFixedSize(size, size);
    // Mouse events pass through to the widget beneath, so a button that holds the tile still gets
    // its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToolIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_gradient);
    const qreal radius = m_size * 0.26;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    // A tile of 40 gets a glyph of 22 (22.4 cut down), drawn 9 in from the left and the top.
    const int glyph = int(m_size * 0.56);
    const QPixmap pixmap = SystemSymbols::tinted(m_systemImage, glyph, Qt::white, devicePixelRatioF());
    painter.drawPixmap(QPointF((m_size - glyph) / 2.0, (m_size - glyph) / 2.0), pixmap);
}

#include "moc_ToolIconTile.cpp"
