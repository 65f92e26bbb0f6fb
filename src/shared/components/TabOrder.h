#pragma once

#include <QList>

class QWidget;

// Tab order that follows what shows: widgets made later (rebuilt rows, tiles filled in after the
// screen) join the end of the window's focus chain, wherever they sit on screen.
namespace TabOrder {

// The Tab stops of `widget` and its descendants, in the order its layouts place them: each
// layout's items in turn, a scroll area's content where it sits.
QList<QWidget *> inLayoutOrder(QWidget *widget);

// Chains the Tab stops of `widgets` one after another, each widget's in its layout order.
void follow(const QList<QWidget *> &widgets);

// Chains the Tab stops of `container` in its layout order.
void followLayout(QWidget *container);

} // namespace TabOrder
