/*
 * Groups photos whose fingerprints differ in few bits and which lie close enough in time, using a
 * disjoint-set forest that grows as candidates are added. Adding records each new candidate under
 * an index shared by the parallel vectors, then compares the fingerprinted ones with those held
 * and merges the groups of matching pairs. Groups are therefore transitive: two members may match
 * only through a third. Merges cannot be undone, so a changed date or fingerprint rebuilds
 * everything. Reading the groups out leaves the state untouched.
 */
#include "shared/photolibrary/SimilarPhotoGrouping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "shared/photolibrary/PhotoLibraryJson.h"

namespace {

// No fingerprint has this length, which keeps a missing one apart from an empty one of length 0.
constexpr int noFingerprint = -1;
constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();

qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // An addition overflows only when both operands have the same sign, so the sign of b tells
    // which end to clamp to.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? largest : smallest;
    return sum;
}

} // namespace

SimilarPhotoGrouping::SimilarPhotoGrouping(qint64 maximumDistance, double maximumTimeInterval)
    : m_maximumDistance(maximumDistance)
{
    const double milliseconds = maximumTimeInterval * 1000.0;
    // The negated test also catches NaN. A reach of -1 turns off comparisons between dated photos,
    // while undated ones are still compared. Otherwise the reach is in whole milliseconds: 1.5
    // seconds give 1500.
    if (!(milliseconds >= 0))
        m_reach = -1;
    else if (milliseconds >= double(largest))
        m_reach = largest;
    else
        m_reach = qint64(std::floor(milliseconds));
}

void SimilarPhotoGrouping::add(const std::vector<PhotoLibraryCandidate> &candidates)
{
    std::vector<int> fresh;
    bool changed = false;
    for (const PhotoLibraryCandidate &candidate : candidates) {
        if (const auto held = m_byID.constFind(candidate.id); held != m_byID.constEnd()) {
            PhotoLibraryCandidate &old = m_candidates[std::size_t(*held)];
            // Only these two fields decide the grouping. Other changes, such as a new byte count,
            // are taken over in place without a rebuild.
            changed = changed || old.creationDate != candidate.creationDate || old.fingerprint != candidate.fingerprint;
            old = candidate;
            continue;
        }
        const int node = int(m_candidates.size());
        m_byID.insert(candidate.id, node);
        m_candidates.push_back(candidate);
        m_parent.push_back(node);
        m_weight.push_back(1);
        m_instants.push_back(PhotoLibraryJson::instantOrDistantPast(candidate.creationDate));
        std::uint64_t word = 0;
        // Fingerprints of eight bytes are also kept as one word for a fast comparison; for other
        // lengths the word stays 0 and arePair does not read it.
        if (candidate.fingerprint && candidate.fingerprint->size() == sizeof word)
            std::memcpy(&word, candidate.fingerprint->data(), sizeof word);
        m_words.push_back(word);
        m_lengths.push_back(candidate.fingerprint ? int(candidate.fingerprint->size()) : noFingerprint);
        // A candidate without a fingerprint is held but never joined, so it appears in no group.
        if (candidate.fingerprint)
            fresh.push_back(node);
    }
    // The rebuild adds all held candidates again, including the new ones of this call, so they
    // must not be joined separately.
    if (changed)
        regroup();
    else
        join(fresh);
}

void SimilarPhotoGrouping::regroup()
{
    // The candidates are moved out before the reset wipes them. The reach is saved and put back as
    // it is, since it is already in milliseconds. Identifiers are unique among the held
    // candidates, so the nested add cannot ask for another rebuild.
    std::vector<PhotoLibraryCandidate> held = std::move(m_candidates);
    const qint64 reach = m_reach;
    *this = SimilarPhotoGrouping(m_maximumDistance, 0);
    m_reach = reach;
    add(held);
}

