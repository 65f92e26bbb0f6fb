#pragma once

class QProgressBar;
class QWidget;

// A 6-point progress track in the muted ink with a teal fill, out of 1000; the range 0 to 0
// makes it a busy indicator.
QProgressBar *thinProgressBar(QWidget *parent);
