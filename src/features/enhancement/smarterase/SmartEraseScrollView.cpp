/*
 * Shows the photo with its mask and turns mouse input into strokes, panning and zooming. A left
 * press inside the photo becomes a dot on release, or a stroke once the pointer has moved far
 * enough; the result goes to onStroke, and the painted mask comes back through configure.
 * Positions pass from viewport to content coordinates, which are unzoomed, and then to fractions
 * of the photo. Changing the image, tool, reset number or zoom drops the stroke in progress.
 */
#include "features/enhancement/smarterase/SmartEraseScrollView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/smarterase/SmartEraseMagnifier.h"
#include "platform/format/PercentText.h"
#include "shared/components/AccessibleValue.h"
#include "shared/components/ZoomViewport.h"

namespace {

// Measured in viewport coordinates, so it is the same hand movement at any zoom.
constexpr double dragThreshold = 3;
constexpr int magnifierMargin = 14;

} // namespace

SmartEraseScrollView::SmartEraseScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_view(*this, {minimumZoom, maximumZoom})
    , m_magnifier(new SmartEraseMagnifier(viewport()))
{
    AccessibleValue::set(this, m_accessibilityValue);
    setObjectName(QStringLiteral("smart-erase-canvas"));
    setAccessibleName(AppLocalization::string(QStringLiteral("智能消除画布")));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events arrive only while a button is held.
    viewport()->setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    m_magnifier->hide();
}

SmartEraseScrollView::~SmartEraseScrollView() = default;

void SmartEraseScrollView::configure(
    const QImage &image, const SmartEraseMask &mask, double brushWidth, SmartEraseTool tool, int resetID)
{
    // The cache key tells whether the image is the same without comparing pixels. A new image
    // clears the view state and is fitted afresh.
    if (m_sourceImage.isNull() || image.cacheKey() != m_imageKey) {
        cancelStroke();
        m_sourceImage = image;
        m_imageKey = image.cacheKey();
        m_view.clear();
        layoutContent();
    }
    if (tool != m_tool) {
        cancelStroke();
        m_tool = tool;
        // cancelStroke ends painting only, so a waiting press or a pan is ended here. The held
        // button then does nothing until the next press.
        if (m_drag == Drag::pressed || m_drag == Drag::panning)
            m_drag = Drag::none;
    }
    // A stroke in progress keeps the width it began with, held in m_activeWidth.
    m_brushWidth = brushWidth;
    if (m_overlay.strokes != mask.strokes) {
        m_overlay.strokes = mask.strokes;
        viewport()->update();
    }
    if (resetID != m_resetID) {
        m_resetID = resetID;
        cancelStroke();
        // The zoom goes back first, because centerContent reads it for the accessible percentage.
        m_view.setZoom(1);
        centerContent();
        m_view.scrollTo(QPointF(0, 0));
        viewport()->update();
    }
}

void SmartEraseScrollView::cancelStroke()
{
    m_activePoints.clear();
    m_overlay.active.reset();
    m_cursor.reset();
    m_magnifier->hide();
    // A press or a pan survives, since callers such as layoutContent drop only the painting.
    if (m_drag == Drag::painting)
        m_drag = Drag::none;
    viewport()->update();
}

// Updates the accessible zoom text and repaints; it moves nothing itself. A zoom of 1.5 is
// announced as 150 percent, and fractions of a percent are cut off.
void SmartEraseScrollView::centerContent()
{
    m_accessibilityValue
        = PercentText::withSign(QString::number(int(m_view.zoom() * 100)), AppLocalization::selectedLocale());
    AccessibleValue::set(this, m_accessibilityValue);
    viewport()->update();
}

