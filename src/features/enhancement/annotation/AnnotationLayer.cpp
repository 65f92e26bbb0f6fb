/*
 * Builds the shared payload of a layer and works out the area it covers in image pixels. A
 * transformed layer holds a plain base and one transform; its bounds are the base's bounds mapped
 * through affineTransform, which in turn needs only the base's bounds. Copies share a payload that
 * nothing changes, so an edit makes a new layer.
 */
#include "features/enhancement/annotation/AnnotationLayer.h"

#include <QFontMetricsF>

QPointF unitToPixels(const QPointF &unit, const QSizeF &size)
{
    return {unit.x() * size.width(), unit.y() * size.height()};
}

QRectF unitToPixels(const QRectF &unit, const QSizeF &size)
{
    // A rectangle dragged leftwards or upwards has a negative size. Normalizing turns x 0.6, width
    // -0.2 into x 0.4, width 0.2, so on a 1000 pixel wide image it gives 400 and 200.
    const QRectF r = unit.normalized();
    return {r.x() * size.width(), r.y() * size.height(), r.width() * size.width(), r.height() * size.height()};
}

namespace {

QRectF square(const QPointF &centre, double half)
{
    return {centre.x() - half, centre.y() - half, 2 * half, 2 * half};
}

} // namespace

AnnotationLayer::AnnotationLayer(std::shared_ptr<const Payload> payload)
    : m_payload(std::move(payload))
{ }

AnnotationLayer::AnnotationLayer(Arrow arrow)
    : m_payload(std::make_shared<const Payload>(std::move(arrow)))
{ }
AnnotationLayer::AnnotationLayer(Rectangle rectangle)
    : m_payload(std::make_shared<const Payload>(std::move(rectangle)))
{ }
AnnotationLayer::AnnotationLayer(Highlight highlight)
    : m_payload(std::make_shared<const Payload>(std::move(highlight)))
{ }
AnnotationLayer::AnnotationLayer(Text text)
    : m_payload(std::make_shared<const Payload>(std::move(text)))
{ }
AnnotationLayer::AnnotationLayer(Mosaic mosaic)
    : m_payload(std::make_shared<const Payload>(std::move(mosaic)))
{ }
AnnotationLayer::AnnotationLayer(Number number)
    : m_payload(std::make_shared<const Payload>(std::move(number)))
{ }
AnnotationLayer::AnnotationLayer(Magnifier magnifier)
    : m_payload(std::make_shared<const Payload>(std::move(magnifier)))
{ }

AnnotationLayer AnnotationLayer::transformed(const AnnotationLayer &layer, const AnnotationTransform &transform)
{
    // The given transform replaces the layer's own and is not combined with it, because only the
    // base is wrapped. To add to an existing transform, pass the complete new one.
    return AnnotationLayer(std::make_shared<const Payload>(Transformed {layer.baseLayer(), transform}));
}

bool AnnotationLayer::isTransformed() const
{
    return as<Transformed>() != nullptr;
}

AnnotationLayer AnnotationLayer::baseLayer() const
{
    if (const Transformed *wrapped = as<Transformed>())
        return wrapped->layer.baseLayer();
    return *this;
}

AnnotationTransform AnnotationLayer::transform() const
{
    if (const Transformed *wrapped = as<Transformed>())
        return wrapped->transform;
    return {};
}

QFont AnnotationLayer::font(double pixelSize)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setBold(true);
    // QFont takes whole pixel sizes above zero, so the size is rounded and kept at 1 or more.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

QRectF AnnotationLayer::pixelBounds(const QSizeF &imageSize) const
{
    const double w = imageSize.width();
    return std::visit(
        [&](const auto &layer) -> QRectF {
            using Case = std::decay_t<decltype(layer)>;
            if constexpr (std::is_same_v<Case, Arrow>) {
                const QRectF span
                    = QRectF(unitToPixels(layer.start, imageSize), unitToPixels(layer.end, imageSize)).normalized();
                // The margin is a full stroke width on each side: 10 pixels for an image 1400 wide
                // at strokeScale 1.
                const double grow = arrowWidth(w) * layer.strokeScale;
                return span.adjusted(-grow, -grow, grow, grow);
            } else if constexpr (std::is_same_v<Case, Rectangle>) {
                return unitToPixels(layer.rect, imageSize);
            } else if constexpr (std::is_same_v<Case, Highlight>) {
                QRectF box;
                // Without points the box stays empty at the origin and gets just the margin below.
                if (!layer.points.isEmpty()) {
                    const QPointF first = unitToPixels(layer.points.first(), imageSize);
                    double left = first.x(), right = first.x(), top = first.y(), bottom = first.y();
                    for (const QPointF &unit : layer.points) {
                        const QPointF p = unitToPixels(unit, imageSize);
                        left = std::min(left, p.x());
                        right = std::max(right, p.x());
                        top = std::min(top, p.y());
                        bottom = std::max(bottom, p.y());
                    }
                    box = QRectF(QPointF(left, top), QPointF(right, bottom));
                }
                // Half the stroke lies on each side of the points, so even a single dot has an
                // area.
                const double half = highlightWidth(w) * layer.strokeScale / 2;
                return box.adjusted(-half, -half, half, half);
            } else if constexpr (std::is_same_v<Case, Text>) {
                const QSizeF measured = QFontMetricsF(font(textSize(w))).size(Qt::TextSingleLine, layer.string);
                return {unitToPixels(layer.origin, imageSize), measured};
            } else if constexpr (std::is_same_v<Case, Mosaic>) {
                return unitToPixels(layer.rect, imageSize);
            } else if constexpr (std::is_same_v<Case, Number>) {
                return square(unitToPixels(layer.center, imageSize), badgeRadius(w));
            } else if constexpr (std::is_same_v<Case, Magnifier>) {
                // The radius follows the shorter side: 0.1 on 2000 by 1000 gives 100 pixels, while
                // on 400 by 200 the 20 is raised to 24.
                const double shorter = std::min(imageSize.width(), imageSize.height());
                return square(unitToPixels(layer.center, imageSize), magnifierRadius(layer.radius, shorter));
            } else {
                // Only the transformed case gets here. mapRect returns the upright box around the
                // turned shape, which can be larger than the shape itself.
                return affineTransform(imageSize).mapRect(layer.layer.pixelBounds(imageSize));
            }
        },
        payload());
}

QTransform AnnotationLayer::affineTransform(const QSizeF &imageSize) const
{
    // The centre must come from the base: this layer's own pixelBounds calls this method when
    // transformed and would never return.
    const QPointF c = baseLayer().pixelBounds(imageSize).center();
    const AnnotationTransform t = transform();
    QTransform result;
    // QTransform applies the last call first, so a point is moved to the origin, scaled, turned,
    // then put back at the centre plus the translation. The centre itself therefore moves by the
    // translation alone.
    result.translate(c.x() + imageSize.width() * t.translation.x(), c.y() + imageSize.height() * t.translation.y());
    result.rotateRadians(t.rotation);
    result.scale(t.scale, t.scale);
    result.translate(-c.x(), -c.y());
    return result;
}
