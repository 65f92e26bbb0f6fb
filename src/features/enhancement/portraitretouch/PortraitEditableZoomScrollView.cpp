/*
 * Shows one image in a viewport that can be zoomed, panned and pressed to compare. Mouse, wheel
 * and gesture events are turned into calls on a ZoomViewport, which holds the zoom and position
 * that painting reads. Zoom changes pass through applyZoomScale, which repaints and reports the
 * scale, while a reset by applyBaseLayout does both itself. A press waiting to become a compare
 * press is cancelled as soon as a drag or zoom begins.
 */
#include "features/enhancement/portraitretouch/PortraitEditableZoomScrollView.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double dragThreshold = 4;

} // namespace

PortraitEditableZoomScrollView::PortraitEditableZoomScrollView(
    const QImage &image, const QUuid &sessionID, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_currentImage(image)
    , m_currentSessionID(sessionID)
    , m_view(*this, {})
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_longPress.setParent(this);
    m_longPress.setObjectName(QStringLiteral("comparePressTimer"));
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(longPressMilliseconds);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_comparing = true;
        if (onComparePressChanged)
            onComparePressChanged(true);
    });
    m_zoomAnimation = new QVariantAnimation(this);
    m_zoomAnimation->setObjectName(QStringLiteral("zoomAnimation"));
    m_zoomAnimation->setDuration(zoomAnimationMilliseconds);
    m_zoomAnimation->setEasingCurve(QEasingCurve::OutCubic);
    m_zoomAnimation->setStartValue(0.0);
    m_zoomAnimation->setEndValue(1.0);
    connect(m_zoomAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double progress = value.toDouble();
        // The last tick applies the stored target itself, so no interpolation rounding remains.
        // Halfway from zoom 1 to 3 the other branch applies 2.
        if (progress >= 1) {
            applyZoomScale(m_zoomTo.first, m_zoomTo.second);
            return;
        }
        applyZoomScale(m_zoomFrom.first + (m_zoomTo.first - m_zoomFrom.first) * progress,
            m_zoomFrom.second + (m_zoomTo.second - m_zoomFrom.second) * progress);
    });
}

void PortraitEditableZoomScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QSizeF bounds = viewport()->size();
    // Only a real change of the viewport's size resets the zoom; a repeated event with the same
    // size leaves the user's view alone.
    if (bounds == m_laidOutBoundsSize)
        return;
    m_laidOutBoundsSize = bounds;
    applyBaseLayout(true);
}

// Does nothing while the viewport or image is empty. Without resetZoomState it only sets the
// limits and keeps zoom and position.
void PortraitEditableZoomScrollView::applyBaseLayout(bool resetZoomState)
{
    const QSizeF bounds = viewport()->size();
    if (bounds.width() <= 0 || bounds.height() <= 0 || m_currentImage.width() <= 0 || m_currentImage.height() <= 0)
        return;
    m_view.setZoomLimits(1, 6);
    if (!resetZoomState)
        return;
    m_zoomAnimation->stop();
    m_view.fit(m_currentImage.size(), bounds);
    m_view.setZoom(1);
    m_view.scrollTo(QPointF(0, 0));
    m_panEnabled = false;
    viewport()->update();
    if (onZoomScaleChanged)
        onZoomScaleChanged(1);
}

QPointF PortraitEditableZoomScrollView::imagePoint(QPointF viewportPosition) const
{
    return m_view.toContent(viewportPosition);
}

// Stops a running animation first so that it cannot overwrite the new zoom. The animation's own
// ticks call applyZoomScale instead, since coming through here would stop it at its first tick.
void PortraitEditableZoomScrollView::setZoomScale(double zoom, std::optional<QPointF> point)
{
    m_zoomAnimation->stop();
    applyZoomScale(zoom, point);
}

void PortraitEditableZoomScrollView::animateZoomScale(double zoom, QPointF point)
{
    const QSizeF bounds = viewport()->size();
    m_zoomAnimation->stop();
    // Read after the stop, so an animation that interrupts another starts from the zoom and centre
    // then on screen.
    m_zoomFrom = {m_view.zoom(), imagePoint(QPointF(bounds.width() / 2, bounds.height() / 2))};
    m_zoomTo = {zoom, point};
    m_zoomAnimation->start();
}

