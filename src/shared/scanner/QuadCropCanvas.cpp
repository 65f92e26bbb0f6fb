/*
 * Paints the crop editor and turns mouse and touch input into calls on a shared QuadCropState. The
 * state holds the true outline in normalized image coordinates; the canvas keeps a shown copy that
 * may lag behind while it glides. A press picks a corner, each move goes to the state, and the
 * state's signals come back to the slots here, which start animations, move the accessible child
 * widgets and ask for a repaint. Painting and hit testing both convert through imageRect(), so
 * they agree at any canvas size.
 */
#include "shared/scanner/QuadCropCanvas.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QVariantAnimation>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "shared/scanner/QuadCropGeometry.h"
#include "shared/scanner/QuadCropHandle.h"
#include "shared/scanner/ScanMode.h"
#include "shared/AppTheme.h"

namespace {

using Corner = QuadCropState::CornerPosition;
namespace Geometry = QuadCropGeometry;

constexpr double spineDotDiameter = 13;
// Largest distance, in canvas units, between press and release that still counts as a tap on the
// spine.
constexpr double tapSlop = 10;

// With t above 1 this runs past b, which the OutBack curve of the outline animation relies on for
// its overshoot: from 0 to 0.5 at t = 1.1 gives 0.55.
QPointF lerp(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

// Visits the corners in order around the outline, so that the sides of a convex quad do not cross.
QPainterPath quadPath(const DocumentQuad &quad, const QRectF &rect)
{
    QPainterPath path;
    path.moveTo(Geometry::toCanvasPoint(quad.topLeft, rect));
    path.lineTo(Geometry::toCanvasPoint(quad.topRight, rect));
    path.lineTo(Geometry::toCanvasPoint(quad.bottomRight, rect));
    path.lineTo(Geometry::toCanvasPoint(quad.bottomLeft, rect));
    path.closeSubpath();
    return path;
}

// Gives the stable suffix of a handle's object name. The bottom left case leaves the switch so
// that every path ends in a return.
QString cornerName(Corner corner)
{
    switch (corner) {
    case Corner::topLeft:
        return QStringLiteral("topLeft");
    case Corner::topRight:
        return QStringLiteral("topRight");
    case Corner::bottomRight:
        return QStringLiteral("bottomRight");
    case Corner::bottomLeft:
        break;
    }
    return QStringLiteral("bottomLeft");
}

// A painted shadow: a few widening rings of a translucent colour.
void paintCircleShadow(
    QPainter &painter, const QPointF &center, double radius, double blur, const QPointF &offset, double opacity)
{
    painter.setPen(Qt::NoPen);
    const int steps = 4;
    for (int i = steps; i >= 1; --i) {
        // The rings are filled discs that overlap, so the shadow is darkest in the middle and
        // thins outwards. With radius 16 and blur 3 the radii are 19, 18.25, 17.5 and 16.75; at
        // opacity 0.4 each disc has 0.1, which adds up to about 0.34 where all four overlap.
        const double r = radius + blur * i / steps;
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity / steps)));
        painter.drawEllipse(center + offset, r, r);
    }
}

// Runs from 0 to 1 and leaves it to the connected slot to map that value to an outline, a fade or
// a magnifier size. The parent owns the animation.
QVariantAnimation *unitAnimation(QObject *parent, int duration, QEasingCurve curve)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    animation->setEasingCurve(curve);
    return animation;
}

} // namespace

