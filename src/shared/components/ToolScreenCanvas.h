#pragma once

class QLayout;
class QScrollArea;
class QWidget;

// The ground every tool screen stands on: the canvas colour behind one vertical scroll area.
namespace ToolScreenCanvas {

// Fills `screen` with the canvas colour.
void paint(QWidget *screen);

// A frameless scroll area that scrolls `content` vertically only. Both are transparent, so the
// canvas of the screen behind them shows through.
QScrollArea *scrollArea(QWidget *content, QWidget *parent = nullptr);

// Takes every item out of `layout`, a screen's changing sections: their widgets are hidden at
// once and deleted once control returns to the event loop (one of them may be sending a signal).
void discardSections(QLayout *layout);

// Brings `target`, a new part of `area`'s content, to the top once the layout has made room for
// it: the scroll range grows a little later, so this keeps trying until the top can be reached.
void scrollToTop(QScrollArea *area, QWidget *target);

} // namespace ToolScreenCanvas
