#pragma once

#include <QStringList>

class QMainWindow;

// Opens large-file discovery on the home's Downloads folder, waits for the scan and selects the
// two largest files; "delete" then swaps the second for another file of the same name (so the
// trash run refuses it) and moves the selection to the trash.
int openLargeFileDemo(QMainWindow &window, const QStringList &arguments);
