/*
 * Paints an image with its annotation layers and turns mouse, wheel and pinch input into
 * selections, additions and edits, reported through callbacks. Points pass through three spaces:
 * viewport pixels, canvas points (the image at its fitted size, before zoom) and image pixels. The
 * owner hands in state through update. A press stays undecided until it moves far enough to be a
 * drag; then beginEdit, editStep and finishEditing run in that order, with m_active keeping the
 * layer as it was when the edit began.
 */
#include "features/enhancement/annotation/AnnotationScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/annotation/ImageAnnotationService.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/AccessibleValue.h"

namespace {

// These are distances on screen. Code that compares in canvas or image space divides them by the
// zoom, so handles and tolerance feel the same at each zoom level.
constexpr double hitTolerance = 14;
constexpr double handleOffset = 28;
constexpr double handleGrab = 22;
constexpr double handleRadius = 9;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double angle(QPointF v)
{
    return std::atan2(v.y(), v.x());
}

qint64 truncated(double value)
{
    // Converting NaN or infinity to an integer is undefined in C++, hence the 0. Other values lose
    // their fraction: 99.9 becomes 99.
    return std::isfinite(value) ? static_cast<qint64>(value) : 0;
}

QColor teal()
{
    return QColor(48, 176, 199);
}

} // namespace

