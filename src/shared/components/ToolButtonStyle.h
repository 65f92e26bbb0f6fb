#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// The look of the screens' text buttons, so every screen draws them alike: bordered buttons
// wear a light wash of their tint with a hairline of it; prominent buttons are filled with the
// tint and draw white. Both are rounded, show the pointing hand and dim when disabled.
namespace ToolButtonStyle {

void applyBordered(QPushButton *button, const QColor &tint);
void applyProminent(QPushButton *button, const QColor &tint);

// A new bordered button named `objectName`, its title also its accessible name, with the
// symbol drawn in the tint when one is given.
QPushButton *bordered(
    const QString &objectName, const QString &title, const QColor &tint, QWidget *parent, const QString &symbol = {});
// The same, filled with the tint.
QPushButton *prominent(
    const QString &objectName, const QString &title, const QColor &tint, QWidget *parent, const QString &symbol = {});

// A small flat button showing only `symbol` in `tint`; `accessibleName` is what a screen reader
// says and the tooltip shows.
QPushButton *symbolOnly(const QString &objectName, const QString &symbol, const QString &accessibleName,
    const QColor &tint, QWidget *parent);

} // namespace ToolButtonStyle
