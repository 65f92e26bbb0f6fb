#pragma once

class QColor;
class QFont;
class QLabel;
class QString;
class QWidget;

// A word-wrapped label that shows `text` as plain text (never markup), in `font` and `color`.
QLabel *plainTextLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent);

// A symbol (16 points, tinted `color`) beside a plain-text label, as section headings show them.
QWidget *symbolLabel(const QString &symbol, const QString &text, const QFont &font, const QColor &color,
                     QWidget *parent);
