/*
 * Arranges analysed candidates for display and adds up their sizes, keeping no state between
 * calls. Similarity grouping is handed to a fresh SimilarPhotoGrouping, while month grouping sorts
 * indices into calendar buckets and copies the candidates only once their order is settled.
 */
#include "shared/photolibrary/PhotoLibraryAnalysisService.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "core/localization/AppLocalization.h"
#include "shared/photolibrary/PhotoLibraryJson.h"
#include "shared/photolibrary/SimilarPhotoGrouping.h"

namespace PhotoLibraryAnalysisService {

std::vector<SimilarPhotoGroup> similarGroups(
    const std::vector<PhotoLibraryCandidate> &candidates, qint64 maximumDistance, double maximumTimeInterval)
{
    SimilarPhotoGrouping grouping(maximumDistance, maximumTimeInterval);
    // All candidates go in before the groups are read, so the result covers the whole list.
    grouping.add(candidates);
    return grouping.groups();
}

std::vector<PhotoLibraryMonthGroup> monthGroups(
    const std::vector<PhotoLibraryCandidate> &candidates, const CalendarSystem &calendar)
{
    const QDateTime distantPast = PhotoLibraryJson::distantPast();
    // Keyed by the month's first instant, so the map runs oldest month first.
    std::map<qint64, std::vector<std::size_t>> months;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const QDateTime instant = candidates[i].creationDate.value_or(distantPast);
        // A missing date and a month the calendar cannot compute both fall back to the distant
        // past, so no candidate is dropped.
        const QDateTime key = calendar.startOfMonth(instant).value_or(distantPast);
        // Indices are stored instead of candidates, which keeps the later sort from moving whole
        // records.
        months[key.toMSecsSinceEpoch()].push_back(i);
    }

    // Titles in the interface language, with its month pattern.
    const QByteArray locale
        = AppLocalization::currentLanguageCode().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    const QString pattern = AppLocalization::string(QStringLiteral("yyyy年M月"));
    std::vector<PhotoLibraryMonthGroup> groups;
    groups.reserve(months.size());
    // The map ascends by month start, so walking it backwards gives the newest month first.
    for (auto it = months.rbegin(); it != months.rend(); ++it) {
        std::vector<std::size_t> &members = it->second;
        // Stable, so candidates with the same instant, including all undated ones, keep their
        // input order.
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            return PhotoLibraryJson::instantOrDistantPast(candidates[a].creationDate)
                > PhotoLibraryJson::instantOrDistantPast(candidates[b].creationDate);
        });
        PhotoLibraryMonthGroup group;
        // The key is an absolute instant, so it is rebuilt in UTC; turning it into a month name is
        // left to the calendar.
        group.date = QDateTime::fromMSecsSinceEpoch(it->first, QTimeZone::utc());
        group.title = calendar.format(group.date, locale.constData(), pattern);
        group.candidates.reserve(members.size());
        for (const std::size_t index : members)
            group.candidates.push_back(candidates[index]);
        groups.push_back(std::move(group));
    }
    return groups;
}

qint64 totalBytes(const std::vector<PhotoLibraryCandidate> &candidates)
{
    return totalBytes(candidates.cbegin(), candidates.cend());
}

qint64 totalBytes(
    std::vector<PhotoLibraryCandidate>::const_iterator begin, std::vector<PhotoLibraryCandidate>::const_iterator end)
{
    // The qint64 start value makes the sum 64-bit. Sizes of 500, -1 and 200 add up to 700.
    return std::accumulate(begin, end, qint64(0), [](qint64 sum, const PhotoLibraryCandidate &candidate) {
        return sum + std::max<qint64>(0, candidate.byteCount);
    });
}

} // namespace PhotoLibraryAnalysisService
