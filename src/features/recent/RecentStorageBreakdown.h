#pragma once

#include <QList>

#include "core/models/ProcessedFileCategory.h"

// The storage bar of the history: one segment per file category that holds more than 0.5 %
// of the bytes, and a legend of every category holding at least one byte.
namespace RecentStorageBreakdown {

struct Sizes
{
    qint64 documents = 0;
    qint64 images = 0;
    qint64 videos = 0;
    qint64 others = 0;

    qint64 total() const { return documents + images + videos + others; }
    qint64 of(ProcessedFileCategory category) const;
    void add(ProcessedFileCategory category, qint64 bytes);
};

struct Segment
{
    ProcessedFileCategory category;
    double width;
    bool operator==(const Segment &) const = default;
};

// The categories of the bar and legend, in order: documents, images, videos, others.
const QList<ProcessedFileCategory> &categories();

// The segments of a bar `barWidth` wide: S / T × W − 2, at least 4, for each category whose
// share S / T (T at least 1) is above 0.005. Empty when nothing has a size: the bar is one grey fill.
QList<Segment> segments(const Sizes &sizes, double barWidth);

// The categories holding at least one byte.
QList<ProcessedFileCategory> legendCategories(const Sizes &sizes);

} // namespace RecentStorageBreakdown
