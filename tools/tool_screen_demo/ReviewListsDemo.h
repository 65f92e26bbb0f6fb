#pragma once

#include <QStringList>

class QMainWindow;

// Opens the burst photo review on the configured library and scans it: "rapid" first switches to
// the rapid-shot mode, "select" then marks the photos of the first group but its recommended one.
int openBurstReviewDemo(QMainWindow &window, const QStringList &arguments);
// Opens the photo-library overview's short-video scene, scans it and selects the newest item.
int openSceneReviewDemo(QMainWindow &window, const QStringList &arguments);
// Opens the similar-photo review on the configured library and scans it: "select" then keeps the
// first photo of the first two groups and marks the others; "scanning" leaves the scan running.
int openSimilarReviewDemo(QMainWindow &window, const QStringList &arguments);
// Opens the high-resolution review on the configured library, sorts it by size once measured
// and marks its first two rows.
int openHighResolutionDemo(QMainWindow &window, const QStringList &arguments);
// Opens the screenshot review on the configured library, marks its first month and, with
// "list", shows the list.
int openScreenshotReviewDemo(QMainWindow &window, const QStringList &arguments);
