#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Maps the product's symbol names ("doc.text", "gearshape.fill", ...) to icons
// of the Breeze theme, the one icon set the application ships with.
namespace SystemSymbols {

// The Breeze icon name of a symbol, or an empty string when the table has none.
QString themeName(const QString &symbol);
// Every symbol name the table knows.
QStringList knownSymbols();

QIcon icon(const QString &symbol);
// The symbol drawn in one colour, for glyphs on coloured tiles.
QPixmap tinted(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio = 1.0);

// Points Qt at the Breeze theme; called once at start-up.
void useBundledTheme();

} // namespace SystemSymbols
