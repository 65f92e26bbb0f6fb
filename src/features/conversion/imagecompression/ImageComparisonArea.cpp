/*
 * Shows two images over each other with a movable divider: the compressed one fills the area and
 * the original covers it up to the split. The split is a fraction of the width, so it keeps its
 * relative place when the widget is resized. A left drag changes it, which repaints and emits
 * splitPositionChanged. While there are no images to show, a faint fill and the spinner take their
 * place.
 */
#include "features/conversion/imagecompression/ImageComparisonArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"

namespace {

constexpr double cornerRadius = 14;

// Where `image` is drawn to cover `area`: aspect kept, centred, overflow outside.
QRectF coveringRect(const QSize &image, const QRectF &area)
{
    // An empty image would divide by zero below.
    if (image.isEmpty())
        return area;
    // The larger ratio leaves no gap. A 400x300 image in an 800x400 area has ratios 2 and 1.33, so
    // it is drawn at 800x600 and loses 100 at the top and at the bottom.
    const double scale = std::max(area.width() / image.width(), area.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// A soft shadow under `shape`: a few widening, fading copies.
void paintShadow(QPainter &painter, const QPainterPath &shape, double opacity, double radius)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = 3;
    // The strokes are centred on the outline and overlap there, so the shadow is darkest at the
    // edge. Their inner halves lie inside the shape, which is why callers fill it afterwards.
    for (int i = steps; i >= 1; --i) {
        QPen pen(QColor(0, 0, 0, int(255 * opacity / steps)));
        pen.setWidthF(radius * 2 * i / steps);
        painter.strokePath(shape, pen);
    }
    painter.restore();
}

// A left-right arrow pair centred on `centre`.
void paintArrows(QPainter &painter, const QPointF &centre, const QColor &colour)
{
    painter.save();
    QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const double half = 6.5;
    const double head = 3;
    painter.drawLine(centre + QPointF(-half, 0), centre + QPointF(half, 0));
    painter.drawPolyline(QPolygonF(
        {centre + QPointF(-half + head, -head), centre + QPointF(-half, 0), centre + QPointF(-half + head, head)}));
    painter.drawPolyline(QPolygonF(
        {centre + QPointF(half - head, -head), centre + QPointF(half, 0), centre + QPointF(half - head, head)}));
    painter.restore();
}

} // namespace

ImageComparisonArea::ImageComparisonArea(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new ActivitySpinner(AppTheme::mutedInk(), 22, this))
{
    setObjectName(QStringLiteral("image-comparison-area"));
    setFixedHeight(areaHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeHorCursor);
    placeSpinner();
}

// The split is left alone, so a new pair appears with the divider where the user last put it.
void ImageComparisonArea::setImages(const QImage &original, const QImage &compressed)
{
    m_original = original;
    m_compressed = compressed;
    m_spinner->setVisible(!hasImages());
    update();
}

void ImageComparisonArea::clearImages()
{
    setImages({}, {});
}

double ImageComparisonArea::clampedSplit(double x, double width)
{
    // Written as a negation so that a NaN width is caught as well as zero and negative ones.
    if (!(width > 0))
        return minimumSplit;
    // Moves keep arriving while the button is held outside the widget, so x may be below 0 or
    // beyond the width.
    return std::max(minimumSplit, std::min(maximumSplit, x / width));
}

// Left edge of the bar, held back so that the whole bar stays inside. The outer max wins when the
// widget is narrower than the bar, giving 0.
double ImageComparisonArea::dividerOffset(double split, double width)
{
    return std::max(0.0, std::min(split * width, width - dividerWidth));
}

// Keeps the full circle inside. Near an edge it stops before the bar does, so the two need not
// share a centre there.
double ImageComparisonArea::handleCentre(double split, double width)
{
    const double radius = handleDiameter / 2;
    return std::max(radius, std::min(split * width, width - radius));
}

void ImageComparisonArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    const double width = area.width();
    const double height = area.height();
    QPainterPath frame;
    // The half-pixel inset puts the 1-pixel outline fully inside the widget instead of cutting it
    // in half at the edge.
    frame.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

    painter.save();
    painter.setClipPath(frame);
    if (hasImages()) {
        painter.drawImage(coveringRect(m_compressed.size(), area), m_compressed);
        painter.save();
        // Intersecting keeps the rounded frame in force; replacing the clip would let the original
        // paint over the corners.
        painter.setClipRect(QRectF(0, 0, std::max(0.0, m_split * width), height), Qt::IntersectClip);
        // Each image is scaled to cover the same area, so the two line up when their proportions
        // match, even if compression reduced the pixel count.
        painter.drawImage(coveringRect(m_original.size(), area), m_original);
        painter.restore();

        QPainterPath bar;
        bar.addRect(QRectF(dividerOffset(m_split, width), 0, dividerWidth, height));
        paintShadow(painter, bar, 0.4, 2);
        painter.fillPath(bar, Qt::white);

        const QPointF centre(handleCentre(m_split, width), height / 2);
        QPainterPath handle;
        handle.addEllipse(centre, handleDiameter / 2, handleDiameter / 2);
        paintShadow(painter, handle, 0.35, 3);
        painter.fillPath(handle, Qt::white);
        paintArrows(painter, centre, AppTheme::ink());
    } else {
        painter.fillRect(area, QColor(0, 0, 0, 8));
    }
    // Drops the frame clip before the outline is drawn, since it would cut off the stroke's outer
    // half.
    painter.restore();

    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.1f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
}

void ImageComparisonArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void ImageComparisonArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press only records where it began, so a plain click does not move the divider.
    m_pressAt = event->position();
    m_dragging = false;
    event->accept();
}

void ImageComparisonArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF travelled = event->position() - *m_pressAt;
    // Distance is measured straight from the press point and only until the drag starts; after
    // that, even small moves and moves back to the start count.
    if (!m_dragging && std::hypot(travelled.x(), travelled.y()) < dragThreshold)
        return;
    m_dragging = true;
    // The split follows the pointer itself, not the distance travelled, so a drag begun away from
    // the divider brings it to the pointer.
    const double split = clampedSplit(event->position().x(), width());
    // Dragging on past a limit gives the same clamped value, so it neither repaints nor emits
    // again.
    if (split != m_split) {
        m_split = split;
        update();
        Q_EMIT splitPositionChanged(m_split);
    }
    event->accept();
}

void ImageComparisonArea::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of any button ends the drag, and later moves are ignored until the next left
    // press.
    m_pressAt.reset();
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// The spinner is in no layout, so it is centred by hand, from the constructor and again on each
// resize.
void ImageComparisonArea::placeSpinner()
{
    const QSize size = m_spinner->sizeHint();
    m_spinner->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

#include "moc_ImageComparisonArea.cpp"
