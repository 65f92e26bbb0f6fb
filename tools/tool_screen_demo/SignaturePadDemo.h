#pragma once

class QMainWindow;

// Opens the signature pad over the window with a signature written in black and underlined and
// initialled in blue.
int openSignaturePadDemo(QMainWindow &window);
