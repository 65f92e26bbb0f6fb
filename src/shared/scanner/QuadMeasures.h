#pragma once

// Small measures of outlines shared by the detector's evaluations.

#include <QImage>
#include <QPointF>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "shared/scanner/DocumentQuad.h"

namespace QuadMeasures {

// The smallest and largest coordinates of the four corners.
struct Extent
{
    double minX;
    double maxX;
    double minY;
    double maxY;
};

inline Extent extent(const DocumentQuad &q)
{
    return {std::min({q.topLeft.x(), q.topRight.x(), q.bottomRight.x(), q.bottomLeft.x()}),
        std::max({q.topLeft.x(), q.topRight.x(), q.bottomRight.x(), q.bottomLeft.x()}),
        std::min({q.topLeft.y(), q.topRight.y(), q.bottomRight.y(), q.bottomLeft.y()}),
        std::max({q.topLeft.y(), q.topRight.y(), q.bottomRight.y(), q.bottomLeft.y()})};
}

inline double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The top and bottom edges rise by similar amounts and the sides lean by similar amounts.
inline bool hasParallelSides(const DocumentQuad &q)
{
    return std::abs((q.topRight.y() - q.topLeft.y()) - (q.bottomRight.y() - q.bottomLeft.y())) <= 0.25
        && std::abs((q.bottomRight.x() - q.topRight.x()) - (q.bottomLeft.x() - q.topLeft.x())) <= 0.25;
}

inline double centreDistance(const DocumentQuad &q)
{
    return distance(q.center(), QPointF(0.5, 0.5));
}

// The image drawn stretched into `size` as 8-bit grey (fixed luminance weights), rows top
// down; nothing for an empty image or size.
inline std::optional<std::vector<std::uint8_t>> greyBytes(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return std::nullopt;
    const QImage drawn
        = image.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (drawn.size() != size)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(size_t(size.width()) * size_t(size.height()));
    for (int row = 0; row < size.height(); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(drawn.constScanLine(row));
        for (int column = 0; column < size.width(); ++column) {
            const QRgb p = line[column];
            const double grey = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
            bytes[size_t(row) * size_t(size.width()) + size_t(column)]
                = static_cast<std::uint8_t>(std::clamp(std::lround(grey), 0L, 255L));
        }
    }
    return bytes;
}

} // namespace QuadMeasures