// Starts with the state's current outline and photo, so the first paint shows them without a glide
// or fade. The state is held by reference and must stay alive while the canvas is in use.
QuadCropCanvas::QuadCropCanvas(QuadCropState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_shownQuad(state.quad())
    , m_shownImage(state.displayImage())
    , m_quadAnimation(unitAnimation(this, 350, QEasingCurve::OutBack))
    , m_fadeAnimation(unitAnimation(this, 150, QEasingCurve::InOutQuad))
    , m_loupeAnimation(unitAnimation(this, 150, QEasingCurve::OutQuad))
    , m_spineArea(new QWidget(this))
{
    setObjectName(QStringLiteral("scanner.crop.canvas"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    connect(m_quadAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        // The target is read from the state at each tick, and only the start is stored. A new
        // outline restarts or stops the animation through quadChanged().
        const DocumentQuad &end = m_state.quad();
        m_shownQuad = {lerp(m_animationStart.topLeft, end.topLeft, t), lerp(m_animationStart.topRight, end.topRight, t),
            lerp(m_animationStart.bottomRight, end.bottomRight, t),
            lerp(m_animationStart.bottomLeft, end.bottomLeft, t)};
        update();
    });
    // Runs only when the glide reaches its end, not when stop() interrupts it, and replaces the
    // interpolated points with the exact outline.
    connect(m_quadAnimation, &QVariantAnimation::finished, this, [this] {
        m_shownQuad = m_state.quad();
        placeAccessibleAreas();
        update();
    });
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_imageFade = value.toDouble();
        update();
    });
    // Lets go of the replaced photo once it is fully covered. An interrupted fade does not get
    // here; displayImageChanged() then overwrites the old image itself.
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this] { m_previousImage = QImage(); });
    connect(m_loupeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_loupeVisibility = value.toDouble();
        update();
    });

    for (Corner corner : QuadCropState::allCorners) {
        auto *handle = new QuadCropHandle(m_state, corner, this);
        handle->setObjectName(QStringLiteral("scanner.crop.handle.") + cornerName(corner));
        // The corner's enum value is the index, so the four corners must map to 0 to 3; at()
        // throws for anything else.
        m_handleAreas.at(static_cast<std::size_t>(corner)) = handle;
    }
    m_spineArea->setObjectName(QStringLiteral("scanner.crop.spine.area"));
    // Taps must fall through to the canvas, which does the spine hit testing; this child exists
    // for its name and place.
    m_spineArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spineArea->hide();

    connect(&m_state, &QuadCropState::quadChanged, this, &QuadCropCanvas::quadChanged);
    connect(&m_state, &QuadCropState::displayImageChanged, this, &QuadCropCanvas::displayImageChanged);
    connect(&m_state, &QuadCropState::stateChanged, this, [this] {
        const bool active = m_state.activeCorner().has_value();
        // stateChanged also reports filters, detection and spine marking. Only a switch between
        // dragging and not dragging may restart the magnifier's animation.
        if (active != m_loupeShown) {
            m_loupeShown = active;
            // The corner is remembered only when a drag begins and is not cleared at its end, so
            // the magnifier still knows what to show while it fades out.
            if (active)
                m_loupeCorner = m_state.activeCorner();
            m_loupeAnimation->stop();
            // Forward takes the visibility from 0 to 1, backward from 1 to 0, so one animation
            // serves both showing and hiding.
            m_loupeAnimation->setDirection(active ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
            m_loupeAnimation->start();
        }
        placeAccessibleAreas();
        update();
    });
    placeAccessibleAreas();
}

// Worked out anew at each call because it depends on both the widget's size and the photo's, and a
// quarter turn swaps the photo's width and height.
QRectF QuadCropCanvas::imageRect() const
{
    return Geometry::imageRect(m_state.displayImage().size(), size());
}

// Follows the state's active corner, so it is empty as soon as the drag ends, even though the
// painted magnifier is still fading out.
std::optional<QPointF> QuadCropCanvas::magnifierCenter() const
{
    const std::optional<Corner> corner = m_state.activeCorner();
    if (!corner)
        return std::nullopt;
    return Geometry::magnifierCenter(Geometry::toCanvasPoint(m_state.pointForCorner(*corner), imageRect()), size());
}

// Covers the outline's glide and the photo's fade; the magnifier's animation is not counted.
bool QuadCropCanvas::isAnimating() const
{
    return m_quadAnimation->state() == QAbstractAnimation::Running
        || m_fadeAnimation->state() == QAbstractAnimation::Running;
}

void QuadCropCanvas::quadChanged(bool animated)
{
    m_quadAnimation->stop();
    if (animated) {
        // Starts from the outline as drawn, not from the previous target, so a change in the
        // middle of a glide continues without a jump.
        m_animationStart = m_shownQuad;
        m_quadAnimation->start();
    } else {
        m_shownQuad = m_state.quad();
    }
    // The accessible handles go straight to the final corners while the painted ones are still
    // gliding.
    placeAccessibleAreas();
    update();
}

void QuadCropCanvas::displayImageChanged(bool animated)
{
    m_fadeAnimation->stop();
    // A preview fades in over the photo it replaces; a turned photo replaces it at once.
    m_previousImage = animated ? m_shownImage : QImage();
    // Must follow the line that saves m_shownImage as the previous photo, or the new photo would
    // fade in over itself.
    m_shownImage = m_state.displayImage();
    m_imageFade = 1;
    if (animated)
        m_fadeAnimation->start();
    placeAccessibleAreas();
    update();
}

