#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

#include "features/enhancement/portraitstudio/PortraitProtectionStroke.h"
#include "shared/components/ZoomViewport.h"

class QVariantAnimation;
struct PortraitStudioCanvas;

// The portrait studio's photo surface: the picture fitted into the view and zoomed 1 to 8 times
// (pinch, Ctrl+wheel, double-click, and the screen's requests), the protection strokes as a
// translucent overlay, and in brush mode left drags as strokes and clicks as dots. Left drags pan
// when not in brush mode and zoomed in; the wheel pans. GUI thread only.
class PortraitStudioScrollCanvas final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 8;

    PortraitStudioScrollCanvas();
    ~PortraitStudioScrollCanvas() override;

    // Copies the screen's inputs (the wrapper's update).
    void apply(const PortraitStudioCanvas &canvas);

    // Zooms so that the normalized `focus` is in the middle; at 1.01 or less back to 1, centred.
    void setZoom(double scale, QPointF focus, bool animated);
    // The normalized picture point in the middle of the view, clamped to the picture.
    QPointF normalizedCenter() const;

    double zoomScale() const { return m_view.zoom(); }
    QSizeF fittedSize() const { return m_view.fittedSize(); }
    // Where the picture's top-left corner lies in the viewport.
    QPointF contentOrigin() const;
    bool isPanEnabled() const { return m_panEnabled; }
    bool isZoomAnimating() const;
    const QImage &protectionImage() const { return m_protection; }
    bool isProtectionVisible() const { return m_drawing; }
    const QList<QPointF> &currentPoints() const { return m_currentPoints; }
    const QPainterPath &activeStrokePath() const { return m_activeStroke; }
    QString accessibilityValue() const { return m_accessibilityValue; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    enum class StrokePhase { began, changed, ended, cancelled };

    void layoutSubviews();
    void layoutImage();
    void centerContent();
    void redrawProtection();
    void updateAccessibilityValue();
    // After every zoom change: the pan rule, the centring and the spoken value.
    void didZoom();
    void settleZoom();
    void showZoom(double zoom, QPointF normalizedFocus);
    void zoomAbout(double zoom, QPointF viewportPosition);
    void stopZoomAnimation();
    void updatePanRule();
    QPointF toPicture(QPointF viewportPosition) const;
    QPointF normalizedCenter(QSizeF viewportSize) const;
    void drawStroke(StrokePhase phase, QPointF viewportPosition);
    void drawDot(QPointF viewportPosition);
    void doubleTap(QPointF viewportPosition);
    void rebuildActiveStroke();

    QImage m_image;
    QImage m_protection;
    QPainterPath m_activeStroke;
    QSizeF m_logicalSize {1, 1};
    std::optional<QUuid> m_currentSession;
    std::optional<QUuid> m_lastRequest;
    QSize m_lastSize {0, 0};
    QList<PortraitProtectionStroke> m_previousStrokes;
    QList<QPointF> m_currentPoints;
    bool m_applyingViewUpdate = false;
    bool m_drawing = false;
    bool m_restoring = false;
    double m_radius = 0.025;
    std::function<void(double)> m_onZoomSettled;
    std::function<void(bool)> m_onCompare;
    std::function<void(const QList<QPointF> &)> m_onStroke;

    ZoomViewport m_view;
    bool m_panEnabled = false;
    QString m_accessibilityValue;
    QVariantAnimation *m_zoomAnimation;
    double m_animationFromZoom = 1;
    double m_animationToZoom = 1;
    QPointF m_animationFromCentre;
    QPointF m_animationToCentre;
    QTimer m_wheelRest;

    // Pointer state.
    enum class Pointer { none, pressed, painting, panning };
    Pointer m_pointer = Pointer::none;
    QPointF m_pressPosition;
};
