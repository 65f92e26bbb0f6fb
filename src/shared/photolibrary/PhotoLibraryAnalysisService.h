#pragma once

#include <vector>

#include "shared/photolibrary/PhotoLibraryCandidate.h"
#include "shared/photolibrary/PhotoLibraryMonthGroup.h"
#include "shared/photolibrary/SimilarPhotoGroup.h"
#include "platform/format/CalendarSystem.h"

// Pure functions that turn pages of analysed assets into what the reviews list. Any thread.
namespace PhotoLibraryAnalysisService {

// Groups of near-identical photos of `candidates` at once, as SimilarPhotoGrouping makes them.
std::vector<SimilarPhotoGroup> similarGroups(
    const std::vector<PhotoLibraryCandidate> &candidates, qint64 maximumDistance, double maximumTimeInterval);

// One section per month of the calendar, newest month first, each newest first; undated
// candidates fall into the month of the distant past, last. Titles read "2024年3月".
std::vector<PhotoLibraryMonthGroup> monthGroups(
    const std::vector<PhotoLibraryCandidate> &candidates, const CalendarSystem &calendar);

// The sum of the byte counts, a negative one counted as 0.
qint64 totalBytes(const std::vector<PhotoLibraryCandidate> &candidates);
qint64 totalBytes(
    std::vector<PhotoLibraryCandidate>::const_iterator begin, std::vector<PhotoLibraryCandidate>::const_iterator end);

} // namespace PhotoLibraryAnalysisService
