/*
 * Sizes a button from its layout, or from small fixed sizes when it has none, and paints nothing
 * but a focus frame, since the widgets in the layout draw the face.
 */
#include "features/organization/junkcleaner/JunkRowButton.h"

#include <QLayout>
#include <QPainter>

JunkRowButton::JunkRowButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize JunkRowButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(40, 24);
}

QSize JunkRowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(24, 24);
}

void JunkRowButton::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().highlight().color(), 1.5));
    // The inset of one pixel keeps the 1.5 wide stroke inside the widget, where it is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

#include "moc_JunkRowButton.cpp"
