#pragma once

#include <QBrush>
#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QWidget>

// A rounded rectangle behind its children: a fill, an outline (solid or
// dashed) and an optional soft shadow, which keeps room below the shape.
class RoundedPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit RoundedPanel(QWidget *parent = nullptr);

    void setFill(const QBrush &fill);
    void setOutline(const QColor &color, qreal width, bool dashed = false);
    void setCornerRadius(qreal radius);
    void setShadow(const QColor &color, qreal blur, const QPointF &offset);
    // Room kept around the shape for the shadow; add it to the layout's margins.
    QMargins shadowMargins() const { return m_shadowMargins; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QBrush m_fill;
    QColor m_outline;
    qreal m_outlineWidth = 1;
    bool m_dashed = false;
    qreal m_radius = 12;
    QColor m_shadow;
    qreal m_shadowBlur = 0;
    QPointF m_shadowOffset;
    QMargins m_shadowMargins;
};
