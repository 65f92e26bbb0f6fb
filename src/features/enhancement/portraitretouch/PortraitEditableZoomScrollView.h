#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QTimer>
#include <QUuid>
#include <QVariantAnimation>

#include <functional>
#include <optional>
#include <utility>

#include "shared/components/ZoomViewport.h"

// A zooming viewer of one portrait: the image fitted at zoom 1, zoomed 1 to 6 by Ctrl+wheel or
// the touchpad's zoom gesture and by a double click (to 2.5 about the point, or back to 1 when
// above 1.15), panned by dragging only while zoomed in, centred while smaller than the view.
// Holding the button still for 0.5 s is a compare press (its timer is the child
// "comparePressTimer"); the double click's zoom is animated (the child "zoomAnimation").
class PortraitEditableZoomScrollView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr double doubleTapZoom = 2.5;
    static constexpr int longPressMilliseconds = 500;
    static constexpr int zoomAnimationMilliseconds = 250;

    PortraitEditableZoomScrollView(const QImage &image, const QUuid &sessionID, QWidget *parent = nullptr);

    // Told after each base layout and each zoom change.
    std::function<void(double zoomScale)> onZoomScaleChanged;
    // True when a compare press begins; false when it ends or a zoom or drag begins.
    std::function<void(bool pressed)> onComparePressChanged;

    const QImage &currentImage() const { return m_currentImage; }
    const QUuid &currentSessionID() const { return m_currentSessionID; }
    std::optional<QUuid> lastHandledCommandID() const { return m_lastHandledCommandID; }
    void setLastHandledCommandID(const QUuid &id) { m_lastHandledCommandID = id; }

    double zoomScale() const { return m_view.zoom(); }
    double minimumZoomScale() const { return m_view.options().minimumZoom; }
    double maximumZoomScale() const { return m_view.options().maximumZoom; }
    bool isPanEnabled() const { return m_panEnabled; }
    QSizeF fittedSize() const { return m_view.fittedSize(); }
    QMarginsF contentInsets() const { return m_view.insets(); }
    // Zooms at once, ending an animated zoom, so that `imagePoint` (in fitted image coordinates)
    // sits at the view's centre where the content allows.
    void setZoomScale(double zoom, std::optional<QPointF> imagePoint = std::nullopt);
    // The fitted image point under a viewport position.
    QPointF imagePoint(QPointF viewportPosition) const;
    void applyBaseLayout(bool resetZoomState);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void applyZoomScale(double zoom, std::optional<QPointF> imagePoint);
    void animateZoomScale(double zoom, QPointF imagePoint);
    void didZoom();
    void beginZoomOrDrag();
    void endComparePress();

    QImage m_currentImage;
    QUuid m_currentSessionID;
    std::optional<QUuid> m_lastHandledCommandID;
    QSizeF m_laidOutBoundsSize;
    ZoomViewport m_view;
    bool m_panEnabled = false;
    QTimer m_longPress;
    QVariantAnimation *m_zoomAnimation = nullptr;
    // The zoom and the centred image point an animated zoom goes from and to.
    std::pair<double, QPointF> m_zoomFrom;
    std::pair<double, QPointF> m_zoomTo;
    bool m_comparing = false;
    std::optional<QPointF> m_pressPosition;
    bool m_dragging = false;
};
