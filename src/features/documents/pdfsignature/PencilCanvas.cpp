#include "features/documents/pdfsignature/PencilCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTabletEvent>
#include <QTouchEvent>

#include <cmath>

namespace {

QPainterPath outline(const QPainterPath &path)
{
    QPainterPathStroker stroker;
    stroker.setWidth(PencilCanvas::penWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

} // namespace

PencilCanvas::PencilCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pencil-canvas"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumSize(320, 220);
}

void PencilCanvas::clear()
{
    m_strokes.clear();
    m_current.reset();
    update();
}

void PencilCanvas::addStroke(const QPainterPath &path)
{
    m_strokes += Stroke {path, m_inkColor};
    update();
}

QRectF PencilCanvas::drawingBounds() const
{
    QRectF bounds;
    for (const Stroke &stroke : m_strokes)
        bounds |= outline(stroke.path).boundingRect();
    return bounds;
}

QImage PencilCanvas::image(qreal ratio) const
{
    const QRectF bounds = drawingBounds();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return {};
    const QSize pixels(int(std::ceil(bounds.width() * ratio - 1e-6)), int(std::ceil(bounds.height() * ratio - 1e-6)));
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-bounds.topLeft());
    for (const Stroke &stroke : m_strokes)
        draw(painter, stroke);
    return image;
}

void PencilCanvas::draw(QPainter &painter, const Stroke &stroke)
{
    painter.setPen(QPen(stroke.color, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stroke.path);
}

void PencilCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Stroke &stroke : std::as_const(m_strokes))
        draw(painter, stroke);
    if (m_current)
        draw(painter, *m_current);
}

void PencilCanvas::begin(const QPointF &point)
{
    QPainterPath path(point);
    m_current = Stroke {path, m_inkColor};
    update();
}

void PencilCanvas::extend(const QPointF &point)
{
    if (!m_current)
        return;
    m_current->path.lineTo(point);
    update();
}

void PencilCanvas::finish(const QPointF &point)
{
    if (!m_current)
        return;
    m_current->path.lineTo(point);
    // A tap without movement still leaves a dot: a tiny segment the round caps close up.
    if (m_current->path.elementCount() <= 2 && m_current->path.boundingRect().isEmpty())
        m_current->path.lineTo(point + QPointF(0.01, 0));
    m_strokes += *m_current;
    m_current.reset();
    update();
}

void PencilCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        begin(event->position());
}

void PencilCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        extend(event->position());
}

void PencilCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        finish(event->position());
}

void PencilCanvas::tabletEvent(QTabletEvent *event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        begin(event->position());
        break;
    case QEvent::TabletMove:
        extend(event->position());
        break;
    case QEvent::TabletRelease:
        finish(event->position());
        break;
    default:
        break;
    }
    event->accept();
}

bool PencilCanvas::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().isEmpty())
            return true;
        const QPointF point = touch->points().first().position();
        if (event->type() == QEvent::TouchBegin)
            begin(point);
        else if (event->type() == QEvent::TouchUpdate)
            extend(point);
        else
            finish(point);
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

#include "moc_PencilCanvas.cpp"
