#include "shared/components/ToolScreenCanvas.h"

#include <QPalette>
#include <QScrollArea>

#include "shared/AppTheme.h"

namespace ToolScreenCanvas {

void paint(QWidget *screen)
{
    screen->setAutoFillBackground(true);
    QPalette canvas = screen->palette();
    canvas.setColor(QPalette::Window, AppTheme::canvas());
    screen->setPalette(canvas);
}

QScrollArea *scrollArea(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace ToolScreenCanvas
