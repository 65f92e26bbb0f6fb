#pragma once

class QPushButton;
class QString;
class QWidget;

// A quick-choice chip of the PDF screens: its title on white in a capsule outlined in the
// control blue; `title` is shown as given and is also the accessible name.
QPushButton *pdfQuickChoiceButton(const QString &objectName, const QString &title, QWidget *parent = nullptr);

// A sideways-scrolling strip holding `row`, a row of chips, as tall as the row.
QWidget *pdfQuickChoiceStrip(QWidget *row, QWidget *parent);