// Turns an unzoomed content position into fractions of the photo, held to its edges. In a fitted
// size of 400 x 300, (100, 330) becomes (0.25, 1). The lower bound of 1 on the divisor prevents
// division by zero before anything is fitted.
SmartEraseStroke::Point SmartEraseScrollView::point(QPointF contentPosition) const
{
    const QSizeF fitted = m_view.fittedSize();
    const double x = contentPosition.x() / std::max(fitted.width(), 1.0);
    const double y = contentPosition.y() / std::max(fitted.height(), 1.0);
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

void SmartEraseScrollView::setZoomScale(double zoom, std::optional<QPointF> anchor)
{
    zoom = m_view.clampedZoom(zoom);
    // When clamping leaves the zoom as it was, for example at a limit, the method returns early
    // and a stroke in progress survives.
    if (m_view.fittedSize().isEmpty() || qFuzzyCompare(zoom, m_view.zoom()))
        return;
    m_view.zoomAbout(zoom, anchor.value_or(QRectF(viewport()->rect()).center()));
    cancelStroke();
    centerContent();
}

QPointF SmartEraseScrollView::contentOrigin() const
{
    return m_view.origin();
}

QPointF SmartEraseScrollView::toContent(QPointF viewportPosition) const
{
    return m_view.toContent(viewportPosition);
}

// The edges count as inside. This is asked only when a press begins; a stroke that leaves the
// photo later is clamped by point().
bool SmartEraseScrollView::insideContent(QPointF contentPosition) const
{
    const QSizeF fitted = m_view.fittedSize();
    return contentPosition.x() >= 0 && contentPosition.y() >= 0 && contentPosition.x() <= fitted.width()
        && contentPosition.y() <= fitted.height();
}

void SmartEraseScrollView::layoutContent()
{
    // Fitted to the area without scroll bars, so bars coming and going with the zoom change nothing.
    const QSize area = maximumViewportSize();
    if (m_sourceImage.isNull() || area.width() <= 0 || area.height() <= 0)
        return;
    if (m_view.fit(m_sourceImage.size(), area))
        cancelStroke();
    m_view.updateRanges();
    centerContent();
}

void SmartEraseScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutContent();
}

void SmartEraseScrollView::scrollContentsBy(int, int)
{
    // A scroll the user starts drops the stroke in progress.
    if (!m_view.isAdjusting())
        cancelStroke();
    viewport()->update();
}

double SmartEraseScrollView::clampedWidth(double width) const
{
    return std::clamp(width, 0.001, 1.0);
}

void SmartEraseScrollView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::AlternateBase));
    const QSizeF fitted = m_view.fittedSize();
    const double zoom = m_view.zoom();
    if (m_sourceImage.isNull() || fitted.isEmpty())
        return;
    const QPointF origin = contentOrigin();
    const QRectF target(origin, m_view.zoomedSize());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_sourceImage);

    if (!m_overlay.strokes.isEmpty() || m_overlay.active) {
        // The strokes get a layer of their own because eraser strokes clear pixels, which would
        // wipe out the photo if they were drawn straight onto the viewport.
        QImage layer(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.translate(origin);
        // After the translation and scaling the overlay can draw in unzoomed content coordinates:
        // with origin (5, 5) and zoom 2, (10, 20) lands on (25, 45).
        layerPainter.scale(zoom, zoom);
        m_overlay.draw(layerPainter, fitted);
        layerPainter.end();
        painter.setOpacity(SmartEraseMaskOverlay::tint().alphaF());
        painter.drawImage(0, 0, layer);
        painter.setOpacity(1);
    }

    if (m_cursor) {
        // m_activeWidth was divided by the zoom when the stroke began, so the ring keeps its size
        // on screen: with a longer side of 400 and a brush of 0.05, zoom 2 gives 400 * 0.025 * 2 =
        // 20, as zoom 1 does.
        const double diameter = std::max(fitted.width(), fitted.height()) * m_activeWidth * zoom;
        const QPointF centre = origin + *m_cursor * zoom;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // The wider dark ring under the white one keeps the cursor visible on light photos.
        painter.setPen(QPen(QColor(0, 0, 0, 160), 4));
        painter.drawEllipse(centre, diameter / 2, diameter / 2);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(centre, diameter / 2, diameter / 2);
    }
}

void SmartEraseScrollView::beginStroke(QPointF contentPosition)
{
    // Dividing by the zoom makes the brush cover less of the photo the closer the user zooms in,
    // which allows finer work with the same setting.
    m_activeWidth = m_brushWidth / m_view.zoom();
    m_activePoints = {point(contentPosition)};
    m_drag = Drag::painting;
    showLiveFeedback(contentPosition);
}

void SmartEraseScrollView::continueStroke(QPointF contentPosition)
{
    if (m_activePoints.isEmpty())
        return;
    m_activePoints.append(point(contentPosition));
    showLiveFeedback(contentPosition);
}

void SmartEraseScrollView::endStroke()
{
    if (m_activePoints.isEmpty())
        return;
    SmartEraseStroke stroke;
    stroke.points = m_activePoints;
    stroke.width = clampedWidth(m_activeWidth);
    stroke.isEraser = m_tool == SmartEraseTool::eraser;
    // The host may call configure from this callback, as the canvas does. The live stroke is
    // dropped only afterwards, so the finished one is already in the overlay by then.
    if (onStroke)
        onStroke(stroke);
    cancelStroke();
}

