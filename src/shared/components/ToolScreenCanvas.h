#pragma once

#include <QMargins>
#include <QString>

class QLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class ToolWaitHost;

// The ground every tool screen stands on: the canvas colour behind one vertical scroll area, and the
// column of sections laid out in it.
namespace ToolScreenCanvas {

// Fills `screen` with the canvas colour.
void paint(QWidget *screen);

// What a screen's scroll area shows: the widget and the one column laid out in it.
struct Content
{
    QWidget *widget;
    QVBoxLayout *column;
};

// Paints `screen` and makes its content: a widget named `objectName` (when given) whose column has
// these margins and spacing.
Content content(QWidget *screen, const QMargins &margins, int spacing, const QString &objectName = {});

// A vertical layout without margins on `host`, a section of a screen's column.
QVBoxLayout *section(QWidget *host, int spacing);

// Adds to `column` the host of the sections a screen rebuilds, and the column's stretch below it;
// returns the sections' layout, whose parent widget is the host.
QVBoxLayout *addSections(QVBoxLayout *column, int spacing);

// Lays `ground`, the screen's scroll area or what wraps it, over the whole of `screen`.
void fill(QWidget *screen, QWidget *ground);

// Wraps `scroll` in a wait host laid over the whole of `screen`.
ToolWaitHost *fillWaiting(QWidget *screen, QWidget *scroll);

// A frameless scroll area that scrolls `content` vertically only. Both are transparent, so the
// canvas of the screen behind them shows through.
QScrollArea *scrollArea(QWidget *content, QWidget *parent = nullptr);

// A strip that scrolls `row`, a row of chips, sideways without scroll bars; as tall as the row and
// transparent, so the card behind it shows through.
QWidget *sidewaysStrip(QWidget *row, QWidget *parent);

// Takes every item out of `layout`, a screen's changing sections: their widgets are hidden at
// once and deleted once control returns to the event loop (one of them may be sending a signal).
void discardSections(QLayout *layout);

// Brings `target`, a new part of `area`'s content, to the top once the layout has made room for
// it: the scroll range grows a little later, so this keeps trying until the top can be reached.
void scrollToTop(QScrollArea *area, QWidget *target);

} // namespace ToolScreenCanvas
