/*
 * Arranges child widgets as tiles in equal columns without a QLayout. arrange() does both the
 * measuring and the placing: heightForWidth() and the size hints use its dry run, and
 * resizeEvent() applies it at the new width. The options decide how leftover pixels are spread,
 * how tall a tile becomes and what width the hint asks for.
 */
#include "shared/components/AdaptiveTileGrid.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

AdaptiveTileGrid::Options adaptiveTileGridEvenlySpaced(int minimumColumnWidth, int spacing)
{
    AdaptiveTileGrid::Options options;
    options.minimumColumnWidth = minimumColumnWidth;
    options.columnSpacing = spacing;
    options.rowSpacing = spacing;
    return options;
}

} // namespace

AdaptiveTileGrid::AdaptiveTileGrid(int minimumColumnWidth, int spacing, QWidget *parent)
    : AdaptiveTileGrid(adaptiveTileGridEvenlySpaced(minimumColumnWidth, spacing), parent)
{ }

AdaptiveTileGrid::AdaptiveTileGrid(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    // The policy carries the same height-for-width answer as hasHeightForWidth(), so code that
    // looks at either one agrees.
    QSizePolicy policy(m_options.horizontalPolicy, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveTileGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    // setParent() hides a widget, so the tile has to be shown again. updateGeometry() then tells
    // the parent layout that the hints have changed.
    tile->show();
    updateGeometry();
}

int AdaptiveTileGrid::columnCount(int width) const
{
    // Each column is counted with one gap, hence the extra gap on the width: at minimum 300 and
    // spacing 10, a width of 1000 gives 1010 / 310 = 3. The result is at least 1, which arrange()
    // needs for its divisions and its row step.
    return std::max(1, (width + m_options.columnSpacing) / (m_options.minimumColumnWidth + m_options.columnSpacing));
}

int AdaptiveTileGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize AdaptiveTileGrid::sizeHint() const
{
    const int columns = m_options.preferredColumns;
    // Three preferred columns of 200 with gaps of 10 ask for 620. Without a preference the present
    // width is kept, but not less than one column.
    const int width = columns > 0 ? columns * m_options.minimumColumnWidth + (columns - 1) * m_options.columnSpacing
                                  : std::max(m_options.minimumColumnWidth, this->width());
    return {width, heightForWidth(width)};
}

QSize AdaptiveTileGrid::minimumSizeHint() const
{
    // With a preferred width, the real height follows the width through heightForWidth; one
    // column would overstate it.
    const int height
        = m_options.preferredColumns > 0 ? sizeHint().height() : heightForWidth(m_options.minimumColumnWidth);
    return {m_options.minimumColumnWidth, height};
}

void AdaptiveTileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width(), true);
}

int AdaptiveTileGrid::tileHeight(const QWidget *tile, int columnWidth) const
{
    if (m_options.tileHeight == TileHeight::row && tile->hasHeightForWidth())
        return tile->heightForWidth(columnWidth);
    // Tiles with natural height end here whatever column width is passed in, as do tiles whose
    // height does not depend on their width.
    return tile->sizeHint().height();
}

int AdaptiveTileGrid::arrange(int width, bool apply) const
{
    // Without this return, the last line would take a row gap off zero and give a negative height.
    if (m_tiles.isEmpty())
        return 0;
    const int columns = columnCount(width);
    const int spacing = m_options.columnSpacing;
    // At width 1000 with three columns and gaps of 10, the exact width is 326.67 and the whole one
    // 326. Whole columns end at 998 and leave 2 pixels free; rounded ones run 0 to 327, 337 to 663
    // and 673 to 1000. Rounding the edges and not the widths keeps the error from adding up across
    // the row.
    const double exactWidth = std::max(1.0, (width - (columns - 1) * spacing) / double(columns));
    const int wholeWidth = std::max(1, (width - (columns - 1) * spacing) / columns);
    int top = 0;
    for (qsizetype first = 0; first < m_tiles.size(); first += columns) {
        const qsizetype end = std::min(m_tiles.size(), first + columns);
        int rowHeight = 0;
        for (qsizetype i = first; i < end; ++i)
            rowHeight = std::max(rowHeight, tileHeight(m_tiles[i], wholeWidth));
        if (apply) {
            for (qsizetype i = first; i < end; ++i) {
                const int column = int(i - first);
                int left = column * (wholeWidth + spacing);
                int right = left + wholeWidth;
                if (m_options.columnEdges == ColumnEdges::rounded) {
                    left = int(std::lround(column * (exactWidth + spacing)));
                    right = int(std::lround(column * (exactWidth + spacing) + exactWidth));
                }
                // The 0 is not used as a width: this branch is for natural height, where
                // tileHeight() takes the size hint.
                const int height = m_options.tileHeight == TileHeight::row ? rowHeight : tileHeight(m_tiles[i], 0);
                m_tiles[i]->setGeometry(left, top, right - left, height);
            }
        }
        top += rowHeight + m_options.rowSpacing;
    }
    return top - m_options.rowSpacing;
}

#include "moc_AdaptiveTileGrid.cpp"
