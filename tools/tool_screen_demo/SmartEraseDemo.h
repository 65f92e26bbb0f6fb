#pragma once

#include <QStringList>

class QMainWindow;

// Opens smart erase on a generated street photo with a red sign to remove.
// Arguments: [--stage picker|editor|painting|result] [--zoom Z] [--compare original|result]
// picker: the photo picker over the library; editor: the sign painted over; painting: a stroke
// held in progress (magnifier and ring shown); result: the erase run and its comparison card.
int openSmartEraseDemo(QMainWindow &window, const QStringList &arguments);
