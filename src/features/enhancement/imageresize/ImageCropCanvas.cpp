#include "features/enhancement/imageresize/ImageCropCanvas.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "features/enhancement/imageresize/ImageCropHelpers.h"
#include "shared/AppTheme.h"

namespace {
const QColor kCropAccent = AppTheme::accent(ToolCategory::enhancement);
constexpr double kHandleReach = 22.0;
}

ImageCropCanvas::ImageCropCanvas(CropGeometry &geometry, QWidget *parent)
    : QWidget(parent)
    , m_geometry(geometry)
{
    setObjectName(QStringLiteral("image-resize-canvas"));
    setMouseTracking(false);
    setMinimumHeight(280);
}

void ImageCropCanvas::setPicture(const QImage &picture)
{
    m_picture = picture;
    const bool portrait = !picture.isNull() && picture.height() > picture.width();
    setFixedHeight(picture.isNull() ? 300 : (portrait ? 420 : 280));
    update();
}

QSize ImageCropCanvas::sizeHint() const
{
    return {500, height()};
}

QSizeF ImageCropCanvas::pictureSize() const
{
    return m_picture.isNull() ? QSizeF(1, 1) : QSizeF(m_picture.size());
}

QRectF ImageCropCanvas::pictureRect() const
{
    const QSizeF rendered = m_geometry.renderedSize(pictureSize(), size());
    const QPointF centre(width() / 2.0 + m_geometry.panOffset.x(), height() / 2.0 + m_geometry.panOffset.y());
    return {centre - QPointF(rendered.width() / 2, rendered.height() / 2), rendered};
}

std::optional<CropCornerHandle> ImageCropCanvas::handleAt(const QPointF &point) const
{
    const QRectF box = m_geometry.cropBoxRect(pictureSize(), size());
    const std::pair<CropCornerHandle, QPointF> corners[]
        = {{CropCornerHandle::topLeft, box.topLeft()}, {CropCornerHandle::topRight, box.topRight()},
            {CropCornerHandle::bottomLeft, box.bottomLeft()}, {CropCornerHandle::bottomRight, box.bottomRight()}};
    for (const auto &[handle, corner] : corners) {
        if (std::abs(point.x() - corner.x()) <= kHandleReach && std::abs(point.y() - corner.y()) <= kHandleReach)
            return handle;
    }
    return std::nullopt;
}

QPointF ImageCropCanvas::badgeCentre(const QRectF &box, const QSizeF &canvas)
{
    const double x = std::min(std::max(box.center().x(), 52.0), std::max(canvas.width() - 52.0, 52.0));
    const double y = canvas.height() - box.bottom() >= 34 ? box.bottom() + 18 : std::max(box.top() - 18, 18.0);
    return {x, y};
}

void ImageCropCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 18, 18);
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor(0, 0, 0, 224));
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), m_picture);
    }
    const QRectF box = m_geometry.cropBoxRect(pictureSize(), size());
    painter.fillPath(ImageCropHelpers::cropMaskPath(rect(), box), QColor(0, 0, 0, 128));
    QPen grid(QColor(255, 255, 255, 89), 1, Qt::CustomDashLine);
    grid.setDashPattern({4, 4});
    painter.strokePath(ImageCropHelpers::cropGridPath(box), grid);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    for (const QPointF &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        painter.setPen(QPen(kCropAccent, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(corner, 9, 9);
    }
    if (m_geometry.isInteractingWithCropBox) {
        const QSize pixels = m_geometry.boxPixelSize(pictureSize());
        const QString badge = QStringLiteral("%1 × %2 px").arg(pixels.width()).arg(pixels.height());
        const QPointF centre = badgeCentre(box, size());
        const double x = centre.x();
        const double y = centre.y();
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QRectF textRect(x - 52, y - 11, 104, 22);
        painter.setPen(QColor(255, 255, 255, 60));
        painter.setBrush(QColor(0, 0, 0, 166));
        painter.drawRoundedRect(textRect, 11, 11);
        painter.setPen(Qt::white);
        painter.drawText(textRect, Qt::AlignCenter, badge);
    }
}

void ImageCropCanvas::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->position();
    const QRectF box = m_geometry.cropBoxRect(pictureSize(), size());
    if (const std::optional<CropCornerHandle> handle = handleAt(m_pressPoint)) {
        m_drag = Drag::handle;
        m_handle = *handle;
    } else if (box.contains(m_pressPoint)) {
        m_drag = Drag::move;
    } else {
        m_drag = m_geometry.isPanActive() ? Drag::pan : Drag::none;
    }
}

void ImageCropCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF translation = event->position() - m_pressPoint;
    const QSizeF rendered = m_geometry.renderedSize(pictureSize(), size());
    bool fieldsWritten = false;
    switch (m_drag) {
    case Drag::move:
        m_geometry.moveBox(translation, rendered);
        break;
    case Drag::handle:
        m_geometry.isInteractingWithCropBox = true;
        m_geometry.onHandleDragChanged(m_handle, translation, rendered);
        fieldsWritten = true;
        break;
    case Drag::pan:
        m_geometry.panChanged(translation);
        break;
    case Drag::none:
        return;
    }
    update();
    emit geometryChanged(fieldsWritten);
}

void ImageCropCanvas::mouseReleaseEvent(QMouseEvent *)
{
    switch (m_drag) {
    case Drag::move:
        m_geometry.endMove();
        break;
    case Drag::handle:
        m_geometry.endHandleDrag();
        break;
    case Drag::pan:
        m_geometry.panEnded(m_geometry.renderedSize(pictureSize(), size()), size());
        break;
    case Drag::none:
        return;
    }
    m_drag = Drag::none;
    update();
    emit geometryChanged(false);
}

void ImageCropCanvas::mouseDoubleClickEvent(QMouseEvent *)
{
    m_geometry.doubleTap();
    update();
    emit geometryChanged(false);
}

void ImageCropCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    m_geometry.pinchChanged(std::pow(1.0015, event->angleDelta().y()));
    m_geometry.pinchEnded();
    update();
    emit geometryChanged(false);
}

bool ImageCropCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture) {
            m_gestureZoom = 1.0;
        } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_gestureZoom *= 1.0 + gesture->value();
            m_geometry.pinchChanged(m_gestureZoom);
        } else if (gesture->gestureType() == Qt::EndNativeGesture) {
            m_geometry.pinchEnded();
        }
        update();
        emit geometryChanged(false);
        return true;
    }
    return QWidget::event(event);
}

#include "moc_ImageCropCanvas.cpp"
