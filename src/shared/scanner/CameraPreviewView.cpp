/*
 * Paints the camera picture, or a message in its place, and over it the grid and the page outline.
 * The setters store a value and request a repaint; paintEvent() draws from that state alone. The
 * outline exists twice: m_quad is the target last set, m_shownQuad the one painted, and the
 * animation moves the second towards the first. Picture and outline are both placed through
 * filledRect(), which keeps them aligned while their aspects agree.
 */
#include "shared/scanner/CameraPreviewView.h"

#include <algorithm>

#include <QPainter>
#include <QVariantAnimation>

#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

QPointF between(const QPointF &from, const QPointF &to, double t)
{
    return from + (to - from) * t;
}

} // namespace

CameraPreviewView::CameraPreviewView(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("scanner.preview"));
    // paintEvent() covers the whole widget with black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_animation->setDuration(120);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (!m_quad)
            return;
        const double t = value.toDouble();
        // Each step is computed from the outline held at the start, not from the last one shown,
        // so t = 1 lands exactly on m_quad.
        m_shownQuad = DocumentQuad {between(m_animatedFrom.topLeft, m_quad->topLeft, t),
            between(m_animatedFrom.topRight, m_quad->topRight, t),
            between(m_animatedFrom.bottomRight, m_quad->bottomRight, t),
            between(m_animatedFrom.bottomLeft, m_quad->bottomLeft, t)};
        update();
    });
}

void CameraPreviewView::setFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void CameraPreviewView::setQuad(const std::optional<DocumentQuad> &quad, double aspect)
{
    if (m_quad == quad && m_aspect == aspect)
        return;
    // Starting a running animation does nothing in Qt, so it is stopped first. m_shownQuad then
    // still holds the half-way outline, and the next move continues from there without a jump.
    m_animation->stop();
    if (m_shownQuad && quad && isVisible()) {
        m_animatedFrom = *m_shownQuad;
        m_quad = quad;
        m_aspect = aspect;
        m_animation->start();
        return;
    }
    // A first outline, a removed one or a hidden widget has nothing to ease, so the shown outline
    // changes at once.
    m_quad = quad;
    m_shownQuad = quad;
    m_aspect = aspect;
    update();
}

void CameraPreviewView::setGridShown(bool shown)
{
    if (m_gridShown == shown)
        return;
    m_gridShown = shown;
    update();
}

void CameraPreviewView::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    update();
}

QRectF CameraPreviewView::filledRect(double aspect, const QSizeF &area)
{
    const double w = area.width();
    const double h = area.height();
    // An area without height takes the frame's own aspect, which avoids dividing by zero.
    const double view = h > 0 ? w / h : aspect;
    // The frame is wider than the area: the height fits and the sides are cut. Aspect 0.75 in 300
    // x 600 gives a width of 450 starting at x = -75.
    if (aspect > view)
        return {(w - aspect * h) / 2, 0, aspect * h, h};
    return {0, (h - w / aspect) / 2, w, w / aspect};
}

QPainterPath CameraPreviewView::highlightPath(const DocumentQuad &quad, double aspect, const QSizeF &area)
{
    const QRectF drawn = filledRect(aspect, area);
    // Fractions refer to the whole frame, including the parts cut off, so a corner may land
    // outside the area.
    const auto place = [&drawn](const QPointF &p) {
        return QPointF(p.x() * drawn.width() + drawn.left(), p.y() * drawn.height() + drawn.top());
    };
    QPainterPath path(place(quad.topLeft));
    path.lineTo(place(quad.topRight));
    path.lineTo(place(quad.bottomRight));
    path.lineTo(place(quad.bottomLeft));
    path.closeSubpath();
    return path;
}

QPainterPath CameraPreviewView::gridPath(const QSizeF &area)
{
    const double w = area.width();
    const double h = area.height();
    QPainterPath path;
    for (const double y : {h / 3, 2 * h / 3}) {
        path.moveTo(0, y);
        path.lineTo(w, y);
    }
    for (const double x : {w / 3, 2 * w / 3}) {
        path.moveTo(x, 0);
        path.lineTo(x, h);
    }
    return path;
}

void CameraPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QSizeF area = size();
    if (!m_frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double aspect = double(m_frame.width()) / std::max(1, m_frame.height());
        painter.drawImage(filledRect(aspect, area), m_frame);
    } else if (!m_message.isEmpty()) {
        painter.setPen(QColor(255, 255, 255, 191));
        painter.setFont(ComponentFont::sized(15, QFont::Medium));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_gridShown) {
        painter.setPen(QPen(QColor(255, 255, 255, 64), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(gridPath(area));
    }
    // The eased outline is drawn here; quad() already reports the target.
    if (m_shownQuad) {
        const QPainterPath path = highlightPath(*m_shownQuad, m_aspect, area);
        QColor fill = AppTheme::teal();
        fill.setAlphaF(0.18F);
        painter.fillPath(path, fill);
        QPen stroke(AppTheme::teal(), 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        stroke.setMiterLimit(10);
        painter.strokePath(path, stroke);
    }
}

#include "moc_CameraPreviewView.cpp"
