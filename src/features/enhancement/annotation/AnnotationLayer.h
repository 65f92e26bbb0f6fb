#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <memory>
#include <variant>

#include "features/enhancement/annotation/AnnotationTransform.h"

// A point and a rectangle in unit coordinates of an image of `size`, in its pixels.
QPointF unitToPixels(const QPointF &unit, const QSizeF &size);
QRectF unitToPixels(const QRectF &unit, const QSizeF &size);

// One thing laid over an image: an immutable value whose payload is shared, so copies of a
// layer, and snapshots of a list of them, cost one reference each. Positions and rectangles are
// in unit coordinates of the image (fractions of its width and height, origin top left, y down);
// widths, sizes and radii follow the image's pixel size when drawn.
class AnnotationLayer final
{
public:
    struct Transformed;
    struct Arrow
    {
        QPointF start;
        QPointF end;
        QColor color;
        double strokeScale = 1;
    };
    struct Rectangle
    {
        QRectF rect;
        QColor color;
        double strokeScale = 1;
    };
    struct Highlight
    {
        QList<QPointF> points;
        QColor color;
        double strokeScale = 1;
    };
    struct Text
    {
        QString string;
        QPointF origin;
        QColor color;
    };
    struct Mosaic
    {
        QRectF rect;
    };
    struct Number
    {
        int value = 0;
        QPointF center;
        QColor color;
    };
    struct Magnifier
    {
        QPointF center;
        // A fraction of the shorter image side.
        double radius = 0;
        double zoomScale = 2;
        QColor color;
    };
    using Payload = std::variant<Arrow, Rectangle, Highlight, Text, Mosaic, Number, Magnifier, Transformed>;

    AnnotationLayer(Arrow arrow);
    AnnotationLayer(Rectangle rectangle);
    AnnotationLayer(Highlight highlight);
    AnnotationLayer(Text text);
    AnnotationLayer(Mosaic mosaic);
    AnnotationLayer(Number number);
    AnnotationLayer(Magnifier magnifier);
    // `layer`'s base under `transform`: a transformed layer never wraps another.
    static AnnotationLayer transformed(const AnnotationLayer &layer, const AnnotationTransform &transform);

    const Payload &payload() const;
    // The payload when the layer is that case, else null.
    template <typename Case> const Case *as() const;
    bool isTransformed() const;
    // The same payload object: a copy of this layer, not merely an equal one.
    bool isSameValue(const AnnotationLayer &other) const { return m_payload.get() == other.m_payload.get(); }

    // The untransformed layer inside (itself when not transformed).
    AnnotationLayer baseLayer() const;
    // Its transform; the identity when not transformed.
    AnnotationTransform transform() const;

    // The area the layer covers in image pixels of an image of `imageSize`.
    QRectF pixelBounds(const QSizeF &imageSize) const;
    // Maps pixels of the base layer to where this layer shows: about the centre of the base's
    // bounds, turned, scaled, then moved by the translation.
    QTransform affineTransform(const QSizeF &imageSize) const;

    // The widths and sizes the layers are drawn with, for an image `width` wide (or, for the
    // magnifier, `shorter` on its shorter side).
    static double arrowWidth(double width) { return std::max(width / 140, 5.0); }
    static double arrowHeadLength(double width) { return std::max(width / 35, 24.0); }
    static double rectangleWidth(double width) { return std::max(width / 160, 4.0); }
    static double highlightWidth(double width) { return std::max(width / 35, 18.0); }
    static double textSize(double width) { return std::max(width / 24, 26.0); }
    static double badgeRadius(double width) { return std::max(width / 30, 22.0); }
    static double magnifierRadius(double radius, double shorter) { return std::max(radius * shorter, 24.0); }
    // The one font of text layers and badges, bold, at `pixelSize` (on canvas and in files
    // alike, with Chinese glyphs).
    static QFont font(double pixelSize);

private:
    explicit AnnotationLayer(std::shared_ptr<const Payload> payload);

    std::shared_ptr<const Payload> m_payload;
};

struct AnnotationLayer::Transformed
{
    AnnotationLayer layer;
    AnnotationTransform transform;
};

inline const AnnotationLayer::Payload &AnnotationLayer::payload() const
{
    return *m_payload;
}

template <typename Case> const Case *AnnotationLayer::as() const
{
    return std::get_if<Case>(m_payload.get());
}
