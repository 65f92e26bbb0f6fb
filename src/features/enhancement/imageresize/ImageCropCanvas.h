#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "features/enhancement/imageresize/CropGeometry.h"

// The inline crop canvas: the turned picture, the shaded mask, the thirds grid, the box and
// its four handles. Drag in the box moves it, on a handle resizes it; Ctrl+wheel and the
// touchpad's zoom gesture zoom; a drag outside the box pans once zoomed; double-click toggles zoom.
class ImageCropCanvas final : public QWidget
{
    Q_OBJECT

public:
    ImageCropCanvas(CropGeometry &geometry, QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    QSize sizeHint() const override;
    // Centre of the crop size badge: below the box when 34 points are left under it, else above.
    static QPointF badgeCentre(const QRectF &box, const QSizeF &canvas);

signals:
    // The box, zoom or pan changed; `fieldsWritten` when the size fields were rewritten.
    void geometryChanged(bool fieldsWritten);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Drag { none, move, handle, pan };
    QSizeF pictureSize() const;
    QRectF pictureRect() const;
    std::optional<CropCornerHandle> handleAt(const QPointF &point) const;

    CropGeometry &m_geometry;
    QImage m_picture;
    Drag m_drag = Drag::none;
    CropCornerHandle m_handle = CropCornerHandle::bottomRight;
    QPointF m_pressPoint;
    double m_gestureZoom = 1.0;
};
