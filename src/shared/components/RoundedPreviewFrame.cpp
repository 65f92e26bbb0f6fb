/*
 * Stacks three layers: a white background, the content, and an overlay that draws the corners and
 * the outline. The content stays rectangular; it looks rounded because the overlay paints its
 * corners in the surface colour, so the frame has to lie on a surface of that colour. Each resize
 * gives both children the full area again.
 */
#include "shared/components/RoundedPreviewFrame.h"

#include <QPainter>
#include <QPainterPath>

#include "shared/components/ToolSurfaceStyle.h"

namespace {

// Covers the content's corners with the surface colour and outlines the frame.
class CornerOverlay final : public QWidget
{
public:
    CornerOverlay(qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {
        // The overlay covers the whole content, so without this it would take the clicks meant for
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        QPainterPath rounded;
        rounded.addRoundedRect(area, m_radius, m_radius);
        QPainterPath corners;
        corners.addRect(area);
        // The rectangle minus the rounded rectangle leaves just the four corner pieces.
        painter.fillPath(corners.subtracted(rounded), ToolSurfaceStyle::fill());
        painter.setPen(QPen(QColor(0, 0, 0, 20), 0.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 0.5 pen width, so that the outline is not cut off at the widget's
        // edge.
        painter.drawRoundedRect(area.adjusted(0.25, 0.25, -0.25, -0.25), m_radius, m_radius);
    }

private:
    qreal m_radius;
};

} // namespace

RoundedPreviewFrame::RoundedPreviewFrame(QWidget *content, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_overlay(new CornerOverlay(cornerRadius, this))
    , m_radius(cornerRadius)
{
    m_content->setParent(this);
    // The overlay was created in the initialiser list, and the content, parented after it, would
    // otherwise lie on top.
    m_overlay->raise();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RoundedPreviewFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

void RoundedPreviewFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

#include "moc_RoundedPreviewFrame.cpp"
