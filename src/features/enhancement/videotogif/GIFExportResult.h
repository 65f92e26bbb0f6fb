#pragma once

#include <QSize>
#include <QString>

// One written GIF.
struct GIFExportResult
{
    QString filePath;
    qint64 fileSize = 0;
    qint64 frameCount = 0; // as planned; a frame that could not be read is not taken off
    QSize dimensions;      // of the first frame as written
    double duration = 0;   // the validated clip length in seconds
};
