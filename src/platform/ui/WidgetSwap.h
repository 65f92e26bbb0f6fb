#pragma once

class QLayout;
class QWidget;

// Puts a new widget where an old one sits in a layout (or a layout inside it). The layout's item
// that held the old widget is deleted with the swap; the old widget is hidden, taken out of reach
// of findChild and deleted later, since the swap may come from inside one of its own signals.
namespace WidgetSwap {

void replace(QLayout &layout, QWidget *old, QWidget *replacement);

} // namespace WidgetSwap
