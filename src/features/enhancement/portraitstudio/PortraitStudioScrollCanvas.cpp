/*
 * Shows a picture fitted to the viewport and turns wheel, pinch, mouse and caller input into zoom,
 * pan and brush strokes. apply() copies the inputs and callbacks into members, while m_view holds
 * the fit, the zoom and the scroll position; zoom changes pass through didZoom(). Stroke points
 * are normalized to the picture (0 to 1), so they do not depend on zoom or window size. A finished
 * stroke leaves through m_onStroke and is drawn into m_protection once it comes back in the
 * strokes given to apply(). m_applyingViewUpdate mutes the settled-zoom report while apply() or a
 * resize changes the view.
 */
#include "features/enhancement/portraitstudio/PortraitStudioScrollCanvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QThread>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "features/enhancement/portraitstudio/PortraitStudioCanvas.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "shared/components/AccessibleValue.h"
#include "shared/components/ZoomViewport.h"

namespace {

constexpr int zoomAnimationMs = 250;
// A wheel has no end event, so its zoom counts as settled once no further step has come for this
// long.
constexpr int wheelRestMs = 150;

QColor teal(double opacity)
{
    QColor colour(48, 176, 199);
    colour.setAlphaF(float(opacity));
    return colour;
}

void assertGuiThread()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

PortraitStudioScrollCanvas::PortraitStudioScrollCanvas()
    : m_view(*this, {minimumZoom, maximumZoom})
    , m_zoomAnimation(new QVariantAnimation(this))
{
    assertGuiThread();
    updateAccessibilityValue();
    setObjectName(QStringLiteral("portrait-studio-canvas"));
    setFrameShape(QFrame::NoFrame);
    // Panning is the wheel and the drag; the fitted picture never makes room for bars.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Moves matter only while a button is held; a hover would meet Pointer::none and do nothing.
    viewport()->setMouseTracking(false);

    m_zoomAnimation->setDuration(zoomAnimationMs);
    // The animated value is progress from 0 to 1, not the zoom, so zoom and centre move together.
    // From zoom 1 to 3, progress 0.5 shows zoom 2.
    m_zoomAnimation->setStartValue(0.0);
    m_zoomAnimation->setEndValue(1.0);
    m_zoomAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_zoomAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        showZoom(m_animationFromZoom + (m_animationToZoom - m_animationFromZoom) * t,
            m_animationFromCentre + (m_animationToCentre - m_animationFromCentre) * t);
    });
    connect(m_zoomAnimation, &QVariantAnimation::finished, this, [this] {
        // Lands on the exact target before the zoom is reported.
        showZoom(m_animationToZoom, m_animationToCentre);
        settleZoom();
    });
    m_wheelRest.setSingleShot(true);
    m_wheelRest.setInterval(wheelRestMs);
    connect(&m_wheelRest, &QTimer::timeout, this, &PortraitStudioScrollCanvas::settleZoom);

    setAccessibleName(PortraitStudioText::text(QStringLiteral("portrait.canvas.label")));
}

PortraitStudioScrollCanvas::~PortraitStudioScrollCanvas() = default;

