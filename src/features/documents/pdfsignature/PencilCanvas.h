#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <optional>

// The drawing surface of the signature pad: strokes of a round pen 4 points wide, drawn with the
// mouse, a tablet or a finger; each stroke keeps the ink it was drawn with.
class PencilCanvas final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double penWidth = 4;

    explicit PencilCanvas(QWidget *parent = nullptr);

    // The ink of the strokes drawn from now on.
    void setInkColor(const QColor &color) { m_inkColor = color; }
    const QColor &inkColor() const { return m_inkColor; }

    void clear();
    int strokeCount() const { return int(m_strokes.size()); }
    // Adds a finished stroke along `path` in the current ink.
    void addStroke(const QPainterPath &path);
    // The outline of every stroke, pen width included: a lone tap has bounds too.
    QRectF drawingBounds() const;
    // Exactly the bounds, drawn at `ratio` pixels per point on transparent ARGB32; a null image
    // when there is nothing.
    QImage image(qreal ratio) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Stroke
    {
        QPainterPath path;
        QColor color;
    };

    void begin(const QPointF &point);
    void extend(const QPointF &point);
    void finish(const QPointF &point);
    static void draw(QPainter &painter, const Stroke &stroke);

    QList<Stroke> m_strokes;
    std::optional<Stroke> m_current;
    QColor m_inkColor = Qt::black;
};
