/*
 * Fits the image into the widget's width, paints preview, boxes and handles there, and turns mouse
 * drags into requests. Painting and hit testing both take their geometry from canvasRect(), so
 * what is drawn is what can be grabbed. The mouse handlers never change a candidate: a box moves
 * on screen once setCandidates() brings its new rectangle.
 */
#include "features/enhancement/privacyredaction/RedactionCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "shared/AppTheme.h"

namespace {

constexpr double cornerRadius = 18;
const QColor systemOrange(255, 149, 0);

QColor boxColor(const RedactionCandidate &candidate)
{
    return candidate.isConfirmed ? AppTheme::teal() : systemOrange;
}

} // namespace

RedactionCanvas::RedactionCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("redaction-canvas"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RedactionCanvas::setImageSize(QSize imageSize)
{
    m_imageSize = imageSize;
    // The aspect ratio feeds heightForWidth(), so the layout has to ask for the height again; a
    // repaint alone would keep the old one.
    updateGeometry();
    update();
}

void RedactionCanvas::setPreview(const QImage &preview)
{
    m_preview = preview;
    update();
}

void RedactionCanvas::setCandidates(const std::vector<RedactionCandidate> &candidates)
{
    m_candidates = candidates;
    update();
}

// Fills the width first and falls back to the height limit. A 1000 × 2000 image in 400 points
// would be 800 high, so it becomes 140 × 280. Without an image or width the result is empty, which
// paintEvent() takes as nothing to draw.
QRectF RedactionCanvas::canvasRectFor(QSizeF available) const
{
    if (m_imageSize.isEmpty() || available.isEmpty())
        return {};
    const double aspect = double(m_imageSize.width()) / m_imageSize.height();
    double width = available.width();
    double height = width / aspect;
    if (height > maximumHeight) {
        height = maximumHeight;
        width = height * aspect;
    }
    return QRectF(0, 0, std::round(width), std::round(height));
}

QRectF RedactionCanvas::canvasRect() const
{
    // Passes the height limit, not the widget's own height, so the canvas follows from the width
    // alone and agrees with heightForWidth().
    return canvasRectFor(QSizeF(width(), maximumHeight));
}

int RedactionCanvas::heightForWidth(int width) const
{
    return int(std::ceil(canvasRectFor(QSizeF(width, maximumHeight)).height()));
}

QSize RedactionCanvas::sizeHint() const
{
    return QSize(600, heightForWidth(600));
}

QRectF RedactionCanvas::storedRect(const RedactionCandidate &candidate) const
{
    const QRectF canvas = canvasRect();
    return QRectF(canvas.x() + candidate.rect.x() * canvas.width(), canvas.y() + candidate.rect.y() * canvas.height(),
        candidate.rect.width() * canvas.width(), candidate.rect.height() * canvas.height());
}

// Grows a small box evenly about its centre: a stored 10 × 40 is drawn, and can be grabbed, as 24
// × 40. The candidate's rectangle stays as it is.
QRectF RedactionCanvas::drawnBox(const RedactionCandidate &candidate) const
{
    const QRectF stored = storedRect(candidate);
    QRectF box(0, 0, std::max(smallestBox, stored.width()), std::max(smallestBox, stored.height()));
    box.moveCenter(stored.center());
    return box;
}

// Uses the stored corner, the one a resize moves, so on a box below the minimum size the handle
// sits inside the drawn outline.
QPointF RedactionCanvas::handleCentre(const RedactionCandidate &candidate) const
{
    return storedRect(candidate).bottomRight();
}

void RedactionCanvas::paintEvent(QPaintEvent *)
{
    const QRectF canvas = canvasRect();
    if (canvas.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(canvas.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.save();
    // Cuts the image, boxes and handles to the rounded corners until restore(), which lifts the
    // clip so the border is stroked at its full width.
    painter.setClipPath(outline);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(canvas, m_preview);
    for (const RedactionCandidate &candidate : m_candidates) {
        const QColor color = boxColor(candidate);
        QColor fill = color;
        fill.setAlphaF(0.12);
        const QRectF box = drawnBox(candidate);
        painter.fillRect(box, fill);
        painter.setPen(QPen(color, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide straddles its path, so the inset of 1 keeps the stroke inside the box.
        painter.drawRect(box.adjusted(1, 1, -1, -1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(handleCentre(candidate), handleDiameter / 2, handleDiameter / 2);
    }
    painter.restore();
    QColor stroke = AppTheme::ink();
    stroke.setAlphaF(0.12);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void RedactionCanvas::mousePressEvent(QMouseEvent *event)
{
    m_drag.reset();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    // The topmost element under the pointer: later candidates lie above, a handle above its box.
    for (auto candidate = m_candidates.rbegin(); candidate != m_candidates.rend(); ++candidate) {
        const QPointF fromHandle = point - handleCentre(*candidate);
        if (std::hypot(fromHandle.x(), fromHandle.y()) <= handleDiameter / 2) {
            // Keeps the id, not a pointer or index, because setCandidates() can replace the list
            // while the drag is running.
            m_drag = Drag {candidate->id, true, point, false};
            return;
        }
        if (drawnBox(*candidate).contains(point)) {
            m_drag = Drag {candidate->id, false, point, false};
            return;
        }
    }
}

void RedactionCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    const QPointF point = event->position();
    // Travel is measured from the press until it reaches the threshold: (6, 8) is exactly 10 and
    // starts the drag. After that, moves back towards the press point are reported too.
    if (!m_drag->started) {
        const QPointF travel = point - m_drag->pressedAt;
        if (std::hypot(travel.x(), travel.y()) < dragThreshold)
            return;
        m_drag->started = true;
    }
    const QRectF canvas = canvasRect();
    // Not clamped here: a pointer outside the canvas gives negative or oversized values, which the
    // receiver has to bound.
    const QPointF inCanvas = point - canvas.topLeft();
    if (m_drag->resizes)
        Q_EMIT resizeRequested(m_drag->id, inCanvas, canvas.size());
    else
        Q_EMIT moveRequested(m_drag->id, inCanvas, canvas.size());
}

void RedactionCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.reset();
}

void RedactionCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSizeF size = canvasRect().size();
    // A change of height alone leaves the canvas as it was and emits nothing. The member starts as
    // an invalid size, so the first resize does emit, even for an empty canvas.
    if (size != m_lastCanvas) {
        m_lastCanvas = size;
        Q_EMIT canvasSizeChanged(size);
    }
}

#include "moc_RedactionCanvas.cpp"