// The order matters: inputs are copied first, a new session is fitted next, changed strokes are
// redrawn, and the zoom request comes last so that it acts on this session's fit.
void PortraitStudioScrollCanvas::apply(const PortraitStudioCanvas &canvas)
{
    assertGuiThread();
    m_onZoomSettled = canvas.onZoomSettled;
    m_onCompare = canvas.onCompare;
    m_onStroke = canvas.onStroke;
    // The former value is restored at the end instead of false, so a nested update does not unmute
    // an outer one.
    const bool wasApplying = m_applyingViewUpdate;
    m_applyingViewUpdate = true;
    m_image = canvas.image;
    const bool sameSession = m_currentSession == canvas.sessionID;
    m_logicalSize = canvas.referenceSize;
    m_drawing = canvas.drawingEnabled;
    m_restoring = canvas.restoringProtection;
    m_radius = canvas.brushRadius;
    // Brush mode off ends a stroke in progress as a cancelled one.
    if (!m_drawing && (m_pointer == Pointer::pressed || m_pointer == Pointer::painting)) {
        // Resetting a mere press as well keeps the coming release from painting a dot.
        m_pointer = Pointer::none;
        m_currentPoints.clear();
        rebuildActiveStroke();
    }
    updatePanRule();
    if (!sameSession) {
        m_currentSession = canvas.sessionID;
        // Forgets the last request, so that an id already handled in the former session runs again
        // here.
        m_lastRequest.reset();
        // Must precede layoutImage(), which redraws the overlay from these strokes.
        m_previousStrokes = canvas.strokes;
        layoutImage();
        stopZoomAnimation();
        // Without a fit, as when the viewport has no size yet, there is nothing to zoom;
        // layoutSubviews() fits the picture once a size arrives.
        if (m_view.fittedSize().isEmpty())
            m_view.clear();
        else
            showZoom(1, {0.5, 0.5});
        centerContent();
    }
    if (canvas.strokes != m_previousStrokes || !sameSession) {
        m_previousStrokes = canvas.strokes;
        redrawProtection();
    }
    // Each id runs once: the same request may come with many updates, and repeating it would undo
    // the user's own zooming. While the viewport has no width the id is not recorded, so the
    // request stays pending.
    if (canvas.zoomRequest && canvas.zoomRequest->id != m_lastRequest && viewport()->width() > 0) {
        m_lastRequest = canvas.zoomRequest->id;
        // Animates only within a session; a new picture jumps to the requested zoom.
        setZoom(canvas.zoomRequest->scale, canvas.zoomRequest->focus, sameSession);
    }
    updateAccessibilityValue();
    m_applyingViewUpdate = wasApplying;
    viewport()->update();
}

void PortraitStudioScrollCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutSubviews();
}

void PortraitStudioScrollCanvas::layoutSubviews()
{
    assertGuiThread();
    const QSize size = viewport()->size();
    if (size == m_lastSize || size.width() <= 0 || size.height() <= 0)
        return;
    const bool wasApplying = m_applyingViewUpdate;
    m_applyingViewUpdate = true;
    // Read zoom and centre before layoutImage(), which sets the zoom back to 1.
    const double zoom = m_view.zoom();
    // The middle as it was before the size changed.
    const QPointF centre = normalizedCenter(m_lastSize.isEmpty() ? QSizeF(size) : QSizeF(m_lastSize));
    m_lastSize = size;
    layoutImage();
    setZoom(zoom, centre, false);
    m_applyingViewUpdate = wasApplying;
}

