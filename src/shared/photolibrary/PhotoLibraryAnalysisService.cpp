#include "shared/photolibrary/PhotoLibraryAnalysisService.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

#include "core/localization/AppLocalization.h"
#include "shared/photolibrary/PhotoLibraryJson.h"

namespace PhotoLibraryAnalysisService {

namespace {

constexpr qint64 unmatchedDistance = std::numeric_limits<qint64>::max();

// The sorted candidates laid out for the scan: flat arrays, 8-byte fingerprints packed into one
// word each, other lengths compared byte by byte.
struct ScanTable
{
    static constexpr int noFingerprint = -1;

    std::vector<qint64> instants;
    std::vector<std::uint8_t> dated;
    std::vector<int> lengths;
    std::vector<std::uint64_t> words;
    std::vector<const std::vector<std::uint8_t> *> bytes;

    qint64 distance(std::size_t a, std::size_t b) const
    {
        if (lengths[a] != lengths[b])
            return unmatchedDistance;
        if (lengths[a] == int(sizeof(std::uint64_t)))
            return std::popcount(words[a] ^ words[b]);
        qint64 bits = 0;
        for (std::size_t i = 0; i < bytes[a]->size(); ++i)
            bits += std::popcount(unsigned((*bytes[a])[i] ^ (*bytes[b])[i]));
        return bits;
    }
};

qint64 instantOrDistantPast(const std::optional<QDateTime> &date)
{
    static const qint64 distantPast = PhotoLibraryJson::distantPast().toMSecsSinceEpoch();
    return date ? date->toMSecsSinceEpoch() : distantPast;
}

} // namespace

std::vector<SimilarPhotoGroup> similarGroups(
    const std::vector<PhotoLibraryCandidate> &candidates, qint64 maximumDistance, double maximumTimeInterval)
{
    if (candidates.size() < 2)
        return {};
    const std::size_t count = candidates.size();
    std::vector<qint64> instants(count);
    for (std::size_t i = 0; i < count; ++i)
        instants[i] = instantOrDistantPast(candidates[i].creationDate);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return instants[a] < instants[b]; });

    ScanTable table;
    table.instants.resize(count);
    table.dated.resize(count);
    table.lengths.resize(count);
    table.words.resize(count);
    table.bytes.resize(count);
    for (std::size_t position = 0; position < count; ++position) {
        const PhotoLibraryCandidate &candidate = candidates[order[position]];
        table.instants[position] = instants[order[position]];
        table.dated[position] = candidate.creationDate.has_value();
        if (!candidate.fingerprint) {
            table.lengths[position] = ScanTable::noFingerprint;
            continue;
        }
        table.bytes[position] = &*candidate.fingerprint;
        table.lengths[position] = int(candidate.fingerprint->size());
        if (candidate.fingerprint->size() == sizeof(std::uint64_t))
            std::memcpy(&table.words[position], candidate.fingerprint->data(), sizeof(std::uint64_t));
    }

    std::vector<std::uint8_t> used(count, 0);
    std::vector<SimilarPhotoGroup> groups;
    std::vector<std::size_t> members;
    for (std::size_t anchor = 0; anchor < count; ++anchor) {
        if (used[anchor] || table.lengths[anchor] == ScanTable::noFingerprint)
            continue;
        members.assign(1, anchor);
        for (std::size_t other = anchor + 1; other < count; ++other) {
            if (used[other])
                continue;
            // Every later candidate is later still, so the first one past the interval ends the scan.
            if (table.dated[anchor] && table.dated[other]
                && double(table.instants[other] - table.instants[anchor]) / 1000.0 > maximumTimeInterval)
                break;
            if (table.lengths[other] == ScanTable::noFingerprint)
                continue;
            if (table.distance(anchor, other) <= maximumDistance) {
                members.push_back(other);
                used[other] = 1;
            }
        }
        if (members.size() < 2)
            continue;
        used[anchor] = 1;
        SimilarPhotoGroup group;
        group.candidates.reserve(members.size());
        for (const std::size_t position : members)
            group.candidates.push_back(candidates[order[position]]);
        groups.push_back(std::move(group));
    }

    std::vector<std::pair<qint64, std::size_t>> bytes(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        bytes[i] = {groups[i].reclaimableBytes(), i};
    std::stable_sort(bytes.begin(), bytes.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<SimilarPhotoGroup> sorted;
    sorted.reserve(groups.size());
    for (const auto &entry : bytes)
        sorted.push_back(std::move(groups[entry.second]));
    return sorted;
}

std::vector<PhotoLibraryMonthGroup> monthGroups(
    const std::vector<PhotoLibraryCandidate> &candidates, const CalendarSystem &calendar)
{
    const QDateTime distantPast = PhotoLibraryJson::distantPast();
    // Keyed by the month's first instant, so the map runs oldest month first.
    std::map<qint64, std::vector<std::size_t>> months;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const QDateTime instant = candidates[i].creationDate.value_or(distantPast);
        const QDateTime key = calendar.startOfMonth(instant).value_or(distantPast);
        months[key.toMSecsSinceEpoch()].push_back(i);
    }

    // Titles in the interface language, with its month pattern.
    const QByteArray locale
        = AppLocalization::currentLanguageCode().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    const QString pattern = AppLocalization::string(QStringLiteral("yyyy年M月"));
    std::vector<PhotoLibraryMonthGroup> groups;
    groups.reserve(months.size());
    for (auto it = months.rbegin(); it != months.rend(); ++it) {
        std::vector<std::size_t> &members = it->second;
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            return instantOrDistantPast(candidates[a].creationDate) > instantOrDistantPast(candidates[b].creationDate);
        });
        PhotoLibraryMonthGroup group;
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
    return std::accumulate(begin, end, qint64(0), [](qint64 sum, const PhotoLibraryCandidate &candidate) {
        return sum + std::max<qint64>(0, candidate.byteCount);
    });
}

} // namespace PhotoLibraryAnalysisService
