#pragma once

#include <QStringList>

class QMainWindow;

// Opens the camera scanner over the window's content: on the real camera, or with --fake on a
// camera fed with photos of a page (--book: an open book in the book mode; --denied: a camera
// refused). Pages finished are counted on standard error; the close button quits.
int openCameraScannerDemo(QMainWindow &window, const QStringList &arguments);