AnnotationScrollView::AnnotationScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_view(*this, {minimumZoom, maximumZoom, margin, ZoomViewport::Scrolling::free})
{
    setObjectName(QStringLiteral("annotation-canvas"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    updateAccessibility();
    setAccessibleName(AppLocalization::string(QStringLiteral("annotation.canvas.label")));
}

AnnotationScrollView::~AnnotationScrollView() = default;

void AnnotationScrollView::update(const AnnotationCanvasView &view)
{
    // cacheKey identifies the image's contents without comparing pixels, so repeated updates with
    // the same image keep the zoom, scroll position and running edit.
    if (m_image.isNull() || view.image.cacheKey() != m_image.cacheKey()) {
        finishEditing();
        m_image = view.image;
        // Large images are painted from a reduced copy, while geometry stays in imageSize()
        // pixels.
        m_display = m_image.width() > displayDimension || m_image.height() > displayDimension
            ? m_image.scaled(displayDimension, displayDimension, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : m_image;
        m_view.clear();
        // compositeBelow checks only the layers, not the picture under them, so its cache has to
        // be dropped with the old image.
        m_composites.clear();
        layoutCanvas();
    }
    m_layers = view.layers;
    m_selected = view.selectedIndex;
    m_mode = view.mode;
    // Switching to move mode drops a press that is still undecided, so its release neither selects
    // nor adds. A running pan goes on.
    if (m_mode == AnnotationCanvasMode::move && m_drag != Drag::panning)
        m_drag = Drag::none;
    // Only a changed ID returns to zoom 1 and the start position; ordinary updates leave the view
    // alone.
    if (view.resetID != m_resetID) {
        m_resetID = view.resetID;
        m_view.setZoom(1);
        m_view.scrollTo(QPointF(0, 0));
    }
    updateAccessibility();
    viewport()->update();
}

void AnnotationScrollView::finishEditing()
{
    if (!m_active)
        return;
    // Cleared before the callback, so if onEnd leads back here the second call returns at once and
    // the end is reported once per edit.
    m_active.reset();
    if (onEnd)
        onEnd();
}

double AnnotationScrollView::displayScale() const
{
    // Canvas points per image pixel: an image 4000 wide fitted to 500 gives 0.125. The lower limit
    // of 1 avoids dividing by zero.
    return m_view.fittedSize().width() / std::max(1.0, imageSize().width());
}

QPointF AnnotationScrollView::toImage(QPointF p) const
{
    const QSizeF fitted = m_view.fittedSize();
    return {p.x() * imageSize().width() / std::max(1.0, fitted.width()),
        p.y() * imageSize().height() / std::max(1.0, fitted.height())};
}

QPointF AnnotationScrollView::toCanvas(QPointF viewportPoint) const
{
    return m_view.toContent(viewportPoint);
}

QPointF AnnotationScrollView::toViewport(QPointF canvasPoint) const
{
    return m_view.toViewport(canvasPoint);
}

void AnnotationScrollView::layoutCanvas()
{
    const QSizeF bounds(viewport()->size());
    if (m_image.isNull() || bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // Refitting ends the edit and scrolls back to the start, so it happens only when the fitted
    // size really changes. Otherwise the scroll ranges alone are renewed.
    if (m_view.fitting(imageSize(), bounds) != m_view.fittedSize()) {
        finishEditing();
        m_view.fit(imageSize(), bounds);
        m_view.updateRanges();
        m_view.scrollTo(QPointF(0, 0));
        viewport()->update();
    }
    m_view.updateRanges();
}

void AnnotationScrollView::setZoomScale(double zoom, std::optional<QPointF> anchor)
{
    // Clamping comes before the comparison, so zooming further at a limit does nothing and does
    // not end an edit. The anchor is a viewport point, by default the centre.
    zoom = m_view.clampedZoom(zoom);
    if (m_view.fittedSize().isEmpty() || zoom == m_view.zoom())
        return;
    finishEditing();
    m_view.zoomAbout(zoom, anchor.value_or(QRectF(viewport()->rect()).center()));
    updateAccessibility();
}

bool AnnotationScrollView::validIndex(std::optional<int> index) const
{
    return index && *index >= 0 && *index < m_layers.size();
}

std::optional<int> AnnotationScrollView::hit(QPointF canvasPoint) const
{
    if (m_image.isNull() || m_layers.isEmpty())
        return std::nullopt;
    const QSizeF size = imageSize();
    // Turns the screen tolerance into image pixels: at zoom 2, with an image 4000 wide fitted to
    // 500, it is 14 / 2 * 4000 / 500 = 56.
    const double tolerance = hitTolerance / m_view.zoom() * size.width() / std::max(1.0, m_view.fittedSize().width());
    const QPointF q = toImage(canvasPoint);
    // Later layers are painted over earlier ones, so the search runs backwards and finds the
    // topmost.
    for (int i = int(m_layers.size()) - 1; i >= 0; --i) {
        const AnnotationLayer &layer = m_layers.at(i);
        bool invertible = false;
        // Taking the point back into the base's frame tests a turned layer against its own box,
        // not the larger upright box around it.
        const QPointF mapped = layer.affineTransform(size).inverted(&invertible).map(q);
        if (!invertible)
            continue;
        // The base's frame is enlarged by the scale when shown, so the tolerance shrinks by it: 56
        // at scale 2 becomes 28, which again shows as 56.
        const double grow = tolerance / std::max(layer.transform().scale, 1e-6);
        if (layer.baseLayer().pixelBounds(size).adjusted(-grow, -grow, grow, grow).contains(mapped))
            return i;
    }
    return std::nullopt;
}

QPointF AnnotationScrollView::displayPoint(QPointF imagePoint, const AnnotationLayer &layer) const
{
    if (m_image.isNull())
        return {};
    // Takes a point of the untransformed layer in image pixels and gives the canvas point where it
    // shows, before zoom.
    return layer.affineTransform(imageSize()).map(imagePoint) * displayScale();
}

QList<AnnotationScrollView::HandlePoint> AnnotationScrollView::handles() const
{
    if (m_mode == AnnotationCanvasMode::move || m_image.isNull() || !validIndex(m_selected))
        return {};
    const AnnotationLayer &layer = m_layers.at(*m_selected);
    const QSizeF size = imageSize();
    const QRectF b = layer.baseLayer().pixelBounds(size);
    // Screen pixels per pixel of the base layer. With displayScale 0.125, zoom 2 and scale 2 it is
    // 0.5, so the offset of 28 becomes 56 base pixels and still shows as 28. The lower limit keeps
    // the division finite.
    const double g = std::max(displayScale() * m_view.zoom() * layer.transform().scale, 0.001);
    const double d = handleOffset / g;
    QList<HandlePoint> list {
        {Handle::rotate, displayPoint(QPointF(b.center().x(), b.top() - d), layer)},
        {Handle::resize, displayPoint(QPointF(b.right() + 0.65 * d, b.bottom() + 0.65 * d), layer)},
    };
    if (const auto *arrow = layer.baseLayer().as<AnnotationLayer::Arrow>()) {
        list.append({Handle::start,
            displayPoint(QPointF(arrow->start.x() * size.width(), arrow->start.y() * size.height()), layer)});
        list.append(
            {Handle::end, displayPoint(QPointF(arrow->end.x() * size.width(), arrow->end.y() * size.height()), layer)});
    }
    return list;
}

std::optional<AnnotationScrollView::Handle> AnnotationScrollView::handleAt(QPointF canvasPoint) const
{
    const double reach = handleGrab / m_view.zoom();
    // The first handle within reach wins, so where handles overlap, rotate and resize come before
    // an arrow's ends.
    for (const HandlePoint &handle : handles()) {
        if (distance(handle.point, canvasPoint) <= reach)
            return handle.kind;
    }
    return std::nullopt;
}

void AnnotationScrollView::selectOrAdd(QPointF p)
{
    // An existing layer is tried first, so a click on one selects it even in add mode. A new layer
    // needs a click inside the image; any other click clears the selection.
    if (const std::optional<int> index = hit(p)) {
        m_selected = index;
        if (onSelect)
            onSelect(index);
    } else if (const QSizeF fitted = m_view.fittedSize(); m_mode == AnnotationCanvasMode::add && p.x() >= 0
               && p.y() >= 0 && p.x() <= fitted.width() && p.y() <= fitted.height()) {
        if (onAdd)
            onAdd(QPointF(p.x() / fitted.width(), p.y() / fitted.height()));
    } else {
        m_selected.reset();
        if (onSelect)
            onSelect(std::nullopt);
    }
    updateAccessibility();
    viewport()->update();
}

bool AnnotationScrollView::beginEdit(QPointF touchDown)
{
    if (m_image.isNull())
        return false;
    const std::optional<Handle> handle = handleAt(touchDown);
    // Handles belong to the selected layer and win over whatever layer lies under the pointer.
    const std::optional<int> index = handle ? m_selected : hit(touchDown);
    if (!validIndex(index))
        return false;
    m_selected = index;
    if (onSelect)
        onSelect(index);
    // The layer and the starting point are kept unchanged for the whole drag, since each step is
    // computed from them.
    m_active = Active {*index, m_layers.at(*index), toImage(touchDown), handle};
    return true;
}

void AnnotationScrollView::editStep(QPointF canvasPoint)
{
    if (!m_active || !validIndex(m_active->index))
        return;
    const QSizeF size = imageSize();
    const double w = size.width();
    const double h = size.height();
    // Each step applies the full movement since the press to the original layer, so rounding and
    // clamping do not add up from step to step.
    const QPointF cur = toImage(canvasPoint);
    const QPointF start = m_active->point;
    const AnnotationLayer &a = m_active->layer;
    const AnnotationTransform t = a.transform();
    const QPointF c = a.pixelBounds(size).center();
    std::optional<AnnotationLayer> replacement;
    if (!m_active->handle) {
        const QPointF moved = c + (cur - start);
        // The centre stays within the image. On an image 1000 wide, a centre at 900 dragged 300 to
        // the right stops at 1000, adding 0.1 to the translation.
        const QPointF n(std::clamp(moved.x(), 0.0, w), std::clamp(moved.y(), 0.0, h));
        replacement = AnnotationLayer::transformed(
            a, {t.translation + QPointF((n.x() - c.x()) / w, (n.y() - c.y()) / h), t.scale, t.rotation});
    } else if (*m_active->handle == Handle::rotate) {
        // Adds the angle swept around the centre since the press. Crossing the left side of the
        // centre can change the stored value by a full turn, which looks the same.
        replacement
            = AnnotationLayer::transformed(a, {t.translation, t.scale, t.rotation + angle(cur - c) - angle(start - c)});
    } else if (*m_active->handle == Handle::resize) {
        // Scale follows the ratio of distances from the centre: pressed at 100 and pulled to 150,
        // scale 1 becomes 1.5. The minimum of 1 avoids dividing by zero when the press is on the
        // centre.
        const double r0 = std::max(distance(start, c), 1.0);
        const double r1 = distance(cur, c);
        replacement
            = AnnotationLayer::transformed(a, {t.translation, std::clamp(t.scale * r1 / r0, 0.15, 5.0), t.rotation});
    } else if (const auto *arrow = a.baseLayer().as<AnnotationLayer::Arrow>()) {
        // The transform goes into the points and the width: a plain arrow, the other end unmoved.
        const QTransform m = a.affineTransform(size);
        const QPointF unitCur(cur.x() / w, cur.y() / h);
        const auto shown = [&](QPointF unit) {
            const QPointF p = m.map(QPointF(unit.x() * w, unit.y() * h));
            return QPointF(p.x() / w, p.y() / h);
        };
        const bool movesStart = *m_active->handle == Handle::start;
        // The old scale is multiplied into strokeScale because the new arrow has no transform;
        // without that its line would change width as soon as an end is dragged.
        replacement = AnnotationLayer(AnnotationLayer::Arrow {movesStart ? unitCur : shown(arrow->start),
            movesStart ? shown(arrow->end) : unitCur, arrow->color, arrow->strokeScale * t.scale});
    }
    if (!replacement)
        return;
    // The local list changes before the owner is told, so the repaint does not depend on a new
    // update.
    m_layers[m_active->index] = *replacement;
    if (onChange)
        onChange(m_active->index, *replacement);
    viewport()->update();
    updateAccessibility();
}

void AnnotationScrollView::updateAccessibility()
{
    const AnnotationLayer *layer = validIndex(m_selected) ? &m_layers.at(*m_selected) : nullptr;
    const AnnotationTransform t = layer ? layer->transform() : AnnotationTransform {};
    QString position = QStringLiteral("0,0");
    if (layer) {
        // Without an image a size of 1 by 1 stands in, so the percentages below do not divide by
        // zero.
        const QSizeF size = m_image.isNull() ? QSizeF(1, 1) : imageSize();
        const QRectF r = layer->pixelBounds(size);
        position = QStringLiteral("%1,%2")
                       .arg(truncated(r.center().x() / size.width() * 100))
                       .arg(truncated(r.center().y() / size.height() * 100));
    }
    // The selected layer is counted from 1, with 0 for none; zoom and scale are percentages and
    // rotation is in degrees.
    m_accessibilityValue = AppLocalization::format(QStringLiteral("annotation.canvas.accessibility.format"),
        {truncated(m_view.zoom() * 100), qint64(m_layers.size()), m_selected ? qint64(*m_selected + 1) : qint64(0),
            truncated(t.rotation * 180 / M_PI), truncated(t.scale * 100), position});
    AccessibleValue::set(this, m_accessibilityValue);
}

void AnnotationScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutCanvas();
}

void AnnotationScrollView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::AlternateBase));
    if (m_image.isNull() || m_view.fittedSize().isEmpty())
        return;
    const QSizeF size = imageSize();
    painter.save();
    painter.translate(canvasOrigin());
    // From here the painter works in image pixels, so layers use the same coordinates as hit
    // testing whatever the size of m_display.
    painter.scale(m_view.zoom() * displayScale(), m_view.zoom() * displayScale());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), m_display);
    for (int i = 0; i < m_layers.size(); ++i) {
        const AnnotationLayer &layer = m_layers.at(i);
        ImageAnnotationService::draw(
            layer, ImageAnnotationService::samplesLayersBelow(layer) ? compositeBelow(i) : m_display, painter, size);
    }
    // The outline and handles are drawn in viewport pixels, so their lines and markers keep their
    // size when zooming.
    painter.restore();

    if (m_mode == AnnotationCanvasMode::move || !validIndex(m_selected))
        return;
    const AnnotationLayer &layer = m_layers.at(*m_selected);
    const QRectF b = layer.baseLayer().pixelBounds(size);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto shown = [&](QPointF p) { return toViewport(displayPoint(p, layer)); };
    // Each corner is mapped separately, so the outline turns with the layer.
    QPolygonF outline {shown(b.topLeft()), shown(b.topRight()), shown(b.bottomRight()), shown(b.bottomLeft())};
    QPen dashed(teal(), 2);
    dashed.setDashPattern({2.5, 1.5});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline);
    for (const HandlePoint &handle : handles()) {
        const QPointF at = toViewport(handle.point);
        painter.setPen(QPen(teal(), 2));
        if (handle.kind == Handle::rotate)
            painter.drawLine(shown(QPointF(b.center().x(), b.top())), at);
        else if (handle.kind == Handle::resize)
            painter.drawLine(shown(b.bottomRight()), at);
        const QRectF marker(at - QPointF(handleRadius, handleRadius), QSizeF(2 * handleRadius, 2 * handleRadius));
        painter.setBrush(Qt::white);
        if (handle.kind == Handle::resize)
            painter.drawRect(marker);
        else
            painter.drawEllipse(marker);
        if (handle.kind == Handle::rotate)
            SystemSymbols::icon(QStringLiteral("arrow.clockwise"))
                .paint(&painter, marker.adjusted(3, 3, -3, -3).toAlignedRect());
    }
}

