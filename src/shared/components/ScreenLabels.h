#pragma once

#include <QtGlobal>

class QColor;
class QFont;
class QLabel;
class QString;
class QWidget;

// Small labels the tool screens build again and again.

// A system symbol drawn at `size` in `color`, on a label of that size.
QLabel *symbolLabel(const QString &symbol, int size, const QColor &color, QWidget *parent);
// A plain-text label that keeps to one line.
QLabel *oneLineLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
// A byte count as file sizes are shown, in the application's language.
QString fileSizeText(qint64 bytes);
