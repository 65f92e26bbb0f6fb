#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/QuadCropState.h"

class QuadCropHandle;
class QVariantAnimation;

// The middle of the crop editor: the fitted photo, everything outside the outline dimmed, the
// teal outline, four corner handles, the magnifier of a dragged corner and, while the spine is
// marked, the tap area with the first spine point. Draws and hit-tests in its own coordinates.
// Mouse and touch drags share one handler; with one pointer there is never a second drag.
class QuadCropCanvas final : public QWidget
{
    Q_OBJECT

public:
    explicit QuadCropCanvas(QuadCropState &state, QWidget *parent = nullptr);

    QRectF imageRect() const;
    // The outline as drawn now (it glides to the state's outline after an animated change).
    const DocumentQuad &shownQuad() const { return m_shownQuad; }
    // The magnifier's centre while a corner is dragged.
    std::optional<QPointF> magnifierCenter() const;
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void pointerPressed(const QPointF &position);
    void pointerMoved(const QPointF &position);
    void pointerReleased(const QPointF &position);
    void quadChanged(bool animated);
    void displayImageChanged(bool animated);
    void placeAccessibleAreas();
    void paintHandle(QPainter &painter, const QPointF &center) const;
    void paintMagnifier(QPainter &painter, QuadCropState::CornerPosition corner, double visibility) const;

    QuadCropState &m_state;
    DocumentQuad m_shownQuad;
    DocumentQuad m_animationStart;
    QImage m_shownImage;
    QImage m_previousImage;
    double m_imageFade = 1;
    double m_loupeVisibility = 0;
    bool m_loupeShown = false;
    std::optional<QuadCropState::CornerPosition> m_loupeCorner;
    std::optional<QuadCropState::CornerPosition> m_dragged;
    std::optional<QPointF> m_tapStart;
    QVariantAnimation *m_quadAnimation;
    QVariantAnimation *m_fadeAnimation;
    QVariantAnimation *m_loupeAnimation;
    // Named, accessible stand-ins for the painted handles and the spine tap area.
    std::array<QuadCropHandle *, 4> m_handleAreas {};
    QWidget *m_spineArea;
};
