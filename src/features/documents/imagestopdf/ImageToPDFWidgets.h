#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Small building blocks the images-to-PDF screen's cards share.
namespace ImageToPDFWidgets {

// The style of segment `index` of `count` in a segmented picker.
QString segmentStyle(int index, int count);

// A small bordered button; `title` is shown and spoken.
QPushButton *borderedButton(const QString &objectName, const QString &title, const QColor &color, QWidget *parent);

// A flat button showing only `symbol`; `accessibleName` is what a screen reader says.
QPushButton *symbolButton(const QString &objectName, const QString &symbol, const QString &accessibleName,
    const QColor &color, QWidget *parent);

} // namespace ImageToPDFWidgets
