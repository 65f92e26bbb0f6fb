/*
 * Assembles the layers of a tool screen. The pieces fit together in this order: content paints the
 * screen and makes the column, scrollArea wraps the content widget, and fill or fillWaiting lays
 * the result over the screen. Sections that change go into the layout from addSections, which
 * discardSections can empty before a rebuild.
 */
#include "shared/components/ToolScreenCanvas.h"

#include <QLayout>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "shared/AppTheme.h"
#include "shared/components/KeyboardRunFocus.h"
#include "shared/components/ToolWaitHost.h"

namespace ToolScreenCanvas {

void discardSections(QLayout *layout)
{
    // takeAt hands over the item, which is then deleted here; deleting an item leaves its widget
    // alive, hence the separate deleteLater.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // The button a run starts from may go with the sections it rebuilds.
            KeyboardRunFocus::beginIfFocusIn(widget);
            // Hiding a widget moves the focus out of it, so the focus check has to come first.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void paint(QWidget *screen)
{
    screen->setAutoFillBackground(true);
    QPalette canvas = screen->palette();
    canvas.setColor(QPalette::Window, AppTheme::canvas());
    screen->setPalette(canvas);
}

Content content(QWidget *screen, const QMargins &margins, int spacing, const QString &objectName)
{
    paint(screen);
    // Made without a parent; the scroll area it is later set on takes ownership.
    auto *widget = new QWidget;
    if (!objectName.isEmpty())
        widget->setObjectName(objectName);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return {widget, column};
}

QVBoxLayout *section(QWidget *host, int spacing)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout *addSections(QVBoxLayout *column, int spacing)
{
    auto *host = new QWidget(column->parentWidget());
    QVBoxLayout *sections = section(host, spacing);
    column->addWidget(host);
    // The stretch takes up spare height, so short sections stay at the top. A widget appended to
    // the column afterwards lands below it.
    column->addStretch(1);
    return sections;
}

void fill(QWidget *screen, QWidget *ground)
{
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ground);
}

ToolWaitHost *fillWaiting(QWidget *screen, QWidget *scroll)
{
    auto *host = new ToolWaitHost(scroll, screen);
    fill(screen, host);
    return host;
}

QScrollArea *scrollArea(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The page is no Tab stop of its own: the keyboard goes from control to control, and the
    // page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the content's background fill on.
    content->setAutoFillBackground(false);
    return scroll;
}

QWidget *sidewaysStrip(QWidget *row, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The height is read once, so the row needs its chips before it is passed in.
    scroll->setFixedHeight(row->sizeHint().height());
    return scroll;
}

void scrollToTop(QScrollArea *area, QWidget *target)
{
    auto *bar = area->verticalScrollBar();
    // Shared because the handler must disconnect a connection that exists only after the handler
    // has been made.
    auto reached = std::make_shared<QMetaObject::Connection>();
    const auto scroll = [area, bar, target, reached] {
        // Leaves 16 above the target, which must lie inside the area's content. With the target at
        // 500 and a range ending at 300, the bar stops at 300 instead of 484 and the handler stays
        // connected; once the range reaches 484 the value matches and it disconnects.
        const int top = target->mapTo(area->widget(), QPoint()).y() - 16;
        bar->setValue(top);
        if (bar->value() == top)
            QObject::disconnect(*reached);
    };
    *reached = QObject::connect(bar, &QScrollBar::rangeChanged, target, scroll);
    // Covers a range that is already long enough and would send no change. With the target as
    // context, neither call runs after it is deleted.
    QTimer::singleShot(0, target, scroll);
}

} // namespace ToolScreenCanvas
