/*
 * Gives one corner of the outline a focusable, accessible widget that works from the keyboard. It
 * keeps no position of its own: arrow keys change the corner in QuadCropState, whose signal makes
 * the canvas call place() again, and that moves the widget and updates its spoken description.
 */
#include "shared/scanner/QuadCropHandle.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "shared/scanner/QuadCropGeometry.h"
#include "shared/AppTheme.h"

namespace {

// Steps of an arrow key, in parts of the photo's width or height.
constexpr double arrowStep = 0.01;
constexpr double fineArrowStep = 0.001;

} // namespace

QuadCropHandle::QuadCropHandle(QuadCropState &state, QuadCropState::CornerPosition corner, QWidget *parent)
    : QAbstractButton(parent)
    , m_state(state)
    , m_corner(corner)
{
    setAccessibleName(QuadCropState::cornerTitle(corner));
    setFocusPolicy(Qt::TabFocus);
    // Presses must reach the canvas, which picks the nearest corner itself; focus comes by the Tab
    // key only.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int diameter = static_cast<int>(QuadCropGeometry::handleTouchDiameter);
    resize(diameter, diameter);
}

void QuadCropHandle::place(const QRectF &imageRect)
{
    const QPointF point = m_state.pointForCorner(m_corner);
    const QPointF center = QuadCropGeometry::toCanvasPoint(point, imageRect);
    // move() sets the top left, so half the size is taken off: a centre at (100, 80) puts the 48
    // wide widget at (76, 56).
    move((center - QPointF(width(), height()) / 2).toPoint());
    // The position is given in whole percent of the photo, so 0.256 becomes 26.
    setAccessibleDescription(AppLocalization::format(QStringLiteral("scan.crop.handle.position.format"),
        {qint64(std::lround(point.x() * 100)), qint64(std::lround(point.y() * 100))}));
}

void QuadCropHandle::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::teal(), 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Drawn 2 inside the edge so that the pen is not cut off by the widget's bounds.
    painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}

void QuadCropHandle::keyPressEvent(QKeyEvent *event)
{
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? fineArrowStep : arrowStep;
    QPointF offset;
    switch (event->key()) {
    case Qt::Key_Left:
        offset = {-step, 0};
        break;
    case Qt::Key_Right:
        offset = {step, 0};
        break;
    case Qt::Key_Up:
        offset = {0, -step};
        break;
    case Qt::Key_Down:
        offset = {0, step};
        break;
    // Other keys keep their usual button behaviour. The arrows must not get there, since
    // QAbstractButton uses them to move the focus between buttons.
    default:
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // The state caps the new point and refuses one that would make the outline concave, so no
    // limits are needed here. While busy the key has no effect but is still accepted, so it does
    // not travel on to the parent.
    if (!m_state.isBusy())
        m_state.updateCorner(m_corner, m_state.pointForCorner(m_corner) + offset);
    event->accept();
}
