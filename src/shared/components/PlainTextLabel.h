#pragma once

#include <QFont>

class QColor;
class QLabel;
class QString;
class QWidget;

// A word-wrapped label that shows `text` as plain text (never markup), in `font` and `color`.
QLabel *plainTextLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent);

// A plain-text label in `font` that keeps to one line.
QLabel *oneLineLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
// A one-line plain-text label in the component font of `points` and `weight`.
QLabel *lineLabel(const QString &text, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent);
// A label showing the symbol `name` drawn in `color`, `size` pixels square.
QLabel *tintedSymbolLabel(const QString &name, int size, const QColor &color, QWidget *parent);
// A symbol (16 points, tinted `color`) beside a plain-text label, as section headings show them.
QWidget *symbolLabel(
    const QString &symbol, const QString &text, const QFont &font, const QColor &color, QWidget *parent);
