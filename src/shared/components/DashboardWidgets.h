#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small builders and colours shared by the home screen's sections and the galleries.
namespace DashboardWidgets {

QColor primary();
QColor secondary();
QColor cyan();
QColor orange();
QColor purple();
QColor green();
QColor blue();
QColor withAlpha(QColor color, qreal alpha);

// A plain-text label in `points` of a 13-point body text.
QLabel *text(const QString &text, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent);
// A plain-text label of at most `maxLines` lines, the last one elided.
QLabel *limitedText(
    const QString &text, int maxLines, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent);
// A label showing `symbol` drawn in one colour, `size` pixels square.
QLabel *symbol(const QString &symbol, int size, const QColor &color, QWidget *parent);
void setSymbol(QLabel *label, const QString &symbol, int size, const QColor &color);
void setTextColor(QLabel *label, const QColor &color);

} // namespace DashboardWidgets
