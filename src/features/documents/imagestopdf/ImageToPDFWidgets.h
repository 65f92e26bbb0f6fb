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

} // namespace ImageToPDFWidgets
