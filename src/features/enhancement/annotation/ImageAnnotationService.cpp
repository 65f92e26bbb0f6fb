/*
 * Paints annotation layers onto a picture and writes the flattened result as a JPEG. renderImage
 * walks the list from bottom to top and chooses what each layer may sample: the untouched picture
 * or, for a magnifier, everything drawn so far. It passes each layer to draw, which resolves a
 * transform and goes on to drawPlain or straight to the mosaic and magnifier routines. Line
 * widths, fonts and cells follow from the layout size, not from the source's pixel count, so a
 * reduced copy keeps the proportions of the full picture.
 */
#include "features/enhancement/annotation/ImageAnnotationService.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/vision/RedactionFilters.h"

namespace {

using Layer = AnnotationLayer;

// The smallest rectangle with whole-pixel edges around `rect`.
QRectF integral(const QRectF &rect)
{
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(QPointF(left, top), QPointF(std::ceil(rect.right()), std::ceil(rect.bottom())));
}

// Pixelates `rect` (image pixels) of `source` into `painter`: cells of about the block size,
// each the average of the pixels it covers, drawn back without smoothing inside the picture.
void drawMosaic(const QImage &source, const QRectF &rect, QPainter &painter, const QSizeF &size)
{
    const QRectF q = rect.intersected(QRectF(QPointF(0, 0), size));
    if (q.width() <= 0 || q.height() <= 0 || source.isNull())
        return;
    // The rectangle is in layout units while `source` may have another resolution: a copy 2000
    // pixels wide laid out as 4000 gives sx 0.5, so x 300 is read at pixel 150. Rounding outwards
    // keeps partly covered pixels in the average.
    const double sx = source.width() / size.width();
    const double sy = source.height() / size.height();
    const QRect crop
        = integral(QRectF(q.x() * sx, q.y() * sy, q.width() * sx, q.height() * sy)).toRect().intersected(source.rect());
    if (crop.isEmpty())
        return;
    const double block = ImageAnnotationService::mosaicBlockSize(size);
    // Cells are counted in layout units, so a reduced copy gets the same grid as the full picture.
    // In a 4000 x 3000 layout the block is 66.7, and a rectangle 500 wide gets floor(7.5) = 7
    // columns, each stretched to 71.4. A rectangle narrower than one block still gets one column.
    const int columns = std::max(1, static_cast<int>(std::floor(q.width() / block)));
    const int rows = std::max(1, static_cast<int>(std::floor(q.height() / block)));
    const QImage cells = RedactionFilters::areaReduced(source.copy(crop), QSize(columns, rows));
    if (cells.isNull())
        return;
    painter.save();
    painter.setClipRect(q, Qt::IntersectClip);
    // Smoothing would blend neighbouring cells into a gradient as they are stretched over `q`.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(q, cells);
    painter.restore();
}

void strokeCircle(QPainter &painter, const QPointF &centre, double radius, const QColor &colour, double width)
{
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

// The order matters: shadow, white backing, enlarged picture clipped to the circle, then the two
// rings over its edge. The backing shows through where the source is transparent or a turned
// picture leaves part of the circle uncovered.
void drawMagnifier(const Layer::Magnifier &magnifier, const QImage &source, QPainter &painter, const QSizeF &size,
    const QPointF &centre, double radius, double rho)
{
    const double m = std::min(size.width(), size.height());
    // The shadow: a black disc blurred by about 10, moved 4 down, under the white backing.
    {
        const QPointF shadowCentre = centre + QPointF(0, 4);
        const double outer = radius + 10;
        QRadialGradient gradient(shadowCentre, outer);
        // The shadow starts to fade 10 inside the circle's radius and is gone 10 outside: for
        // radius 40 the stops are 30/50 = 0.6 and 1. A radius under 10 would give a negative stop,
        // hence the limit of 0.
        gradient.setColorAt(std::max(0.0, (radius - 10) / outer), QColor(0, 0, 0, 89));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(shadowCentre, outer, outer);
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.save();
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    // Set before the transform below, so the circle keeps its size and place while only the
    // picture inside it is turned and enlarged.
    painter.setClipPath(circle, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double zoom = ImageAnnotationService::magnifierZoom(magnifier.zoomScale);
    // Turning and scaling are done about the centre, so the picture point there stays put. With
    // zoom 2 and no turn, a point 10 to its right is shown 20 to its right.
    painter.translate(centre);
    painter.rotate(qRadiansToDegrees(rho));
    painter.scale(zoom, zoom);
    painter.translate(-centre);
    painter.drawImage(QRectF(QPointF(0, 0), size), source);
    painter.restore();
    // For a shorter side of 1000 the white ring is 20 wide and the coloured one 5 wide, on a
    // radius 20 smaller; below 300 the limits 6 and 1.5 apply.
    const double k = std::max(m / 50, 6.0);
    strokeCircle(painter, centre, radius, Qt::white, k);
    strokeCircle(painter, centre, radius - k, magnifier.color, std::max(k / 4, 1.5));
}

void drawPlain(const Layer &layer, const QImage &source, QPainter &painter, const QSizeF &size)
{
    const double w = size.width();
    if (const auto *arrow = layer.as<Layer::Arrow>()) {
        const QPointF s = unitToPixels(arrow->start, size);
        const QPointF e = unitToPixels(arrow->end, size);
        QPen pen(arrow->color, Layer::arrowWidth(w) * arrow->strokeScale, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(s, e);
        // The head's two lines run back from the tip at 30 degrees to either side of the shaft:
        // for an arrow pointing right with a head length of 20, they end 17.3 left of the tip, 10
        // below and 10 above it. When start and end coincide, atan2(0, 0) is 0 and the head points
        // right.
        const double a = std::atan2(e.y() - s.y(), e.x() - s.x());
        const double length = Layer::arrowHeadLength(w);
        QPainterPath head;
        head.moveTo(e);
        head.lineTo(e.x() - length * std::cos(a - M_PI / 6), e.y() - length * std::sin(a - M_PI / 6));
        head.moveTo(e);
        head.lineTo(e.x() - length * std::cos(a + M_PI / 6), e.y() - length * std::sin(a + M_PI / 6));
        painter.drawPath(head);
    } else if (const auto *rectangle = layer.as<Layer::Rectangle>()) {
        painter.setPen(QPen(rectangle->color, Layer::rectangleWidth(w) * rectangle->strokeScale, Qt::SolidLine,
            Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(unitToPixels(rectangle->rect, size));
    } else if (const auto *highlight = layer.as<Layer::Highlight>()) {
        if (highlight->points.isEmpty())
            return;
        QColor colour = highlight->color;
        // All segments are stroked as one path, so the translucent colour does not build up where
        // they join or cross, as it would with separate lines.
        colour.setAlphaF(0.45f);
        painter.setPen(QPen(
            colour, Layer::highlightWidth(w) * highlight->strokeScale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath path(unitToPixels(highlight->points.first(), size));
        for (qsizetype i = 1; i < highlight->points.size(); ++i)
            path.lineTo(unitToPixels(highlight->points.at(i), size));
        // A path of one point has no segment and shows nothing.
        if (path.elementCount() > 1)
            painter.drawPath(path);
    } else if (const auto *text = layer.as<Layer::Text>()) {
        const double fontSize = Layer::textSize(w);
        const QFont font = Layer::font(fontSize);
        const QPointF origin = unitToPixels(text->origin, size);
        QPainterPath path;
        // addText expects the baseline, while the layer stores the top of the text, hence the
        // added ascent.
        path.addText(origin + QPointF(0, QFontMetricsF(font).ascent()), font, text->string);
        painter.fillPath(path, text->color);
        painter.strokePath(path, QPen(QColor(0, 0, 0, 102), 0.02 * fontSize));
    } else if (const auto *mosaic = layer.as<Layer::Mosaic>()) {
        drawMosaic(source, integral(unitToPixels(mosaic->rect, size)), painter, size);
    } else if (const auto *number = layer.as<Layer::Number>()) {
        const QPointF c = unitToPixels(number->center, size);
        const double r = Layer::badgeRadius(w);
        painter.setPen(Qt::NoPen);
        painter.setBrush(number->color);
        painter.drawEllipse(c, r, r);
        strokeCircle(painter, c, r, Qt::white, 2);
        const QFont font = Layer::font(1.1 * r);
        const QString label = QString::number(number->value);
        const QSizeF measured = QFontMetricsF(font).size(Qt::TextSingleLine, label);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(c - QPointF(measured.width() / 2, measured.height() / 2), measured),
            Qt::AlignCenter | Qt::TextDontClip, label);
    } else if (const auto *magnifier = layer.as<Layer::Magnifier>()) {
        const double m = std::min(size.width(), size.height());
        drawMagnifier(*magnifier, source, painter, size, unitToPixels(magnifier->center, size),
            Layer::magnifierRadius(magnifier->radius, m), 0);
    }
}

} // namespace

ImageAnnotationService::ImageAnnotationService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

double ImageAnnotationService::mosaicBlockSize(const QSizeF &size)
{
    // A shorter side of 1080 gives cells of 24; below 720 the minimum of 16 applies.
    return std::max(16.0, std::min(size.width(), size.height()) / 45);
}

double ImageAnnotationService::magnifierZoom(double zoomScale)
{
    return std::min(5.0, std::max(1.2, zoomScale));
}

bool ImageAnnotationService::samplesLayersBelow(const AnnotationLayer &layer)
{
    // baseLayer looks through a transform, so a moved or turned magnifier counts too.
    return layer.baseLayer().as<AnnotationLayer::Magnifier>() != nullptr;
}

void ImageAnnotationService::draw(
    const AnnotationLayer &layer, const QImage &source, QPainter &painter, const QSizeF &size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (const auto *wrapped = layer.as<AnnotationLayer::Transformed>()) {
        const AnnotationLayer &base = wrapped->layer;
        const QTransform t = layer.affineTransform(size);
        // A transformed mosaic samples the picture at its new place. Its cells stay upright over
        // the turned shape's bounding box, and the clip cuts them to the turned outline.
        if (const auto *mosaic = base.as<AnnotationLayer::Mosaic>()) {
            const QRectF p = unitToPixels(mosaic->rect, size);
            QPainterPath outline;
            outline.addPolygon(t.map(QPolygonF(p)));
            outline.closeSubpath();
            painter.setClipPath(outline, Qt::IntersectClip);
            drawMosaic(source, integral(t.mapRect(p)), painter, size);
        } else if (const auto *magnifier = base.as<AnnotationLayer::Magnifier>()) {
            // Only the circle's centre and radius follow the transform. Painting under it would
            // also move and scale the picture that the magnifier samples; here the scale changes
            // the radius and leaves the zoom alone.
            const double m = std::min(size.width(), size.height());
            drawMagnifier(*magnifier, source, painter, size, t.map(unitToPixels(magnifier->center, size)),
                wrapped->transform.scale * AnnotationLayer::magnifierRadius(magnifier->radius, m),
                wrapped->transform.rotation);
        } else {
            // Combined with the transform already set, so the caller's own scaling still applies;
            // stroke widths and text grow with the layer.
            painter.setTransform(t, true);
            drawPlain(base, source, painter, size);
        }
    } else {
        drawPlain(layer, source, painter, size);
    }
    painter.restore();
}

QImage ImageAnnotationService::renderImage(const QImage &source, const QList<AnnotationLayer> &layers)
{
    return renderImage(source, layers, QSizeF(source.size()));
}

QImage ImageAnnotationService::renderImage(
    const QImage &source, const QList<AnnotationLayer> &layers, const QSizeF &size)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull() || size.isEmpty())
        return result;
    const QTransform scale = QTransform::fromScale(result.width() / size.width(), result.height() / size.height());
    // Shares its pixels with `result` until painting detaches that one, so it keeps the picture
    // without any layers.
    const QImage original = result;
    QPainter painter;
    for (const AnnotationLayer &layer : layers) {
        // A magnifier enlarges what lies below it, layers included; the rest sample the picture.
        QImage below = original;
        if (samplesLayersBelow(layer)) {
            // The painter is ended before the copy is taken and begun again on `result`
            // afterwards, which is why the scale is set at each begin. With mosaic, magnifier,
            // arrow in the list, the mosaic samples the original, the magnifier shows the mosaic,
            // and the arrow is painted on top without being enlarged.
            if (painter.isActive())
                painter.end();
            below = result.copy();
        }
        if (!painter.isActive()) {
            painter.begin(&result);
            painter.setTransform(scale);
        }
        draw(layer, below, painter, size);
    }
    if (painter.isActive())
        painter.end();
    return result;
}

QString ImageAnnotationService::render(const QString &path, const QList<AnnotationLayer> &layers) const
{
    const QImage upright = ImageFileRenderer::normalizedImage(path);
    const QImage flattened = ImageEncoder::opaqueImage(renderImage(upright, layers), upright.size());
    const QByteArray bytes = ImageEncoder::jpeg(flattened, {jpegQuality, true, false});
    // Checked before the output path is made, so a failed encoding creates no file.
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString output = QDir(m_exporter.directoryPath())
                               .filePath(QStringLiteral("annotated-%1.jpg").arg(ScratchSpace::newUUIDString()));
    OutputFile::create(output, bytes);
    return output;
}
