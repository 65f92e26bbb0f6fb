#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

#include "shared/photolibrary/PhotoLibraryCandidate.h"

// One month section of a candidate list.
struct PhotoLibraryMonthGroup
{
    // The first instant of the month in the calendar that built the group.
    QDateTime date;
    QString title;
    // Newest first.
    std::vector<PhotoLibraryCandidate> candidates;

    bool operator==(const PhotoLibraryMonthGroup &) const = default;
};
