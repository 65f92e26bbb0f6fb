#pragma once

#include <QStringList>

class QMainWindow;

// Opens the blur photo review on the configured library and starts its scan; "select" waits for
// the scan to end and selects the three blurriest photos, "scan" leaves the scan running.
int openBlurReviewDemo(QMainWindow &window, const QStringList &arguments);
