#pragma once

#include <QStringList>

class QMainWindow;

// Shows the health check on the home screen, runs one check and brings the card into view;
// "review" then opens the review sheet and ticks the first two files.
int openHealthCheckDemo(QMainWindow &window, const QStringList &arguments);
