#pragma once

#include <QStringList>

class QMainWindow;

// Lays the page crop editor over the window's content, on a generated photo of a page.
// Arguments: [--scan-mode MODE] [--filter FILTER] [--drag CORNER] [--spine]
// --drag holds a corner dragged (magnifier shown) once detection is done; --spine starts
// marking the book's spine and taps its top.
int openCropEditorDemo(QMainWindow &window, const QStringList &arguments);