void PortraitEditableZoomScrollView::applyZoomScale(double zoom, std::optional<QPointF> point)
{
    if (m_view.fittedSize().isEmpty())
        return;
    const QSizeF bounds = viewport()->size();
    const QPointF centre(bounds.width() / 2, bounds.height() / 2);
    // Points are in coordinates of the fitted image at zoom 1. This one must be read before
    // setZoom, as the conversion depends on the current zoom. The placing below then uses the
    // clamped zoom: point (100, 50) at zoom 2 becomes (200, 100).
    const QPointF held = point.value_or(imagePoint(centre));
    m_view.setZoom(m_view.clampedZoom(zoom));
    m_view.place(held * m_view.zoom(), centre);
    didZoom();
}

void PortraitEditableZoomScrollView::didZoom()
{
    // The margin above 1 keeps a barely enlarged image, say at 1.01, from being panned.
    m_panEnabled = m_view.zoom() > 1.02;
    viewport()->update();
    if (onZoomScaleChanged)
        onZoomScaleChanged(m_view.zoom());
}

// Reports the end of comparing even if none was active, whereas endComparePress reports only when
// one was.
void PortraitEditableZoomScrollView::beginZoomOrDrag()
{
    m_longPress.stop();
    m_comparing = false;
    if (onComparePressChanged)
        onComparePressChanged(false);
}

void PortraitEditableZoomScrollView::endComparePress()
{
    m_longPress.stop();
    if (!m_comparing)
        return;
    m_comparing = false;
    if (onComparePressChanged)
        onComparePressChanged(false);
}

void PortraitEditableZoomScrollView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (m_currentImage.isNull() || m_view.fittedSize().isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(m_view.origin(), m_view.zoomedSize()), m_currentImage);
}

void PortraitEditableZoomScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPosition = event->position();
    m_dragging = false;
    m_view.beginPan();
    m_longPress.start();
}

void PortraitEditableZoomScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPosition)
        return;
    // Measured from the press, not from the previous event. A move of (3, 2) is about 3.6 and
    // still counts as a press; (3, 3) is about 4.2 and starts a drag.
    const QPointF moved = event->position() - *m_pressPosition;
    if (!m_dragging) {
        if (std::hypot(moved.x(), moved.y()) < dragThreshold)
            return;
        m_dragging = true;
        // A press that moves is no compare press; zoomed in, it pans.
        m_longPress.stop();
        // When zoomed in, a drag also ends a comparison already showing. At the base zoom that
        // comparison stays until the button is released.
        if (m_panEnabled)
            beginZoomOrDrag();
    }
    if (!m_panEnabled)
        return;
    m_view.pan(moved);
    viewport()->update();
}

void PortraitEditableZoomScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPosition.reset();
    m_dragging = false;
    endComparePress();
}

void PortraitEditableZoomScrollView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_longPress.stop();
    const QSizeF bounds = viewport()->size();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const QSizeF fitted = m_view.fittedSize();
    // Above 1.15 a double click returns to the whole image, aimed at its middle; otherwise it
    // zooms in on the clicked point.
    if (m_view.zoom() > 1.15)
        animateZoomScale(1, QPointF(fitted.width() / 2, fitted.height() / 2));
    else
        animateZoomScale(doubleTapZoom, imagePoint(event->position()));
}

void PortraitEditableZoomScrollView::wheelEvent(QWheelEvent *event)
{
    const std::optional<double> factor = ZoomViewport::wheelZoomFactor(*event);
    if (!factor) {
        if (m_panEnabled)
            QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Ends a compare press before the zoom changes. The factor multiplies the current zoom, and
    // applyZoomScale clamps the product.
    beginZoomOrDrag();
    setZoomScale(m_view.zoom() * *factor, imagePoint(event->position()));
}

bool PortraitEditableZoomScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        if (static_cast<QNativeGestureEvent *>(event)->gestureType() == Qt::BeginNativeGesture)
            beginZoomOrDrag();
        else if (const std::optional<ZoomViewport::Pinch> pinch = ZoomViewport::pinchZoom(*event))
            setZoomScale(m_view.zoom() * pinch->factor, imagePoint(pinch->position));
        // Native gestures are consumed here, including kinds that neither begin nor zoom, so the
        // base class does not see them.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_PortraitEditableZoomScrollView.cpp"
