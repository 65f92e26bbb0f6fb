#pragma once

#include <QPixmap>
#include <QString>

class MenuBarViewModel;
class QMenu;

// The helper's menu and status picture, built from the view model apart from the tray.
namespace MenuBarMenu {

// Clears `menu` and fills it from the view model's current state; every action calls it.
void populate(QMenu &menu, MenuBarViewModel &model);

// The status picture: the symbol alone, square, as tray slots are (the short text goes
// to the tooltip; drawn beside the symbol it would be shrunk past reading).
QPixmap statusPixmap(const QString &symbol, int size, qreal devicePixelRatio = 1.0);

} // namespace MenuBarMenu
