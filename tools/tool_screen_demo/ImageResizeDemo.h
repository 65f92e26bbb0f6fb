#pragma once

#include <QStringList>

class QMainWindow;

// Opens crop and resize on a generated landscape photo, picks it and applies the 3:4 preset;
// "editor" then opens the full-screen editor, "guide" the presets guide.
int openImageResizeDemo(QMainWindow &window, const QStringList &arguments);
