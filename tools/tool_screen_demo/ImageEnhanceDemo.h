#pragma once

#include <QStringList>

class QMainWindow;

// Opens the photo adjustment screen, picks the photo given first, applies the film look and
// shows the light tab; "compare" then zooms to 2.2× and locks the original.
int openImageEnhanceDemo(QMainWindow &window, const QStringList &arguments);
