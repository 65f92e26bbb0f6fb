/*
 * Holds one image and repaints it scaled to the widget. paintEvent only passes the widget's state
 * to the static paint, which can draw the same picture with another painter and takes the target
 * rectangle from placement.
 */
#include "shared/components/ResultImagePreview.h"

#include <QPainter>

#include "shared/components/TransparencyCheckerboard.h"

ResultImagePreview::ResultImagePreview(
    const QImage &image, bool usesTransparencyBackdrop, ContentMode contentMode, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_backdrop(usesTransparencyBackdrop)
    , m_mode(contentMode)
{ }

void ResultImagePreview::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF ResultImagePreview::placement(const QSizeF &imageSize, const QRectF &area, ContentMode mode)
{
    // An empty size has no proportions to scale, so the result is a null rectangle.
    if (imageSize.isEmpty() || area.isEmpty())
        return {};
    QSizeF size = imageSize;
    // A 200 x 100 image in a 100 x 100 area at the origin becomes 100 x 50 at (0, 25) when fitted,
    // and stays 200 x 100 at (-50, 0) when filling.
    size.scale(area.size(), mode == ContentMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return {QPointF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), size};
}

void ResultImagePreview::paint(
    QPainter &painter, const QRectF &area, const QImage &image, bool usesTransparencyBackdrop, ContentMode mode)
{
    painter.save();
    // Cuts off what a filling picture draws beyond the area, while keeping any clip the caller had
    // set.
    painter.setClipRect(area, Qt::IntersectClip);
    if (usesTransparencyBackdrop)
        TransparencyCheckerboard::paint(painter, area);
    if (!image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placement(image.size(), area, mode), image);
    }
    painter.restore();
}

void ResultImagePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_image, m_backdrop, m_mode);
}

#include "moc_ResultImagePreview.cpp"
