#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <optional>

class MenuBarViewModel;
class QMenu;

// The helper's menu and status picture, built from the view model apart from the tray.
namespace MenuBarMenu {

// Clears `menu` and fills it from the view model's current state; every action calls it.
void populate(QMenu &menu, MenuBarViewModel &model);

// The status picture: the symbol alone, square, as tray slots are (the short text goes
// to the tooltip; drawn beside the symbol it would be shrunk past reading). Over `backdrop`
// (a tray that cannot show transparency) the picture is filled with it, as large as the tray's
// slot `frame` when known, and the symbol, centred, takes black or white, whichever reads on it.
QPixmap statusPixmap(const QString &symbol, int size, qreal devicePixelRatio = 1.0,
    std::optional<QColor> backdrop = std::nullopt, QSize frame = {});

} // namespace MenuBarMenu
