/*
 * Computes where the lines of a watermark go on a page and draws them. `make` tries ever smaller
 * font sizes, wrapping the text anew each time, until the block fits inside the inset, and then
 * fixes origin, rotation and alignment. `draw` repeats no measuring: it relies on the font,
 * widths, line height and ascent that `make` stored together, so these must change together.
 */
#include "features/documents/pdfsignature/PDFWatermarkLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A device of 72 dots per inch, so that a pixel is a page point.
const QImage &pointDevice()
{
    // 72 dots per inch is about 2835 per metre; metrics taken on this device therefore come out
    // directly in page points.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

struct Wrapped
{
    QStringList lines;
    QList<double> widths;
    double widest = 0;
};

Wrapped wrapped(const QString &text, const QFont &font, double width)
{
    QString breakable = text;
    // QTextLayout breaks a line at the Unicode line separator, not at a newline character.
    breakable.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(breakable, font, &pointDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    Wrapped result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = breakable.mid(line.textStart(), line.textLength());
        // The break characters stay in the line's text range, so they are cut off before the line
        // is stored for drawing.
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        result.lines.append(part);
        result.widths.append(line.naturalTextWidth());
        result.widest = std::max(result.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return result;
}

} // namespace

PDFWatermarkLayout PDFWatermarkLayout::make(
    const QString &text, double relativeFontSize, PDFWatermarkPosition position, const QSizeF &page)
{
    PDFWatermarkLayout layout;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || position == PDFWatermarkPosition::tile)
        return layout;
    // At least 1 point remains even on a page smaller than its two insets. A page 595 wide leaves
    // 539.
    const double availableWidth = std::max(1.0, page.width() - 2 * inset);
    const double availableHeight = std::max(1.0, page.height() - 2 * inset);
    // The bold face of the CJK family also carries Latin, so Chinese presets never print as boxes.
    layout.font = QFont(QStringLiteral("Noto Sans CJK SC"));
    layout.font.setWeight(QFont::Bold);
    // A relative size of 0.1 on a page of 595 × 842 starts at 59.5 points; the next try is 53.55.
    double size = std::max(0.01, std::min(page.width(), page.height()) * relativeFontSize);
    Wrapped chosen;
    // Smaller sizes until the lines fit; the last try is taken whatever it gives.
    for (int attempt = 0; attempt < 60; ++attempt, size *= 0.9) {
        layout.font.setPointSizeF(size);
        const QFontMetricsF metrics(layout.font, &pointDevice());
        layout.lineHeight = metrics.height();
        layout.ascent = metrics.ascent();
        bool fits = false;
        if (position == PDFWatermarkPosition::center) {
            // Turned by 45 degrees, a box of w × h spans (w + h) / √2 both across and down.
            const double span = std::sqrt(2.0) * std::min(availableWidth, availableHeight);
            // Starts with the widest box that leaves room for one line and narrows it by 15 % a
            // step, trading width for more lines, before a smaller font is tried.
            for (double width = span - layout.lineHeight; width > 2 * layout.lineHeight && !fits; width *= 0.85) {
                chosen = wrapped(trimmed, layout.font, width);
                fits = chosen.widest + chosen.lines.size() * layout.lineHeight <= span;
            }
        } else {
            chosen = wrapped(trimmed, layout.font, availableWidth);
            // Word wrap does not split a word, so a long one can exceed the width given; the
            // widest line is checked too.
            fits = chosen.widest <= availableWidth && chosen.lines.size() * layout.lineHeight <= availableHeight;
        }
        if (fits)
            break;
    }
    layout.lines = chosen.lines;
    layout.widths = chosen.widths;
    layout.box = QSizeF(chosen.widest, chosen.lines.size() * layout.lineHeight);
    switch (position) {
    case PDFWatermarkPosition::center:
        layout.origin = QPointF(page.width() / 2, page.height() / 2);
        layout.rotation = -45;
        layout.alignment = Qt::AlignHCenter;
        break;
    case PDFWatermarkPosition::topLeft:
        layout.origin = QPointF(inset, inset);
        layout.alignment = Qt::AlignLeft;
        break;
    case PDFWatermarkPosition::bottomRight:
        // A box of 200 × 60 on a page of 595 × 842 starts at (367, 754), its far corner 28 points
        // from both edges.
        layout.origin = QPointF(page.width() - inset - layout.box.width(), page.height() - inset - layout.box.height());
        layout.alignment = Qt::AlignRight;
        break;
    case PDFWatermarkPosition::tile:
        break;
    }
    return layout;
}

void PDFWatermarkLayout::draw(QPainter &painter) const
{
    if (lines.isEmpty())
        return;
    painter.save();
    // The font is sized in points of 72 to the inch; the device may count others.
    QFont drawn = font;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // On a device of 144 dots per inch a size of 59.5 becomes 29.75 points, which is again 59.5
    // units of the painter.
    drawn.setPointSizeF(font.pointSizeF() * 72.0 / std::max(1, dpi));
    painter.setFont(drawn);
    painter.translate(origin);
    painter.rotate(rotation);
    const bool centred = alignment & Qt::AlignHCenter;
    const QPointF corner = centred ? QPointF(-box.width() / 2, -box.height() / 2) : QPointF();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double spare = box.width() - widths.at(i);
        const double x = corner.x() + (centred ? spare / 2 : (alignment & Qt::AlignRight) ? spare : 0);
        // drawText takes the baseline, hence the ascent added to the top of the line.
        painter.drawText(QPointF(x, corner.y() + double(i) * lineHeight + ascent), lines.at(i));
    }
    painter.restore();
}
