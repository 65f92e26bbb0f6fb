/*
 * Lays items out row by row in equal columns whose number follows from the width. Measuring and
 * placing share arrange(): heightForWidth() runs it dry, setGeometry() runs it for real, so the
 * height promised to the parent is the height used. Adding or taking an item invalidates the
 * layout, which makes Qt ask for both again.
 */
#include "shared/components/AdaptiveGridLayout.h"

#include <QWidget>

#include <algorithm>

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth, int maximumColumnWidth, int spacing, QWidget *parent)
    : QLayout(parent)
    , m_minimum(minimumColumnWidth)
    , m_maximum(maximumColumnWidth)
    , m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    // The layout owns its items, and takeAt() returns null once the list is empty, which ends the
    // loop. Deleting a widget's item leaves the widget itself to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int AdaptiveGridLayout::columnCount(int width, int minimumColumnWidth, int spacing)
{
    // Adding one gap to the width pairs each column with a gap: with a minimum of 200 and a gap of
    // 10, a width of 620 gives 630 / 210 = 3 columns, and 619 gives 2. A width too small for one
    // column still gives 1, so callers can divide by the result.
    return std::max(1, (width + spacing) / (minimumColumnWidth + spacing));
}

int AdaptiveGridLayout::columnCount(int width) const
{
    return columnCount(width, m_minimum, m_gap);
}

void AdaptiveGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *AdaptiveGridLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which is how Qt finds the end when it walks a
    // layout.
    return m_items.value(index);
}

QLayoutItem *AdaptiveGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int AdaptiveGridLayout::count() const
{
    return int(m_items.size());
}

QSize AdaptiveGridLayout::sizeHint() const
{
    // Two columns of the minimum width and the gap between them.
    const int width = 2 * m_minimum + m_gap;
    return {width, heightForWidth(width)};
}

QSize AdaptiveGridLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        width = std::max(width, item->minimumSize().width());
    // A wide item does not raise the minimum above one column, so the grid can still shrink to
    // that width. The height stays 0 here because the real one depends on the width and comes from
    // heightForWidth().
    width = std::min(width, m_minimum);
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), 0};
}

bool AdaptiveGridLayout::hasHeightForWidth() const
{
    return true;
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

Qt::Orientations AdaptiveGridLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

void AdaptiveGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Returns the height used, margins included. Items move and m_columnsInUse changes only when
// `apply` is set, so a height query has no side effects.
int AdaptiveGridLayout::arrange(const QRect &outer, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect rect = outer.marginsRemoved(margins);
    QList<QLayoutItem *> visible;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets count as empty and get no cell, so the items after them close up.
        if (!item->isEmpty())
            visible.append(item);
    }
    const int fitting = columnCount(rect.width());
    // Column width from the columns that fit, so a short last row keeps the same width.
    const int columnWidth = std::max(1, std::min(m_maximum, (rect.width() - (fitting - 1) * m_gap) / fitting));
    const int gridWidth = fitting * columnWidth + (fitting - 1) * m_gap;
    // Space is left over when the maximum caps the columns: at width 400 with limits 200 and 300
    // there is one column of 300, placed 50 from the left.
    const int left = rect.x() + std::max(0, (rect.width() - gridWidth) / 2);
    if (apply)
        m_columnsInUse = fitting;

    int y = rect.y();
    for (qsizetype start = 0; start < visible.size(); start += fitting) {
        const qsizetype end = std::min(visible.size(), start + fitting);
        int rowHeight = 0;
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem *item = visible[i];
            const int h = item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const int column = int(i - start);
                visible[i]->setGeometry(QRect(left + column * (columnWidth + m_gap), y, columnWidth, rowHeight));
            }
        }
        y += rowHeight + m_gap;
    }
    // Each row added a gap below itself, so the last one is taken off; with nothing visible no gap
    // was added.
    if (!visible.isEmpty())
        y -= m_gap;
    return y - rect.y() + margins.top() + margins.bottom();
}

#include "moc_AdaptiveGridLayout.cpp"