// Brings the child widgets in line with the state. It has to run after whatever moves the photo or
// a corner: a resize, a new outline, a new photo or a state change.
void QuadCropCanvas::placeAccessibleAreas()
{
    const QRectF rect = imageRect();
    for (QuadCropHandle *handle : m_handleAreas)
        handle->place(rect);
    m_spineArea->setGeometry(rect.toAlignedRect());
    m_spineArea->setVisible(m_state.isMarkingSpine());
    // The name tells which point the next tap sets: the top until one is marked, then the bottom.
    m_spineArea->setAccessibleName(AppLocalization::string(
        m_state.markedSpineTop() ? QStringLiteral("scan.crop.spine.bottom") : QStringLiteral("scan.crop.spine.top")));
}

void QuadCropCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAccessibleAreas();
}

// Paints from back to front: photo, dimming, outline, handles, spine point, magnifier. The
// magnifier comes last so that nothing covers it.
void QuadCropCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect = imageRect();
    const QImage &image = m_state.displayImage();
    // During a fade the old photo is drawn opaque and the new one over it with growing opacity, so
    // the background does not show through. The old photo is fitted to the new one's rectangle.
    if (!m_previousImage.isNull() && m_imageFade < 1) {
        painter.drawImage(rect, m_previousImage);
        painter.setOpacity(m_imageFade);
    }
    painter.drawImage(rect, image);
    // Back to full opacity, or the outline and handles would fade together with the photo.
    painter.setOpacity(1);

    const QPainterPath outline = quadPath(m_shownQuad, rect);
    QPainterPath dimming;
    // A point inside the outline lies in two shapes, the canvas rectangle and the quad, which
    // odd-even counting leaves unfilled. Only the area outside the outline is dimmed.
    dimming.setFillRule(Qt::OddEvenFill);
    dimming.addRect(QRectF(0, 0, width(), height()));
    dimming.addPath(outline);
    painter.fillPath(dimming, QColor::fromRgbF(0, 0, 0, 0.52F));

    QColor fill = AppTheme::teal();
    fill.setAlphaF(0.12F);
    painter.fillPath(outline, fill);
    QPen stroke(AppTheme::teal(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stroke.setMiterLimit(10);
    painter.strokePath(outline, stroke);

    // Uses the shown outline, so the painted handles glide with it; hit testing uses the state's
    // corners instead.
    for (Corner corner : QuadCropState::allCorners)
        paintHandle(painter, Geometry::toCanvasPoint(QuadCropState::cornerPoint(m_shownQuad, corner), rect));

    if (m_state.isMarkingSpine() && m_state.markedSpineTop()) {
        const QPointF center = Geometry::toCanvasPoint(*m_state.markedSpineTop(), rect);
        const double radius = spineDotDiameter / 2;
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(255, 149, 0));
        painter.drawEllipse(center, radius, radius);
    }

    // The remembered corner outlives the drag, so the visibility decides whether there is anything
    // to paint.
    if (m_loupeCorner && m_loupeVisibility > 0)
        paintMagnifier(painter, *m_loupeCorner, m_loupeVisibility);
}

void QuadCropCanvas::paintHandle(QPainter &painter, const QPointF &center) const
{
    const double ring = Geometry::handleRadius;
    paintCircleShadow(painter, center, ring, 3, QPointF(0, 1), 0.4);
    painter.setPen(QPen(Qt::white, 3.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(center, ring, ring);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::teal());
    // The dot's radius is 1.3 * 16 / 2 = 10.4. The ring's pen covers 14.25 to 17.75, which leaves
    // a gap of 3.85 between them.
    const double dot = 1.3 * Geometry::handleRadius / 2;
    painter.drawEllipse(center, dot, dot);
}

void QuadCropCanvas::paintMagnifier(QPainter &painter, Corner corner, double visibility) const
{
    const QRectF rect = imageRect();
    const QImage &image = m_state.displayImage();
    const QPointF p = m_state.pointForCorner(corner);
    // The centre is computed from the state's corner at each paint, so the magnifier moves with
    // the finger and flips below the corner near the top edge.
    const QPointF center = Geometry::magnifierCenter(Geometry::toCanvasPoint(p, rect), size());
    const double half = Geometry::magnifierDiameter / 2;

    painter.save();
    painter.setOpacity(visibility);
    // From here on the magnifier's centre is (0, 0), so the scaling grows it in place and the
    // cross needs no offsets.
    painter.translate(center);
    // Grows from 85 % to full size as it fades in; a visibility of 0.5 gives 0.925.
    const double scale = 0.85 + 0.15 * visibility;
    painter.scale(scale, scale);

    paintCircleShadow(painter, QPointF(0, 0), half, 6, QPointF(0, 3), 0.55);
    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), half, half);
    // This inner save limits the circular clip to the photo, so that the cross and the ring are
    // drawn without it.
    painter.save();
    painter.setClipPath(circle);
    // Shows wherever the circle reaches past the edge of the photo.
    painter.fillRect(QRectF(-half, -half, 2 * half, 2 * half), Qt::black);
    if (!image.isNull() && rect.width() > 0) {
        // The photo at 2.4 times its shown size, the corner at the centre.
        const double zoomedWidth = Geometry::magnifierZoom * rect.width();
        const double zoomedHeight = Geometry::magnifierZoom * rect.height();
        // Shifts the enlarged photo so that the corner lands on (0, 0). With a shown width of 400
        // the zoomed width is 960; a corner at x = 0.25 lies 240 into it, so the left edge goes to
        // -240.
        painter.drawImage(QRectF(-zoomedWidth * p.x(), -zoomedHeight * p.y(), zoomedWidth, zoomedHeight), image);
    }
    painter.restore();

    QColor red(255, 59, 48);
    red.setAlphaF(0.85F);
    painter.setPen(QPen(red, 1.2));
    painter.drawLine(QPointF(-half, 0), QPointF(half, 0));
    painter.drawLine(QPointF(0, -half), QPointF(0, half));
    red.setAlphaF(0.9F);
    painter.setPen(QPen(red, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), 7.0, 7.0);
    painter.setPen(QPen(Qt::white, 3.5));
    // Half the pen's width is taken off the radius, so the ring's outer edge meets the circle's
    // edge: 53.25 + 1.75 = 55.
    painter.drawEllipse(QPointF(0, 0), half - 1.75, half - 1.75);
    painter.restore();
}