void SimilarPhotoGrouping::join(const std::vector<int> &fresh)
{
    std::vector<int> dated;
    std::vector<int> undated;
    for (const int node : fresh)
        (m_candidates[std::size_t(node)].creationDate ? dated : undated).push_back(node);
    const auto earlier = [this](int a, int b) {
        return m_instants[std::size_t(a)] != m_instants[std::size_t(b)]
            ? m_instants[std::size_t(a)] < m_instants[std::size_t(b)]
            : a < b;
    };
    std::sort(dated.begin(), dated.end(), earlier);
    const auto instantOf = [this](int node) { return m_instants[std::size_t(node)]; };

    // Newest first, each compared nearest in time first: pages come newest first, so a page's
    // newest joins the group it borders at once and the others join through it, and a candidate
    // already in a group costs no more than a look at the others' groups, and none at all once
    // everything compared so far is one group.
    for (std::size_t i = dated.size(); i-- > 0;) {
        const int node = dated[i];
        int root = find(node);
        // The new node starts as a group of its own and each merge takes one off the count. At 1
        // everything compared so far is one group and the loops can stop.
        ++m_sets;
        if (m_reach >= 0) {
            const qint64 instant = instantOf(node);
            const qint64 first = saturatedSum(instant, -m_reach);
            const qint64 last = saturatedSum(instant, m_reach);
            // Fresh photos are not in m_dated yet, so the newer ones handled before this node are
            // visited here.
            for (std::size_t j = i + 1; j < dated.size() && instantOf(dated[j]) <= last && m_sets > 1; ++j)
                root = pairWith(root, node, dated[j]);
            auto newer = std::lower_bound(
                m_dated.begin(), m_dated.end(), instant, [&](int other, qint64 at) { return instantOf(other) < at; });
            auto older = newer;
            // Walks outwards from the node's instant with two cursors, nearest first and ties to
            // the newer side. For an instant of 100 with neighbours at 90 and 130, the one at 90
            // is tried first. Both ends of the time window are included.
            while (m_sets > 1) {
                const bool hasNewer = newer != m_dated.end() && instantOf(*newer) <= last;
                const bool hasOlder = older != m_dated.begin() && instantOf(*(older - 1)) >= first;
                if (!hasNewer && !hasOlder)
                    break;
                if (hasNewer && (!hasOlder || instantOf(*newer) - instant <= instant - instantOf(*(older - 1))))
                    root = pairWith(root, node, *newer++);
                else
                    root = pairWith(root, node, *--older);
            }
        }
        // Without a date there is no distance in time, so undated photos are compared whatever the
        // reach.
        for (auto other = m_undated.begin(); other != m_undated.end() && m_sets > 1; ++other)
            root = pairWith(root, node, *other);
    }
    for (std::size_t i = 0; i < undated.size(); ++i) {
        const int node = undated[i];
        int root = find(node);
        ++m_sets;
        // Three lists, because the fresh dated photos are still apart from the held ones; the loop
        // below adds the undated ones handled before this node.
        for (const std::vector<int> *others : {&m_dated, &dated, &m_undated})
            for (auto other = others->begin(); other != others->end() && m_sets > 1; ++other)
                root = pairWith(root, node, *other);
        for (std::size_t j = 0; j < i && m_sets > 1; ++j)
            root = pairWith(root, node, undated[j]);
    }

    // The lists grow only after the comparisons; otherwise a fresh node would be compared with
    // itself or met twice. The merge keeps m_dated in the order that the binary search above
    // needs.
    const auto middle = m_dated.insert(m_dated.end(), dated.begin(), dated.end());
    std::inplace_merge(m_dated.begin(), middle, m_dated.end(), earlier);
    m_undated.insert(m_undated.end(), undated.begin(), undated.end());
}

int SimilarPhotoGrouping::find(int node)
{
    while (m_parent[std::size_t(node)] != node) {
        // Pointing each visited node at its grandparent shortens the path for later lookups.
        m_parent[std::size_t(node)] = m_parent[std::size_t(m_parent[std::size_t(node)])];
        node = m_parent[std::size_t(node)];
    }
    return node;
}

