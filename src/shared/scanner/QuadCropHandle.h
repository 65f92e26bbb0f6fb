#pragma once

#include <QAbstractButton>

#include "shared/scanner/QuadCropState.h"

// A corner handle as a control of its own: named after its corner, in the tab order, telling
// assistive tools where the corner lies, and moved with the arrow keys (Shift for fine steps).
// The canvas draws the handle and takes the mouse; this draws only its focus ring.
class QuadCropHandle final : public QAbstractButton
{
public:
    QuadCropHandle(QuadCropState &state, QuadCropState::CornerPosition corner, QWidget *parent);

    // Centres the handle on its corner within `imageRect` and states the corner's place.
    void place(const QRectF &imageRect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QuadCropState &m_state;
    QuadCropState::CornerPosition m_corner;
};
