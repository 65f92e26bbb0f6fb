/*
 * A flow layout whose single routine, arrange(), both measures and places, so the height promised
 * for a width matches the lines later laid out. The layout owns its items until takeAt() hands
 * them out, and items reporting themselves empty take no room or spacing.
 */
#include "shared/components/WrappingRowLayout.h"

#include <QWidget>

#include <algorithm>

WrappingRowLayout::WrappingRowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

WrappingRowLayout::~WrappingRowLayout()
{
    // takeAt() gives up ownership, so each item taken here must be deleted; the loop ends when it
    // returns null for the emptied list.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrappingRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int WrappingRowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *WrappingRowLayout::itemAt(int index) const
{
    // value() yields null for an index out of range, which is how Qt's walk over a layout's items
    // finds the end.
    return m_items.value(index);
}

QLayoutItem *WrappingRowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations WrappingRowLayout::expandingDirections() const
{
    return {};
}

bool WrappingRowLayout::hasHeightForWidth() const
{
    return true;
}

int WrappingRowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrappingRowLayout::minimumSize() const
{
    // The widest and the tallest minimum suffice, since items can stand one to a line; the height
    // for the lines comes from heightForWidth().
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrappingRowLayout::sizeHint() const
{
    // One line holding everything.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrappingRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the line is narrowed to it, at least 1 pixel; its height stays as
        // hinted.
        const QSize size = item->sizeHint().boundedTo(QSize(std::max(area.width(), 1), item->sizeHint().height()));
        // The first item of a line never wraps, which would leave an empty line. right() is x +
        // width - 1, hence the + 1. With width 100 and spacing 6, items of 40, 40 and 20 start at
        // 0 and 46, and the third, at 92, would end at 112, so it wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // y started below the top margin, so that margin is already counted and only the bottom one is
    // added.
    return y + lineHeight - rect.y() + margins.bottom();
}
