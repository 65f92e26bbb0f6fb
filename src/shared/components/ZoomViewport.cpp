/*
 * Keeps a fitted size and a zoom factor, and maps between content and viewport points through one
 * relation: viewport point = gap + content point * zoom - scroll. Callers fit the content first,
 * then zoom or pan; a change of zoom recomputes the scroll limits before the content is placed
 * again. In bars mode the scroll position lives in the area's scroll bars, in free mode in a
 * member, and scroll() and scrollTo() hide the difference from most of the other methods.
 */
#include "shared/components/ZoomViewport.h"

#include <QAbstractScrollArea>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Half the spare room centres the content; once that falls below the margin, the margin wins.
// Viewport 200, content 100, margin 10 gives 50; content 300 gives 10.
double zoomViewportGap(double viewport, double zoomedContent, double margin)
{
    return std::max((viewport - zoomedContent) / 2, margin);
}

// Sets a flag for as long as it lives.
class ZoomViewportAdjusting final
{
public:
    explicit ZoomViewportAdjusting(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    // Restores the earlier value instead of false, so a nested scope does not end the outer one's
    // adjusting early.
    ~ZoomViewportAdjusting() { m_flag = m_was; }
    ZoomViewportAdjusting(const ZoomViewportAdjusting &) = delete;
    ZoomViewportAdjusting &operator=(const ZoomViewportAdjusting &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

ZoomViewport::ZoomViewport(QAbstractScrollArea &area, const Options &options)
    : m_area(area)
    , m_options(options)
{ }

double ZoomViewport::fitScale(QSizeF area, QSizeF content)
{
    // The smaller ratio keeps both sides inside: 200 x 100 into 100 x 100 gives min(0.5, 1) = 0.5.
    // Both content sides must be nonzero, as they are divisors.
    return std::min(area.width() / content.width(), area.height() / content.height());
}

QPointF ZoomViewport::contentOrigin(QSizeF viewport, QSizeF zoomedContent, QPointF scroll)
{
    return QPointF(zoomViewportGap(viewport.width(), zoomedContent.width(), 0),
               zoomViewportGap(viewport.height(), zoomedContent.height(), 0))
        - scroll;
}

std::optional<double> ZoomViewport::wheelZoomFactor(const QWheelEvent &event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return std::nullopt;
    // A wheel notch is 120 units, so 240 gives 1.25 squared = 1.5625 and -120 gives 0.8; finer
    // wheels get fractional powers, and equal turns back and forth cancel out.
    return std::pow(wheelZoomStep, event.angleDelta().y() / 120.0);
}

std::optional<ZoomViewport::Pinch> ZoomViewport::pinchZoom(const QEvent &event)
{
    if (event.type() != QEvent::NativeGesture)
        return std::nullopt;
    const auto &gesture = static_cast<const QNativeGestureEvent &>(event);
    if (gesture.gestureType() != Qt::ZoomNativeGesture)
        return std::nullopt;
    // The gesture reports a change relative to the current scale, so 0.1 becomes the factor 1.1.
    return Pinch {1 + gesture.value(), gesture.position()};
}

double ZoomViewport::clampedZoom(double zoom) const
{
    // std::clamp requires the minimum not to exceed the maximum, so setZoomLimits() must be given
    // them in order. New limits leave the current zoom alone until the next clamped change.
    return std::clamp(zoom, m_options.minimumZoom, m_options.maximumZoom);
}

void ZoomViewport::setZoomLimits(double minimum, double maximum)
{
    m_options.minimumZoom = minimum;
    m_options.maximumZoom = maximum;
}

QSizeF ZoomViewport::fitting(QSizeF content, QSizeF area) const
{
    const double margins = 2 * m_options.margin;
    // The floor of 1 keeps the scale positive when the margins use up the area: width 30 with
    // margin 20 leaves 1, not -10.
    const QSizeF room(std::max(area.width() - margins, 1.0), std::max(area.height() - margins, 1.0));
    return content * fitScale(room, content);
}

bool ZoomViewport::fit(QSizeF content, QSizeF area)
{
    const QSizeF fitted = fitting(content, area);
    // An unchanged size returns early, so refitting after a harmless resize keeps the user's zoom.
    // After clear() the stored size is invalid, so the next real fit counts as new.
    if (fitted == m_fittedSize)
        return false;
    m_fittedSize = fitted;
    m_zoom = 1;
    return true;
}

void ZoomViewport::clear()
{
    m_fittedSize = QSizeF();
    m_zoom = 1;
}

void ZoomViewport::setZoom(double zoom)
{
    m_zoom = zoom;
    updateRanges();
}

void ZoomViewport::zoomAbout(double zoom, QPointF anchor)
{
    // Must be read before setZoom(), since toContent() uses the current zoom and gaps. Without
    // margins, going from 1 to 2 about x = 100 in unscrolled, overflowing content holds point 100;
    // it then lies at 200 and place() scrolls to 100.
    const QPointF held = toContent(anchor);
    setZoom(clampedZoom(zoom));
    place(held * m_zoom, anchor);
}

QSizeF ZoomViewport::viewportSize() const
{
    return QSizeF(m_area.viewport()->size());
}

QMarginsF ZoomViewport::insets() const
{
    const QSizeF viewport = viewportSize();
    const QSizeF zoomed = zoomedSize();
    const double h = zoomViewportGap(viewport.width(), zoomed.width(), m_options.margin);
    const double v = zoomViewportGap(viewport.height(), zoomed.height(), m_options.margin);
    return {h, v, h, v};
}

QPointF ZoomViewport::origin() const
{
    const QMarginsF gaps = insets();
    return QPointF(gaps.left(), gaps.top()) - scroll();
}

QPointF ZoomViewport::toContent(QPointF viewportPoint) const
{
    return (viewportPoint - origin()) / m_zoom;
}

QPointF ZoomViewport::toViewport(QPointF contentPoint) const
{
    return origin() + contentPoint * m_zoom;
}

QPointF ZoomViewport::scroll() const
{
    if (m_options.scrolling == Scrolling::free)
        return m_scroll;
    return QPointF(m_area.horizontalScrollBar()->value(), m_area.verticalScrollBar()->value());
}

QPointF ZoomViewport::maximumScroll() const
{
    // Nothing to scroll while the content sits in the middle.
    const QSizeF viewport = viewportSize();
    const QSizeF zoomed = zoomedSize();
    const double margins = 2 * m_options.margin;
    // The margins count as scrollable length: zoomed width 300, margin 10 and viewport 200 give
    // 300 + 20 - 200 = 120.
    return {std::max(0.0, zoomed.width() + margins - viewport.width()),
        std::max(0.0, zoomed.height() + margins - viewport.height())};
}

void ZoomViewport::scrollTo(QPointF scroll)
{
    if (m_options.scrolling == Scrolling::free) {
        const QPointF most = maximumScroll();
        m_scroll = QPointF(std::clamp(scroll.x(), 0.0, most.x()), std::clamp(scroll.y(), 0.0, most.y()));
        m_area.viewport()->update();
        return;
    }
    m_area.horizontalScrollBar()->setValue(int(std::lround(scroll.x())));
    m_area.verticalScrollBar()->setValue(int(std::lround(scroll.y())));
}

void ZoomViewport::updateRanges()
{
    if (m_options.scrolling == Scrolling::free) {
        // Scrolling to the present position clamps it to the new limits and repaints the viewport.
        scrollTo(m_scroll);
        return;
    }
    const ZoomViewportAdjusting adjusting(m_adjusting);
    const QPointF most = maximumScroll();
    const QSize viewport = m_area.viewport()->size();
    // Changing a range can move the bar's value and emit its signals, hence the adjusting flag
    // above. Rounding up keeps the last fraction of a pixel reachable.
    m_area.horizontalScrollBar()->setRange(0, int(std::ceil(most.x())));
    m_area.verticalScrollBar()->setRange(0, int(std::ceil(most.y())));
    m_area.horizontalScrollBar()->setPageStep(viewport.width());
    m_area.verticalScrollBar()->setPageStep(viewport.height());
}

void ZoomViewport::place(QPointF zoomedPoint, QPointF at)
{
    const ZoomViewportAdjusting adjusting(m_adjusting);
    const QMarginsF gaps = insets();
    // Solves at = gap + zoomedPoint - scroll for the scroll; scrollTo() then limits it, so near an
    // edge the point may land elsewhere.
    scrollTo(QPointF(gaps.left(), gaps.top()) + zoomedPoint - at);
}

void ZoomViewport::beginPan()
{
    // Free scrolling holds the content's place, whatever the gaps do meanwhile.
    m_panStart = m_options.scrolling == Scrolling::free ? origin() : scroll();
}

// `moved` is the whole movement since beginPan(), not a step since the last call, so rounding does
// not add up. Dragging right by 10 lowers the scroll by 10.
void ZoomViewport::pan(QPointF moved)
{
    if (m_options.scrolling == Scrolling::free) {
        const QMarginsF gaps = insets();
        // The start holds an origin here, and origin = gap - scroll, so the scroll is the current
        // gap minus the wanted origin.
        scrollTo(QPointF(gaps.left(), gaps.top()) - (m_panStart + moved));
        return;
    }
    // Whole pixels of movement, as a scroll bar moves.
    scrollTo(m_panStart - QPointF(std::lround(moved.x()), std::lround(moved.y())));
}
