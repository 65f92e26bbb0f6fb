#pragma once

#include <QStringList>

class QMainWindow;

// Opens image annotation on the picture given as the first argument and lays an arrow, a badge, a
// box, a mosaic and a magnifier over it, the arrow selected; "fullscreen" then opens the cover.
int openImageAnnotationDemo(QMainWindow &window, const QStringList &arguments);
