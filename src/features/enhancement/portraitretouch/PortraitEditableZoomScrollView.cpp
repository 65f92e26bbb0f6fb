#include "features/enhancement/portraitretouch/PortraitEditableZoomScrollView.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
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
    if (bounds == m_laidOutBoundsSize)
        return;
    m_laidOutBoundsSize = bounds;
    applyBaseLayout(true);
}

void PortraitEditableZoomScrollView::applyBaseLayout(bool resetZoomState)
{
    const QSizeF bounds = viewport()->size();
    if (bounds.width() <= 0 || bounds.height() <= 0 || m_currentImage.width() <= 0 || m_currentImage.height() <= 0)
        return;
    m_minimumZoom = 1;
    m_maximumZoom = 6;
    if (!resetZoomState)
        return;
    m_zoomAnimation->stop();
    const double fit = std::min(bounds.height() / m_currentImage.height(), bounds.width() / m_currentImage.width());
    m_fittedSize = QSizeF(m_currentImage.size()) * fit;
    m_zoom = 1;
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    m_panEnabled = m_zoom > 1.02;
    centerContent();
    if (onZoomScaleChanged)
        onZoomScaleChanged(1);
}

void PortraitEditableZoomScrollView::centerContent()
{
    const QSizeF bounds = viewport()->size();
    const QSizeF content = m_fittedSize * m_zoom;
    const double horizontal = std::max((bounds.width() - content.width()) / 2, 0.0);
    const double vertical = std::max((bounds.height() - content.height()) / 2, 0.0);
    m_insets = QMarginsF(horizontal, vertical, horizontal, vertical);
    viewport()->update();
}

QPointF PortraitEditableZoomScrollView::contentOrigin() const
{
    return QPointF(m_insets.left() - horizontalScrollBar()->value(), m_insets.top() - verticalScrollBar()->value());
}

QPointF PortraitEditableZoomScrollView::imagePoint(QPointF viewportPosition) const
{
    return (viewportPosition - contentOrigin()) / m_zoom;
}

void PortraitEditableZoomScrollView::setZoomScale(double zoom, std::optional<QPointF> point)
{
    m_zoomAnimation->stop();
    applyZoomScale(zoom, point);
}

void PortraitEditableZoomScrollView::animateZoomScale(double zoom, QPointF point)
{
    const QSizeF bounds = viewport()->size();
    m_zoomAnimation->stop();
    m_zoomFrom = {m_zoom, imagePoint(QPointF(bounds.width() / 2, bounds.height() / 2))};
    m_zoomTo = {zoom, point};
    m_zoomAnimation->start();
}

void PortraitEditableZoomScrollView::applyZoomScale(double zoom, std::optional<QPointF> point)
{
    if (m_fittedSize.isEmpty())
        return;
    const QSizeF bounds = viewport()->size();
    const QPointF held = point.value_or(imagePoint(QPointF(bounds.width() / 2, bounds.height() / 2)));
    m_zoom = std::clamp(zoom, m_minimumZoom, m_maximumZoom);
    const QSizeF content = m_fittedSize * m_zoom;
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.width() - bounds.width()))));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.height() - bounds.height()))));
    horizontalScrollBar()->setValue(int(std::lround(held.x() * m_zoom - bounds.width() / 2)));
    verticalScrollBar()->setValue(int(std::lround(held.y() * m_zoom - bounds.height() / 2)));
    didZoom();
}

void PortraitEditableZoomScrollView::didZoom()
{
    m_panEnabled = m_zoom > 1.02;
    centerContent();
    if (onZoomScaleChanged)
        onZoomScaleChanged(m_zoom);
}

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
    if (m_currentImage.isNull() || m_fittedSize.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(contentOrigin(), m_fittedSize * m_zoom), m_currentImage);
}

void PortraitEditableZoomScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPosition = event->position();
    m_dragging = false;
    m_dragScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_longPress.start();
}

void PortraitEditableZoomScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPosition)
        return;
    const QPointF moved = event->position() - *m_pressPosition;
    if (!m_dragging) {
        if (std::hypot(moved.x(), moved.y()) < dragThreshold)
            return;
        m_dragging = true;
        // A press that moves is no compare press; zoomed in, it pans.
        m_longPress.stop();
        if (m_panEnabled)
            beginZoomOrDrag();
    }
    if (!m_panEnabled)
        return;
    horizontalScrollBar()->setValue(m_dragScroll.x() - int(std::lround(moved.x())));
    verticalScrollBar()->setValue(m_dragScroll.y() - int(std::lround(moved.y())));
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
    if (m_zoom > 1.15)
        animateZoomScale(1, QPointF(m_fittedSize.width() / 2, m_fittedSize.height() / 2));
    else
        animateZoomScale(doubleTapZoom, imagePoint(event->position()));
}

void PortraitEditableZoomScrollView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        if (m_panEnabled)
            QAbstractScrollArea::wheelEvent(event);
        return;
    }
    beginZoomOrDrag();
    const double steps = event->angleDelta().y() / 120.0;
    setZoomScale(m_zoom * std::pow(1.25, steps), imagePoint(event->position()));
}

bool PortraitEditableZoomScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture)
            beginZoomOrDrag();
        else if (gesture->gestureType() == Qt::ZoomNativeGesture)
            setZoomScale(m_zoom * (1 + gesture->value()), imagePoint(gesture->position()));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_PortraitEditableZoomScrollView.cpp"
