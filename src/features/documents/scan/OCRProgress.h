#pragma once

#include <QString>
#include <QtGlobal>

// The page counter of a recognition run.
struct OCRProgress
{
    // Pages of the run already finished: 0 while the first is being recognized.
    qint64 completedPageCount = 0;
    qint64 totalPageCount = 0;

    bool operator==(const OCRProgress &) const = default;

    // The 1-based number of the page being recognized, never above the total.
    qint64 pageNumber() const;
    // The progress line, "ocr.progress.format" with the page number and the total.
    QString description() const;
};
