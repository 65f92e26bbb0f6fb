#pragma once

#include <QUuid>

// One page of the organized output: which source page (0-based) and the clockwise degrees
// (0, 90, 180 or 270) added to its own rotation.
struct PDFPageItem
{
    QUuid id;
    qint64 originalPageIndex = 0;
    qint64 rotationAngle = 0;

    bool operator==(const PDFPageItem &) const = default;
};
