#include "shared/components/ZoomViewport.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ZoomViewport {

namespace {

QPointF margins(QSizeF viewport, QSizeF zoomedContent)
{
    return {std::max((viewport.width() - zoomedContent.width()) / 2, 0.0),
        std::max((viewport.height() - zoomedContent.height()) / 2, 0.0)};
}

QPointF scrollOffset(const QAbstractScrollArea &area)
{
    return QPointF(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value());
}

} // namespace

double fitScale(QSizeF area, QSizeF content)
{
    return std::min(area.width() / content.width(), area.height() / content.height());
}

QPointF contentOrigin(QSizeF viewport, QSizeF zoomedContent, QPointF scroll)
{
    return margins(viewport, zoomedContent) - scroll;
}

QPointF contentOrigin(const QAbstractScrollArea &area, QSizeF zoomedContent)
{
    return contentOrigin(area.viewport()->size(), zoomedContent, scrollOffset(area));
}

void updateScrollRanges(QAbstractScrollArea &area, QSizeF zoomedContent)
{
    const QWidget *viewport = area.viewport();
    area.horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(zoomedContent.width() - viewport->width()))));
    area.verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(zoomedContent.height() - viewport->height()))));
    area.horizontalScrollBar()->setPageStep(viewport->width());
    area.verticalScrollBar()->setPageStep(viewport->height());
}

void place(QAbstractScrollArea &area, QSizeF zoomedContent, QPointF zoomedPoint, QPointF at)
{
    const QPointF margin = margins(area.viewport()->size(), zoomedContent);
    area.horizontalScrollBar()->setValue(int(std::lround(margin.x() + zoomedPoint.x() - at.x())));
    area.verticalScrollBar()->setValue(int(std::lround(margin.y() + zoomedPoint.y() - at.y())));
}

} // namespace ZoomViewport
