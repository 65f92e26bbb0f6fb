#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// Small building blocks the PDF compression screen's sections share.
namespace PDFCompressionWidgets {

// A label showing `text` as plain text, wrapping when `wrap`.
QLabel *plainLabel(const QString &text, QWidget *parent, bool wrap = true);
// A row of a symbol and a text in `color`; the text label is named `objectName`.
QWidget *symbolRow(
    const QString &symbol, const QString &text, const QColor &color, const QString &objectName, QWidget *parent);

} // namespace PDFCompressionWidgets