// Fits the picture again and returns to zoom 1. The overlay and the active path are built in
// fitted pixels, so both are rebuilt; with an empty picture or viewport the earlier fit stays.
void PortraitStudioScrollCanvas::layoutImage()
{
    const QSizeF bounds = viewport()->size();
    if (m_logicalSize.width() <= 0 || m_logicalSize.height() <= 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return;
    stopZoomAnimation();
    m_view.fit(m_logicalSize, bounds);
    m_view.setZoom(1);
    centerContent();
    didZoom();
    rebuildActiveStroke();
    redrawProtection();
}

void PortraitStudioScrollCanvas::centerContent()
{
    // The content sits in the middle while smaller than the view (the origin's margins).
    m_view.updateRanges();
    viewport()->update();
}

QPointF PortraitStudioScrollCanvas::contentOrigin() const
{
    return m_view.origin();
}

QPointF PortraitStudioScrollCanvas::toPicture(QPointF viewportPosition) const
{
    return m_view.toContent(viewportPosition);
}

QPointF PortraitStudioScrollCanvas::normalizedCenter() const
{
    return normalizedCenter(viewport()->size());
}

QPointF PortraitStudioScrollCanvas::normalizedCenter(QSizeF viewportSize) const
{
    const QSizeF fitted = m_view.fittedSize();
    if (fitted.width() <= 0 || fitted.height() <= 0)
        return {0.5, 0.5};
    // Takes the size as an argument so that layoutSubviews() can ask for the middle of the former
    // viewport.
    const QPointF origin = ZoomViewport::contentOrigin(viewportSize, m_view.zoomedSize(), m_view.scroll());
    // Undoes the origin and the zoom. With a viewport 400 wide, the origin at -200, zoom 2 and a
    // fitted width of 400, the middle is (200 + 200) / 2 = 200, which gives 0.5.
    const QPointF picture = (QPointF(viewportSize.width(), viewportSize.height()) / 2 - origin) / m_view.zoom();
    return {std::clamp(picture.x() / fitted.width(), 0.0, 1.0), std::clamp(picture.y() / fitted.height(), 0.0, 1.0)};
}

void PortraitStudioScrollCanvas::setZoom(double scale, QPointF focus, bool animated)
{
    assertGuiThread();
    if (m_view.fittedSize().width() <= 0)
        return;
    // Limits the scale and snaps small ones: 12 becomes 8, and 1.005 becomes 1 with the picture
    // centred whatever the focus.
    const double limited = std::max(std::min(scale, maximumZoom), minimumZoom);
    const bool reset = limited <= 1.01;
    const double target = reset ? 1.0 : limited;
    const QPointF centre = reset ? QPointF(0.5, 0.5) : focus;
    stopZoomAnimation();
    // A jump reports no settled zoom; the animation's end, the wheel's rest and the end of a
    // native gesture do.
    if (!animated) {
        showZoom(target, centre);
        if (reset)
            centerContent();
        return;
    }
    // Starts from what is on screen, so a request made during an animation carries on from there.
    m_animationFromZoom = m_view.zoom();
    m_animationFromCentre = normalizedCenter();
    m_animationToZoom = target;
    m_animationToCentre = centre;
    m_zoomAnimation->start();
}

bool PortraitStudioScrollCanvas::isZoomAnimating() const
{
    return m_zoomAnimation->state() == QAbstractAnimation::Running;
}

void PortraitStudioScrollCanvas::stopZoomAnimation()
{
    // stop() does not finish: no settled zoom is reported for an interrupted animation.
    m_zoomAnimation->stop();
}

void PortraitStudioScrollCanvas::showZoom(double zoom, QPointF normalizedFocus)
{
    // The zoom comes first because zoomedSize() depends on it. Focus 0.5 in a picture zoomed to
    // 800 pixels is point 400, which is then placed at the viewport's middle.
    m_view.setZoom(zoom);
    const QSizeF zoomed = m_view.zoomedSize();
    const QPointF point(normalizedFocus.x() * zoomed.width(), normalizedFocus.y() * zoomed.height());
    m_view.place(point, QRectF(viewport()->rect()).center());
    didZoom();
}

void PortraitStudioScrollCanvas::zoomAbout(double zoom, QPointF viewportPosition)
{
    if (m_view.fittedSize().isEmpty())
        return;
    // The next step of a running animation would overwrite the user's own zoom.
    stopZoomAnimation();
    m_view.zoomAbout(zoom, viewportPosition);
    didZoom();
}

void PortraitStudioScrollCanvas::didZoom()
{
    updatePanRule();
    centerContent();
    updateAccessibilityValue();
}

void PortraitStudioScrollCanvas::updatePanRule()
{
    m_panEnabled = !m_drawing && m_view.zoom() > 1.02;
    // Losing the right to pan ends a pan in progress; further moves are ignored until the next
    // press.
    if (!m_panEnabled && m_pointer == Pointer::panning)
        m_pointer = Pointer::none;
}

void PortraitStudioScrollCanvas::settleZoom()
{
    assertGuiThread();
    // Mutes changes made inside apply() or a resize. An animation started by apply() ends after
    // apply() has returned, so that zoom is reported.
    if (!m_applyingViewUpdate && m_onZoomSettled)
        m_onZoomSettled(m_view.zoom());
}

void PortraitStudioScrollCanvas::updateAccessibilityValue()
{
    const qlonglong percent = std::llround(m_view.zoom() * 100);
    const QString value = PortraitStudioText::format(
        QStringLiteral("portrait.canvas.value"), {percent, qlonglong(m_previousStrokes.size())});
    // Many zoom steps round to the same percentage, and an unchanged value is not announced again.
    if (value == m_accessibilityValue)
        return;
    m_accessibilityValue = value;
    AccessibleValue::set(this, value);
    setAccessibleDescription(value);
}

void PortraitStudioScrollCanvas::redrawProtection()
{
    const QSizeF fitted = m_view.fittedSize();
    if (fitted.width() <= 0 || fitted.height() <= 0)
        return;
    // At least one pixel each way, since a very flat picture could round to zero and give a null
    // image.
    const QSize size(std::max(1, int(std::lround(fitted.width()))), std::max(1, int(std::lround(fitted.height()))));
    QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    for (const PortraitProtectionStroke &stroke : std::as_const(m_previousStrokes)) {
        if (stroke.points.isEmpty())
            continue;
        // A restoring stroke erases what earlier strokes painted.
        painter.setCompositionMode(
            stroke.restores ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
        // The radius is a fraction of the shorter side: 0.025 on a 600 by 400 overlay is 10
        // pixels, so the pen below is 20 wide.
        const double r = stroke.radius * std::min(w, h);
        const QColor colour = teal(0.38);
        // A polyline of one point draws nothing, so a dot is filled as a circle.
        if (stroke.points.size() == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(stroke.points[0].x() * w, stroke.points[0].y() * h), r, r);
            continue;
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, 2 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF line;
        for (const QPointF &point : stroke.points)
            line << QPointF(point.x() * w, point.y() * h);
        painter.drawPolyline(line);
    }
    // Copying an image that is still being painted on makes a deep copy, so the painter ends
    // first.
    painter.end();
    m_protection = overlay;
    viewport()->update();
}

void PortraitStudioScrollCanvas::rebuildActiveStroke()
{
    const QSizeF fitted = m_view.fittedSize();
    // The path is in fitted pixels without the zoom, which paintEvent() applies, so zooming needs
    // no rebuild. A single point leaves only a move, which counts as empty and is not drawn.
    m_activeStroke = QPainterPath();
    if (m_currentPoints.isEmpty())
        return;
    const auto scaled
        = [fitted](QPointF point) { return QPointF(point.x() * fitted.width(), point.y() * fitted.height()); };
    m_activeStroke.moveTo(scaled(m_currentPoints.first()));
    for (qsizetype i = 1; i < m_currentPoints.size(); ++i)
        m_activeStroke.lineTo(scaled(m_currentPoints[i]));
}

void PortraitStudioScrollCanvas::paintEvent(QPaintEvent *)
{
    assertGuiThread();
    const QSizeF fitted = m_view.fittedSize();
    if (fitted.isEmpty())
        return;
    QPainter painter(viewport());
    const QPointF origin = contentOrigin();
    const QRectF target(origin, fitted * m_view.zoom());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull())
        painter.drawImage(target, m_image);
    if (m_drawing && !m_protection.isNull())
        painter.drawImage(target, m_protection);
    if (!m_activeStroke.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves to the picture's corner and then scales, so the pen width grows with the zoom and
        // the live line matches the finished stroke.
        painter.translate(origin);
        painter.scale(m_view.zoom(), m_view.zoom());
        const QColor colour = m_restoring ? QColor(255, 255, 255, 153) : teal(0.45);
        const double width = 2 * m_radius * std::min(fitted.width(), fitted.height());
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(m_activeStroke);
    }
}

void PortraitStudioScrollCanvas::drawStroke(StrokePhase phase, QPointF viewportPosition)
{
    assertGuiThread();
    const QSizeF fitted = m_view.fittedSize();
    if (!m_drawing || fitted.width() <= 0 || fitted.height() <= 0)
        return;
    const QPointF p = toPicture(viewportPosition);
    const QPointF n(std::clamp(p.x() / fitted.width(), 0.0, 1.0), std::clamp(p.y() / fitted.height(), 0.0, 1.0));
    const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() < fitted.width() && p.y() < fitted.height();
    QList<QPointF> finished;
    switch (phase) {
    case StrokePhase::began:
        // A stroke that starts outside the picture is dropped whole.
        m_currentPoints = inside ? QList<QPointF> {n} : QList<QPointF> {};
        break;
    case StrokePhase::changed:
        // Points outside the picture are left out; a stroke that comes back in continues with a
        // straight line from its last inside point.
        if (!m_currentPoints.isEmpty() && inside)
            m_currentPoints.append(n);
        break;
    case StrokePhase::ended:
        if (!m_currentPoints.isEmpty()) {
            if (inside)
                m_currentPoints.append(n);
            finished = m_currentPoints;
        }
        m_currentPoints.clear();
        break;
    case StrokePhase::cancelled:
        m_currentPoints.clear();
        break;
    }
    rebuildActiveStroke();
    viewport()->update();
    if (phase == StrokePhase::began && m_onCompare)
        m_onCompare(false);
    // The callbacks run last, on a copy, because they may lead to an apply() that changes this
    // object's state.
    if (!finished.isEmpty() && m_onStroke)
        m_onStroke(finished);
}

// Sends a click as a stroke of one point, without going through m_currentPoints. A click outside
// the picture is ignored.
void PortraitStudioScrollCanvas::drawDot(QPointF viewportPosition)
{
    const QSizeF fitted = m_view.fittedSize();
    if (!m_drawing || fitted.width() <= 0 || fitted.height() <= 0)
        return;
    const QPointF p = toPicture(viewportPosition);
    if (p.x() < 0 || p.y() < 0 || p.x() >= fitted.width() || p.y() >= fitted.height())
        return;
    if (m_onStroke)
        m_onStroke({QPointF(p.x() / fitted.width(), p.y() / fitted.height())});
}

void PortraitStudioScrollCanvas::doubleTap(QPointF viewportPosition)
{
    const QSizeF fitted = m_view.fittedSize();
    if (m_drawing)
        return;
    const QPointF p = toPicture(viewportPosition);
    // The lower limit of 1 avoids dividing by zero without a picture; setZoom() then returns at
    // once.
    const QPointF focus(p.x() / std::max(fitted.width(), 1.0), p.y() / std::max(fitted.height(), 1.0));
    // Up to 1.2 counts as not zoomed in: 1.1 goes to 3, while 2 goes back to 1.
    setZoom(m_view.zoom() <= 1.2 ? 3 : 1, focus, true);
}

void PortraitStudioScrollCanvas::mousePressEvent(QMouseEvent *event)
{
    assertGuiThread();
    const QPointF position = event->position();
    if (event->button() != Qt::LeftButton) {
        // A second button: no longer a single-pointer drag.
        if (m_pointer == Pointer::painting)
            drawStroke(StrokePhase::cancelled, position);
        m_pointer = Pointer::none;
        return;
    }
    event->accept();
    // Serves as the origin of a pan, the first point of a stroke and the place of a dot.
    m_pressPosition = position;
    if (m_drawing) {
        m_pointer = Pointer::pressed;
    } else if (m_panEnabled) {
        m_pointer = Pointer::panning;
        m_view.beginPan();
    } else {
        m_pointer = Pointer::none;
    }
}

void PortraitStudioScrollCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    switch (m_pointer) {
    case Pointer::panning:
        // The offset is the whole way since the press, matching beginPan(), not the step since the
        // last move.
        m_view.pan(position - m_pressPosition);
        break;
    case Pointer::pressed:
        // Shorter movement still counts as a click. Once it is a drag, the stroke begins at the
        // press, so its first stretch is not lost.
        if (QLineF(position, m_pressPosition).length() >= QApplication::startDragDistance()) {
            m_pointer = Pointer::painting;
            drawStroke(StrokePhase::began, m_pressPosition);
            drawStroke(StrokePhase::changed, position);
        }
        break;
    case Pointer::painting:
        drawStroke(StrokePhase::changed, position);
        break;
    case Pointer::none:
        break;
    }
}

void PortraitStudioScrollCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Pointer pointer = m_pointer;
    // Cleared before drawing, since the stroke callback may come back into apply(), which looks at
    // this state.
    m_pointer = Pointer::none;
    if (pointer == Pointer::painting)
        drawStroke(StrokePhase::ended, event->position());
    else if (pointer == Pointer::pressed)
        drawDot(m_pressPosition);
}

void PortraitStudioScrollCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    assertGuiThread();
    if (event->button() != Qt::LeftButton)
        return;
    // In brush mode the second click is another click.
    if (m_drawing) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    doubleTap(event->position());
}

void PortraitStudioScrollCanvas::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The release may never arrive after focus is lost, so the stroke is dropped instead of being
    // finished.
    if (m_pointer == Pointer::painting)
        drawStroke(StrokePhase::cancelled, m_pressPosition);
    m_pointer = Pointer::none;
}

void PortraitStudioScrollCanvas::wheelEvent(QWheelEvent *event)
{
    assertGuiThread();
    if (const std::optional<double> factor = ZoomViewport::wheelZoomFactor(*event)) {
        if (*factor != 1) {
            zoomAbout(m_view.zoom() * *factor, event->position());
            // Every step restarts the timer, so a run of steps reports one settled zoom.
            m_wheelRest.start();
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool PortraitStudioScrollCanvas::viewportEvent(QEvent *event)
{
    if (const std::optional<ZoomViewport::Pinch> pinch = ZoomViewport::pinchZoom(*event)) {
        zoomAbout(m_view.zoom() * pinch->factor, pinch->position);
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        // A native gesture has an end event, so its zoom settles here without the timer.
        if (static_cast<QNativeGestureEvent *>(event)->gestureType() == Qt::EndNativeGesture) {
            settleZoom();
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_PortraitStudioScrollCanvas.cpp"