// Same walk as find but without shortening paths, so that const callers can use it.
int SimilarPhotoGrouping::rootOf(int node) const
{
    while (m_parent[std::size_t(node)] != node)
        node = m_parent[std::size_t(node)];
    return node;
}

int SimilarPhotoGrouping::pairWith(int root, int node, int other)
{
    const int otherRoot = find(other);
    // The cheap group check comes first, so fingerprints are compared only if a match would merge
    // two groups.
    if (otherRoot == root || !arePair(node, other))
        return root;
    // The heavier root stays on top, which keeps the trees shallow: weights 3 and 5 leave the
    // second root with 8. The node's root may change this way, so callers must go on with the
    // returned one.
    const auto [larger, smaller] = m_weight[std::size_t(root)] >= m_weight[std::size_t(otherRoot)]
        ? std::pair(root, otherRoot)
        : std::pair(otherRoot, root);
    m_parent[std::size_t(smaller)] = larger;
    m_weight[std::size_t(larger)] += m_weight[std::size_t(smaller)];
    --m_sets;
    return larger;
}

bool SimilarPhotoGrouping::arePair(int a, int b) const
{
    const int length = m_lengths[std::size_t(a)];
    // Fingerprints of different lengths count as infinitely far apart and match only under the
    // greatest possible limit.
    if (length != m_lengths[std::size_t(b)])
        return m_maximumDistance == largest;
    if (length == int(sizeof(std::uint64_t)))
        return std::popcount(m_words[std::size_t(a)] ^ m_words[std::size_t(b)]) <= m_maximumDistance;
    // Both fingerprints exist here, because join is given only nodes that have one. The distance
    // is the number of differing bits: 1011 and 0010 differ in 2.
    const std::vector<std::uint8_t> &first = *m_candidates[std::size_t(a)].fingerprint;
    const std::vector<std::uint8_t> &second = *m_candidates[std::size_t(b)].fingerprint;
    qint64 bits = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        bits += std::popcount(unsigned(first[i] ^ second[i]));
    return bits <= m_maximumDistance;
}

std::vector<SimilarPhotoGroup> SimilarPhotoGrouping::groups() const
{
    std::vector<int> places(m_candidates.size(), -1);
    std::vector<SimilarPhotoGroup> groups;
    // Undated members come before dated ones, which follow oldest first, so an undated photo
    // becomes the first, kept member of its group.
    for (const std::vector<int> *order : {&m_undated, &m_dated}) {
        for (const int node : *order) {
            const int root = rootOf(node);
            if (m_weight[std::size_t(root)] < 2)
                continue;
            int &slot = places[std::size_t(root)];
            // The root's first visited member opens the group, and later members find it through
            // the slot.
            if (slot < 0) {
                slot = int(groups.size());
                groups.emplace_back().candidates.reserve(std::size_t(m_weight[std::size_t(root)]));
            }
            // A member is shown, never compared again: it goes without its fingerprint.
            PhotoLibraryCandidate &member = groups[std::size_t(slot)].candidates.emplace_back();
            const PhotoLibraryCandidate &held = m_candidates[std::size_t(node)];
            member.id = held.id;
            member.creationDate = held.creationDate;
            member.byteCount = held.byteCount;
            member.mediaKind = held.mediaKind;
            member.duration = held.duration;
        }
    }
    std::vector<std::pair<qint64, std::size_t>> bytes(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        bytes[i] = {groups[i].reclaimableBytes(), i};
    // Sizes are computed once per group, and ties keep the order above: 5, 9 and 5 bytes give 9,
    // then the two fives as they stood.
    std::stable_sort(bytes.begin(), bytes.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<SimilarPhotoGroup> sorted;
    sorted.reserve(groups.size());
    for (const auto &entry : bytes)
        sorted.push_back(std::move(groups[entry.second]));
    return sorted;
}
