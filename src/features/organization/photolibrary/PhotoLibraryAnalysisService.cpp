/*
 * Groups photo candidates in two ways, by likeness and by calendar month, and adds up their sizes.
 * For likeness, the candidates are ordered by creation instant and their fingerprints packed for
 * quick comparison; then each unclaimed one gathers the later ones that are close to it in both
 * bits and time. Both groupings work on indices and copy candidates only when a group is built, so
 * the input is left as it was. In both, a missing creation date stands at PhotoLibraryJson's
 * distant past.
 */
#include "features/organization/photolibrary/PhotoLibraryAnalysisService.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

#include "features/organization/photolibrary/PhotoLibraryJson.h"

namespace PhotoLibraryAnalysisService {

namespace {

// Larger than any real bit count, so fingerprints of different lengths stay apart under every
// limit below this value.
constexpr qint64 unmatchedDistance = std::numeric_limits<qint64>::max();

// A candidate's fingerprint ready to compare: 8 bytes packed into one word, other lengths kept.
struct Fingerprint
{
    // Points into the candidate's own vector, which must outlive this value; null means the
    // candidate has no fingerprint.
    const std::vector<std::uint8_t> *bytes = nullptr;
    std::uint64_t word = 0;
};

Fingerprint packed(const std::optional<std::vector<std::uint8_t>> &bytes)
{
    Fingerprint fingerprint;
    if (!bytes)
        return fingerprint;
    fingerprint.bytes = &*bytes;
    // Byte order is of no concern: both sides are loaded the same way and only differing bits are
    // counted.
    if (bytes->size() == sizeof(std::uint64_t))
        std::memcpy(&fingerprint.word, bytes->data(), sizeof(std::uint64_t));
    return fingerprint;
}

// Counts the differing bits. Both sides need a non-null `bytes`, which similarGroups checks before
// calling. The single bytes 0x0F and 0x05, for example, differ in two bits and give 2.
qint64 distance(const Fingerprint &left, const Fingerprint &right)
{
    if (left.bytes->size() != right.bytes->size())
        return unmatchedDistance;
    if (left.bytes->size() == sizeof(std::uint64_t))
        return std::popcount(left.word ^ right.word);
    qint64 bits = 0;
    for (std::size_t i = 0; i < left.bytes->size(); ++i)
        bits += std::popcount(unsigned((*left.bytes)[i] ^ (*right.bytes)[i]));
    return bits;
}

qint64 instantOrDistantPast(const std::optional<QDateTime> &date)
{
    static const qint64 distantPast = PhotoLibraryJson::distantPast().toMSecsSinceEpoch();
    return date ? date->toMSecsSinceEpoch() : distantPast;
}

} // namespace

std::vector<SimilarPhotoGroup> similarGroups(const std::vector<PhotoLibraryCandidate> &candidates,
    qint64 maximumDistance, double maximumTimeInterval)
{
    if (candidates.size() < 2)
        return {};
    const std::size_t count = candidates.size();
    std::vector<qint64> instants(count);
    for (std::size_t i = 0; i < count; ++i)
        instants[i] = instantOrDistantPast(candidates[i].creationDate);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so candidates with the same instant, undated ones included, keep their input order
    // and the grouping is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return instants[a] < instants[b]; });

    std::vector<Fingerprint> fingerprints(count);
    std::vector<bool> dated(count);
    for (std::size_t position = 0; position < count; ++position) {
        fingerprints[position] = packed(candidates[order[position]].fingerprint);
        dated[position] = candidates[order[position]].creationDate.has_value();
    }
    const auto instantAt = [&](std::size_t position) { return instants[order[position]]; };

    // From here on the loops speak in positions of the sorted order, not in indices of
    // `candidates`; `order` translates back.
    std::vector<bool> used(count, false);
    std::vector<SimilarPhotoGroup> groups;
    std::vector<std::size_t> members;
    for (std::size_t anchor = 0; anchor < count; ++anchor) {
        if (used[anchor] || !fingerprints[anchor].bytes)
            continue;
        members.assign(1, anchor);
        for (std::size_t other = anchor + 1; other < count; ++other) {
            if (used[other])
                continue;
            // Instants only rise along the order, so the first dated candidate too far away ends
            // the search. With a limit of 60 seconds, one 59 seconds later is compared and one 61
            // seconds later stops the loop. The time limit is not applied to a pair with an
            // undated side.
            if (dated[anchor] && dated[other]
                && double(instantAt(other) - instantAt(anchor)) / 1000.0 > maximumTimeInterval)
                break;
            if (!fingerprints[other].bytes)
                continue;
            // Likeness is measured to the anchor alone, not between members: with a limit of 5,
            // two members may differ from each other by up to 10 bits.
            if (distance(fingerprints[anchor], fingerprints[other]) <= maximumDistance) {
                members.push_back(other);
                used[other] = true;
            }
        }
        if (members.size() < 2) {
            continue;
        }
        used[anchor] = true;
        SimilarPhotoGroup group;
        group.candidates.reserve(members.size());
        for (const std::size_t position : members)
            group.candidates.push_back(candidates[order[position]]);
        groups.push_back(std::move(group));
    }

    // The reclaimable size is worked out once per group and sorted with the group's index, largest
    // first; equal sizes keep their order in time.
    std::vector<std::pair<qint64, std::size_t>> bytes(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        bytes[i] = { groups[i].reclaimableBytes(), i };
    std::stable_sort(bytes.begin(), bytes.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<SimilarPhotoGroup> sorted;
    sorted.reserve(groups.size());
    for (const auto &entry : bytes)
        sorted.push_back(std::move(groups[entry.second]));
    return sorted;
}

std::vector<PhotoLibraryMonthGroup> monthGroups(const std::vector<PhotoLibraryCandidate> &candidates,
    const CalendarSystem &calendar)
{
    const QDateTime distantPast = PhotoLibraryJson::distantPast();
    // Keyed by the month's first instant, so the map runs oldest month first.
    std::map<qint64, std::vector<std::size_t>> months;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const QDateTime instant = candidates[i].creationDate.value_or(distantPast);
        // A month start the calendar cannot give falls into the same bucket as undated candidates.
        const QDateTime key = calendar.startOfMonth(instant).value_or(distantPast);
        months[key.toMSecsSinceEpoch()].push_back(i);
    }

    std::vector<PhotoLibraryMonthGroup> groups;
    groups.reserve(months.size());
    // Walks the map backwards to put the newest month first; inside a month the members are sorted
    // newest first too.
    for (auto it = months.rbegin(); it != months.rend(); ++it) {
        std::vector<std::size_t> &members = it->second;
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            return instantOrDistantPast(candidates[a].creationDate) > instantOrDistantPast(candidates[b].creationDate);
        });
        PhotoLibraryMonthGroup group;
        group.date = QDateTime::fromMSecsSinceEpoch(it->first, QTimeZone::utc());
        group.title = calendar.format(group.date, "zh_Hans_CN", QStringLiteral("yyyy年M月"));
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

qint64 totalBytes(std::vector<PhotoLibraryCandidate>::const_iterator begin,
    std::vector<PhotoLibraryCandidate>::const_iterator end)
{
    // A negative size counts as zero, so sizes of 100, -1 and 50 add up to 150.
    return std::accumulate(begin, end, qint64(0),
        [](qint64 sum, const PhotoLibraryCandidate &candidate) { return sum + std::max<qint64>(0, candidate.byteCount); });
}

} // namespace PhotoLibraryAnalysisService
