/*
 * Lets the user zoom and pan a library image by resizing and moving a child thumbnail inside this
 * widget. Zoom and pan each have a settled value, left by the last finished gesture, and a current
 * value derived from it while a gesture runs. Native pinches and Ctrl+wheel share the pinch
 * methods, mouse drags use the drag methods, and all of them end in place().
 */
#include "features/organization/photolibraryviews/ZoomablePhotoLibraryAsset.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryviews/PhotoLibraryThumbnail.h"

namespace {

// Distance the pointer must move from the press before it counts as a drag, so a slightly shaky
// click does not pan.
constexpr double dragThreshold = 10;

} // namespace

ZoomablePhotoLibraryAsset::ZoomablePhotoLibraryAsset(PhotoLibraryIndex &index, const QString &identifier, QWidget *parent)
    : QWidget(parent)
    , m_thumbnail(new PhotoLibraryThumbnail(
          index, identifier, QSize(2048, 2048), PhotoLibraryThumbnail::ContentMode::fit, false, this))
{
    // Lets presses and moves over the image reach this widget's own handlers.
    m_thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleDescription(AppLocalization::string(QStringLiteral("photo.zoom-hint")));
}

// `scale` is relative to the start of the gesture, not to the last call: a settled zoom of 2 with
// a scale of 1.5 gives 3, then clamped to the limits.
void ZoomablePhotoLibraryAsset::pinchChanged(double scale)
{
    m_zoom = std::clamp(m_settledZoom * scale, minimumZoom, maximumZoom);
    place();
}

void ZoomablePhotoLibraryAsset::pinchEnded()
{
    m_settledZoom = m_zoom;
    // The exact comparison works because clamping returns the limit itself. Back at minimum zoom,
    // any leftover pan is cleared.
    if (m_zoom == minimumZoom)
        reset();
}

// `translation` is the whole way from the press point, so it is added to the settled pan; adding
// it to m_pan would count earlier moves again.
void ZoomablePhotoLibraryAsset::dragChanged(QPointF translation)
{
    if (m_zoom <= minimumZoom)
        return;
    m_pan = m_settledPan + translation;
    place();
}

void ZoomablePhotoLibraryAsset::dragEnded()
{
    if (m_zoom > minimumZoom)
        m_settledPan = m_pan;
}

void ZoomablePhotoLibraryAsset::reset()
{
    m_zoom = m_settledZoom = minimumZoom;
    m_pan = m_settledPan = QPointF();
    place();
}

// In a 400x300 view at zoom 2 with a pan of (10, 0), the thumbnail becomes 800x600 around (210,
// 150), so its top left lies at (-190, -150).
void ZoomablePhotoLibraryAsset::place()
{
    // Scaled about the centre, then offset.
    const QSizeF size = QSizeF(this->size()) * m_zoom;
    const QPointF centre = QRectF(rect()).center() + m_pan;
    m_thumbnail->setGeometry(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size).toRect());
}

void ZoomablePhotoLibraryAsset::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ZoomablePhotoLibraryAsset::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchScale = 1.0;
            return true;
        case Qt::ZoomNativeGesture:
            // The system reports increments, while pinchChanged() wants the total: two steps of
            // 0.1 give 1.21.
            m_pinchScale *= 1.0 + gesture->value();
            pinchChanged(m_pinchScale);
            return true;
        case Qt::EndNativeGesture:
            pinchEnded();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void ZoomablePhotoLibraryAsset::wheelEvent(QWheelEvent *event)
{
    // A plain wheel turn is left to the parent, which may scroll.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // One wheel step is one small pinch.
    pinchChanged(std::pow(1.1, event->angleDelta().y() / 120.0));
    pinchEnded();
    event->accept();
}

void ZoomablePhotoLibraryAsset::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position();
}

void ZoomablePhotoLibraryAsset::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF translation = event->position() - *m_pressAt;
    // The threshold applies only until the drag starts; afterwards the image also follows the
    // pointer back close to the press point.
    if (!m_dragging && std::hypot(translation.x(), translation.y()) < dragThreshold)
        return;
    m_dragging = true;
    dragChanged(translation);
}

void ZoomablePhotoLibraryAsset::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragging)
        dragEnded();
    m_dragging = false;
    m_pressAt.reset();
}

void ZoomablePhotoLibraryAsset::mouseDoubleClickEvent(QMouseEvent *)
{
    reset();
}