void SmartEraseScrollView::showLiveFeedback(QPointF contentPosition)
{
    SmartEraseStroke active;
    active.points = m_activePoints;
    active.width = clampedWidth(m_activeWidth);
    active.isEraser = m_tool == SmartEraseTool::eraser;
    m_overlay.active = active;
    m_cursor = contentPosition;

    m_magnifier->image = m_sourceImage;
    m_magnifier->point = point(contentPosition);
    // Shows the photo 2.5 times as large as on screen. A 4000-wide image fitted to 400 at zoom 2
    // gives 2 * 2.5 * 400 / 4000 = 0.5.
    m_magnifier->imageScale = m_view.zoom() * 2.5 * m_view.fittedSize().width() / std::max(m_sourceImage.width(), 1);
    const QPointF p = m_view.toViewport(contentPosition);
    int x = magnifierMargin;
    const int y = magnifierMargin;
    // When the pointer nears the top left corner, within x < 139 and y < 159, the loupe moves to
    // the right so it doesn't hide the work. 110 is its side of 96 plus the margin of 14.
    if (p.x() < x + 125 && p.y() < y + 145)
        x = viewport()->width() - 110;
    m_magnifier->setGeometry(x, y, SmartEraseMagnifier::side, SmartEraseMagnifier::side);
    m_magnifier->show();
    m_magnifier->update();
    viewport()->update();
}

void SmartEraseScrollView::mousePressEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    // The middle button pans with any tool, the left one only with the move tool.
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_tool == SmartEraseTool::move)) {
        cancelStroke();
        m_drag = Drag::panning;
        m_panStart = position;
        m_view.beginPan();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        // Another button during a stroke: no longer one finger.
        cancelStroke();
        m_drag = Drag::none;
        return;
    }
    if (!insideContent(toContent(position))) {
        m_drag = Drag::none;
        return;
    }
    m_drag = Drag::pressed;
    m_pressPosition = position;
    event->accept();
}

void SmartEraseScrollView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    switch (m_drag) {
    case Drag::panning:
        // The offset is the whole distance since the press, not the step since the last event, so
        // beginPan has to come first.
        m_view.pan(position - m_panStart);
        break;
    case Drag::pressed:
        if (QLineF(position, m_pressPosition).length() >= dragThreshold) {
            // The stroke starts where the button went down, so the distance spent reaching the
            // threshold is painted too.
            beginStroke(toContent(m_pressPosition));
            continueStroke(toContent(position));
        }
        break;
    case Drag::painting:
        continueStroke(toContent(position));
        break;
    case Drag::none:
        break;
    }
}

void SmartEraseScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    // The state is cleared before onStroke can run, so the host's callback finds no drag in
    // progress.
    const Drag drag = m_drag;
    m_drag = Drag::none;
    if (drag == Drag::painting && event->button() == Qt::LeftButton) {
        endStroke();
    } else if (drag == Drag::pressed && event->button() == Qt::LeftButton && onStroke) {
        // The press never reached the drag threshold, so it becomes a one-point stroke at the
        // press position, with its width divided by the zoom like any other.
        SmartEraseStroke dot;
        dot.points = {point(toContent(m_pressPosition))};
        dot.width = clampedWidth(m_brushWidth / m_view.zoom());
        dot.isEraser = m_tool == SmartEraseTool::eraser;
        onStroke(dot);
    }
}

void SmartEraseScrollView::wheelEvent(QWheelEvent *event)
{
    if (const std::optional<double> factor = ZoomViewport::wheelZoomFactor(*event)) {
        // The point under the pointer is the anchor of the zoom. A wheel event without a zoom
        // factor scrolls instead, and drops the stroke.
        setZoomScale(m_view.zoom() * *factor, event->position());
        event->accept();
        return;
    }
    cancelStroke();
    QAbstractScrollArea::wheelEvent(event);
}

bool SmartEraseScrollView::viewportEvent(QEvent *event)
{
    if (const std::optional<ZoomViewport::Pinch> pinch = ZoomViewport::pinchZoom(*event)) {
        setZoomScale(m_view.zoom() * pinch->factor, pinch->position);
        // The pinch is used up here, so the base class doesn't handle it as well.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_SmartEraseScrollView.cpp"
