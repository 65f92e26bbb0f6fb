#include "features/conversion/imageformat/AdaptiveTileGrid.h"

#include <QResizeEvent>

#include <algorithm>

AdaptiveTileGrid::AdaptiveTileGrid(int minimumColumnWidth, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_minimumColumnWidth(minimumColumnWidth)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveTileGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    tile->show();
    updateGeometry();
}

int AdaptiveTileGrid::columnCount(int width) const
{
    return std::max(1, (width + m_spacing) / (m_minimumColumnWidth + m_spacing));
}

int AdaptiveTileGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize AdaptiveTileGrid::sizeHint() const
{
    const int width = std::max(m_minimumColumnWidth, this->width());
    return {width, heightForWidth(width)};
}

QSize AdaptiveTileGrid::minimumSizeHint() const
{
    return {m_minimumColumnWidth, heightForWidth(m_minimumColumnWidth)};
}

void AdaptiveTileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width(), true);
}

int AdaptiveTileGrid::arrange(int width, bool apply) const
{
    if (m_tiles.isEmpty())
        return 0;
    const int columns = columnCount(width);
    const int columnWidth = std::max(1, (width - (columns - 1) * m_spacing) / columns);
    int top = 0;
    for (qsizetype first = 0; first < m_tiles.size(); first += columns) {
        const qsizetype end = std::min(m_tiles.size(), first + columns);
        int rowHeight = 0;
        for (qsizetype i = first; i < end; ++i) {
            const QWidget *tile = m_tiles[i];
            const int height
                = tile->hasHeightForWidth() ? tile->heightForWidth(columnWidth) : tile->sizeHint().height();
            rowHeight = std::max(rowHeight, height);
        }
        if (apply) {
            for (qsizetype i = first; i < end; ++i) {
                const int left = int(i - first) * (columnWidth + m_spacing);
                m_tiles[i]->setGeometry(left, top, columnWidth, rowHeight);
            }
        }
        top += rowHeight + m_spacing;
    }
    return top - m_spacing;
}

#include "moc_AdaptiveTileGrid.cpp"
