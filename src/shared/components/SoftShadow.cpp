#include "shared/components/SoftShadow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace SoftShadow {

namespace {

void paintRings(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color, qreal blurRadius,
    const QPointF &offset)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = shape.translated(offset);
    const int steps = std::max(1, int(std::ceil(blurRadius)));
    // Each ring adds the same share; where all rings overlap the shadow reaches `color`.
    const qreal share = 1.0 - std::pow(1.0 - color.alphaF(), 1.0 / steps);
    QColor ring = color;
    ring.setAlphaF(float(share));
    painter.setBrush(ring);
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blurRadius * (qreal(i) - 0.5) / steps;
        const QRectF rect = base.adjusted(-grow, -grow, grow, grow);
        painter.drawRoundedRect(rect, cornerRadius + grow, cornerRadius + grow);
    }
}

// Rendered shadows by size, placement within a device pixel and look: a card repainted (or
// rebuilt with the same size) blends one image instead of filling its rings again.
QCache<QByteArray, QImage> &renderedShadows()
{
    thread_local QCache<QByteArray, QImage> cache(16 * 1024 * 1024);
    return cache;
}

} // namespace

void paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color, qreal blurRadius,
    const QPointF &offset)
{
    if (color.alpha() == 0 || shape.isEmpty())
        return;
    painter.save();
    const QTransform &transform = painter.deviceTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // Only a shift, at the device's own scale, and a plain blend keep a cached image exact.
    const bool cacheable = transform.type() <= QTransform::TxScale && qFuzzyCompare(transform.m11(), ratio)
        && qFuzzyCompare(transform.m22(), ratio) && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!cacheable) {
        paintRings(painter, shape, cornerRadius, color, blurRadius, offset);
        painter.restore();
        return;
    }
    // Rows and columns past the rounded corners are alike: the rings are rendered once around
    // a shape cut down by whole device pixels across its middle, and that middle row and column
    // are stretched back (exact, nothing is interpolated).
    const qreal corner = std::max<qreal>(cornerRadius, 0) + 3;
    const int cutX = std::max(0, int(std::floor((shape.width() - 2 * corner) * ratio)));
    const int cutY = std::max(0, int(std::floor((shape.height() - 2 * corner) * ratio)));
    const QRectF small(shape.topLeft(), QSizeF(shape.width() - cutX / ratio, shape.height() - cutY / ratio));
    // The rings stay within the blur radius of the shape; antialiasing adds a pixel.
    const qreal margin = blurRadius + 2;
    const QRectF bounds = small.translated(offset).adjusted(-margin, -margin, margin, margin);
    const QPointF deviceOrigin = transform.map(bounds.topLeft());
    const QPoint whole(int(std::floor(deviceOrigin.x())), int(std::floor(deviceOrigin.y())));
    const QPointF fraction = deviceOrigin - QPointF(whole);
    const qreal values[] = {small.width(), small.height(), cornerRadius, blurRadius, offset.x(), offset.y(),
        fraction.x(), fraction.y(), ratio, qreal(color.rgba())};
    const QByteArray key(reinterpret_cast<const char *>(values), sizeof values);
    QImage *image = renderedShadows().object(key);
    if (!image) {
        const QSize pixels(int(std::ceil(bounds.width() * ratio + fraction.x())),
            int(std::ceil(bounds.height() * ratio + fraction.y())));
        auto rendered = std::make_unique<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered->fill(Qt::transparent);
        {
            QPainter imagePainter(rendered.get());
            imagePainter.translate(fraction);
            imagePainter.scale(ratio, ratio);
            imagePainter.translate(-bounds.topLeft());
            paintRings(imagePainter, small, cornerRadius, color, blurRadius, offset);
        }
        const qsizetype cost = rendered->sizeInBytes();
        image = rendered.get();
        if (!renderedShadows().insert(key, rendered.release(), cost)) {
            // Larger than the whole cache: drawn directly.
            paintRings(painter, shape, cornerRadius, color, blurRadius, offset);
            painter.restore();
            return;
        }
    }
    // The middle column and row of the small shape, in image pixels.
    const QPointF middle = (small.center() + offset - bounds.topLeft()) * ratio + fraction;
    const int middleX = std::clamp(int(middle.x()), 0, image->width() - 1);
    const int middleY = std::clamp(int(middle.y()), 0, image->height() - 1);
    // Per axis: the part before the middle, the middle stretched by the cut, the part after.
    const int columns[4] = {0, middleX, middleX + 1, image->width()};
    const int rows[4] = {0, middleY, middleY + 1, image->height()};
    const auto at = [&](int piece, int pixel, int cut) { return pixel + (piece == 2 ? cut : 0); };
    const auto extent = [&](int piece, int size, int cut) { return size + (piece == 1 ? cut : 0); };
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect source(
                columns[column], rows[row], columns[column + 1] - columns[column], rows[row + 1] - rows[row]);
            if (source.isEmpty())
                continue;
            // Device pixels, then the logical rectangle that lands on them.
            const QRectF device(whole.x() + at(column, source.x(), cutX), whole.y() + at(row, source.y(), cutY),
                extent(column, source.width(), cutX), extent(row, source.height(), cutY));
            const QRectF target((device.x() - transform.dx()) / ratio, (device.y() - transform.dy()) / ratio,
                device.width() / ratio, device.height() / ratio);
            painter.drawImage(target, *image, source);
        }
    }
    painter.restore();
}

} // namespace SoftShadow
