#pragma once

class QAbstractButton;

// Makes a screen reader's press and toggle on `button` go the way a mouse click goes, so the
// handlers of `clicked` run. Qt's own interface toggles a checkable button without a click,
// which changes what it shows and tells its owner nothing.
namespace AccessibleClick {

// Call once, as the button is made, before anything asks for its accessible interface.
void route(QAbstractButton *button);

} // namespace AccessibleClick
