#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "features/documents/pdfsignature/PDFWatermarkPosition.h"

class QPainter;

// Where a watermark's lines lie on a page, in page points: wrapped at word boundaries, and
// shrunk where the words do not fit, so that every line stays inside the page's inset. The
// export draws it on the page; the live preview draws the same layout scaled to its sheet.
// Tiles repeat one line across the page and are laid out by their drawers.
struct PDFWatermarkLayout
{
    // The inset from the page's edges, in points.
    static constexpr double inset = 28;

    QFont font; // its point size in page points
    QStringList lines;
    double lineHeight = 0;
    double ascent = 0;
    // The lines' box: its top-left corner is at `origin` (its centre for `center`), turned by
    // `rotation` degrees about that point.
    QSizeF box;
    QPointF origin;
    double rotation = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    // The width of each line.
    QList<double> widths;

    // `text` (trimmed) at `relativeFontSize` of the page's shorter side, at `position` on a
    // page of `page` points. No lines for blank text or a tile.
    static PDFWatermarkLayout make(
        const QString &text, double relativeFontSize, PDFWatermarkPosition position, const QSizeF &page);

    // Draws the lines with the painter's pen, the painter's coordinates being page points.
    void draw(QPainter &painter) const;
};
