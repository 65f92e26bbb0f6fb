#pragma once

#include <QStringList>

class QMainWindow;

// Opens the health log on its sample readings; "edit" then edits the newest blood-pressure
// reading, "glucose" shows the glucose entry with a value typed in.
int openHealthLogDemo(QMainWindow &window, const QStringList &arguments);
