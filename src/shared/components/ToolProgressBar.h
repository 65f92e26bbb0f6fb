#pragma once

class QColor;
class QProgressBar;
class QWidget;

// The thin progress bar of a tool screen's progress card: 6 high, filled with `tint` on a pale
// track of it, no text. Its range is 0...1000 (a fraction times 1000).
QProgressBar *toolProgressBar(const QColor &tint, QWidget *parent);