void QuadCropCanvas::pointerPressed(const QPointF &position)
{
    if (m_state.isBusy())
        return;
    // While the spine is marked a press only records where a tap may have begun, and the handles
    // cannot be dragged.
    if (m_state.isMarkingSpine()) {
        m_tapStart = position;
        return;
    }
    // The handle whose touch circle holds the point, the nearest when several do.
    const QRectF rect = imageRect();
    // Starts at the touch radius of 24 and shrinks to the nearest corner so far. With corners 20
    // and 12 away the second wins; on a tie the later one does.
    double best = Geometry::handleTouchDiameter / 2;
    std::optional<Corner> hit;
    for (Corner corner : QuadCropState::allCorners) {
        const QPointF d = Geometry::toCanvasPoint(m_state.pointForCorner(corner), rect) - position;
        const double distance = std::hypot(d.x(), d.y());
        if (distance <= best) {
            best = distance;
            hit = corner;
        }
    }
    if (!hit)
        return;
    m_dragged = hit;
    // Treats the press as a first move, so the corner jumps to the pointer and the magnifier
    // appears at once.
    pointerMoved(position);
}

void QuadCropCanvas::pointerMoved(const QPointF &position)
{
    if (!m_dragged)
        return;
    // Called for every move, but the state ignores it once a corner is active, so only the first
    // call starts the drag.
    m_state.beginCornerDrag(*m_dragged);
    // The point may lie outside the photo and is passed on as it is; the state caps it to 0 to 1.
    m_state.updateCorner(*m_dragged, Geometry::toNormalizedPoint(position, imageRect()));
}

void QuadCropCanvas::pointerReleased(const QPointF &position)
{
    if (m_dragged) {
        // Cleared before the state is told, so that slots reacting to the end of the drag no
        // longer find one here.
        m_dragged.reset();
        m_state.endCornerDrag();
        return;
    }
    if (m_tapStart) {
        const QPointF moved = position - *m_tapStart;
        m_tapStart.reset();
        // A longer movement is dropped without marking anything. Moving by (6, 8) is a distance of
        // exactly 10 and still counts.
        if (std::hypot(moved.x(), moved.y()) <= tapSlop)
            m_state.markSpine(Geometry::toNormalizedPoint(position, imageRect()));
    }
}

void QuadCropCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pointerPressed(event->position());
}

void QuadCropCanvas::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved(event->position());
}

void QuadCropCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pointerReleased(event->position());
}

bool QuadCropCanvas::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().isEmpty())
            return true;
        // Only the first touch point is followed; further fingers have no effect.
        const QPointF position = touch->points().constFirst().position();
        if (event->type() == QEvent::TouchBegin)
            pointerPressed(position);
        else if (event->type() == QEvent::TouchUpdate)
            pointerMoved(position);
        else
            pointerReleased(position);
        // Claims the touch. If TouchBegin were not accepted, Qt would not deliver the updates and
        // the end that belong to it.
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

#include "moc_QuadCropCanvas.cpp"
