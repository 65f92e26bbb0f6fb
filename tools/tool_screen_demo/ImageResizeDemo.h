#pragma once

#include <QStringList>

class QMainWindow;

// Opens crop and resize on a generated landscape photo, picks it and applies the 3:4 preset.
int openImageResizeDemo(QMainWindow &window, const QStringList &arguments);
