#pragma once

class QScrollArea;
class QWidget;

// The ground every tool screen stands on: the canvas colour behind one vertical scroll area.
namespace ToolScreenCanvas {

// Fills `screen` with the canvas colour.
void paint(QWidget *screen);

// A frameless scroll area that scrolls `content` vertically only. Both are transparent, so the
// canvas of the screen behind them shows through.
QScrollArea *scrollArea(QWidget *content, QWidget *parent = nullptr);

// Brings `target`, a new part of `area`'s content, to the top once the layout has made room for
// it: the scroll range grows a little later, so this keeps trying until the top can be reached.
void scrollToTop(QScrollArea *area, QWidget *target);

} // namespace ToolScreenCanvas