const QImage &AnnotationScrollView::compositeBelow(int index)
{
    // One composite is kept per index and reused while the layers below hold the same payloads, so
    // dragging a layer above them renders nothing anew. The stored copies keep those payloads
    // alive, so a new payload cannot take an old one's address and pass as equal.
    Composite &composite = m_composites[index];
    bool same = composite.below.size() == index && !composite.image.isNull();
    for (int i = 0; same && i < index; ++i)
        same = composite.below.at(i).isSameValue(m_layers.at(i));
    if (!same) {
        composite.below = m_layers.mid(0, index);
        composite.image = ImageAnnotationService::renderImage(m_display, composite.below, imageSize());
    }
    return composite.image;
}

void AnnotationScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button during a drag: no longer one finger.
        finishEditing();
        return;
    }
    m_pressPosition = event->position();
    if (m_mode == AnnotationCanvasMode::move) {
        m_drag = Drag::panning;
        m_view.beginPan();
    } else {
        // Whether this is a click or a drag is decided by the later move or release.
        m_drag = Drag::pressed;
    }
    event->accept();
}

void AnnotationScrollView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    switch (m_drag) {
    case Drag::pressed:
        if (distance(position, m_pressPosition) >= QApplication::startDragDistance()) {
            // The edit starts from the press position, not the current one, so the handle or layer
            // first touched is taken; the step that follows makes up the distance already moved.
            const QPointF touchDown = toCanvas(m_pressPosition);
            if (beginEdit(touchDown)) {
                m_drag = Drag::editing;
                editStep(toCanvas(position));
            } else {
                // A drag from empty canvas neither edits nor scrolls.
                m_drag = Drag::refused;
            }
        }
        break;
    case Drag::editing:
        // If a zoom, scroll or other button has ended the edit, m_active is empty and this does
        // nothing until a new press starts one.
        editStep(toCanvas(position));
        break;
    case Drag::panning:
        // The offset is the whole distance since the press, not since the last event.
        m_view.pan(position - m_pressPosition);
        break;
    case Drag::none:
    case Drag::refused:
        break;
    }
}

void AnnotationScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::none;
    if (drag == Drag::pressed) {
        // A click counts where it was pressed, so slight movement before the release does not
        // shift it.
        selectOrAdd(toCanvas(m_pressPosition));
    } else if (drag == Drag::editing) {
        // The release may lie beyond the last move event, so one more step is applied before the
        // edit is closed.
        editStep(toCanvas(event->position()));
        finishEditing();
    }
}

void AnnotationScrollView::wheelEvent(QWheelEvent *event)
{
    if (const std::optional<double> factor = ZoomViewport::wheelZoomFactor(*event)) {
        setZoomScale(m_view.zoom() * *factor, event->position());
        event->accept();
        return;
    }
    // Scrolling shifts the canvas under the pointer, so a running edit is closed first.
    finishEditing();
    // Exact pixel distances are preferred. Otherwise a usual wheel notch of 120 scrolls 40 pixels.
    const QPointF delta
        = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 3 : QPointF(event->pixelDelta());
    m_view.scrollTo(m_view.scroll() - delta);
    event->accept();
}

bool AnnotationScrollView::viewportEvent(QEvent *event)
{
    // Pinches are caught before the normal viewport handling and zoom about their own position;
    // returning true marks them as handled.
    if (const std::optional<ZoomViewport::Pinch> pinch = ZoomViewport::pinchZoom(*event)) {
        setZoomScale(m_view.zoom() * pinch->factor, pinch->position);
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_AnnotationScrollView.cpp"
