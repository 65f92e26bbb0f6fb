#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

#include "shared/photolibrary/PhotoLibraryCandidate.h"
#include "shared/photolibrary/SimilarPhotoGroup.h"

// Groups of near-identical photos, made as candidates come in. Two candidates are a pair when
// their fingerprints have one length and differ in at most `maximumDistance` bits and, when both
// are dated, lie at most `maximumTimeInterval` seconds apart; a group is every candidate joined
// through pairs (a disjoint set). Adding compares each new candidate once with those held within
// its interval, so a page costs what it adds, never a regrouping of what came before. What is
// held per candidate is fixed: the candidate, its instant, its fingerprint word and one link,
// never the pairs found. Used from one thread at a time.
class SimilarPhotoGrouping final
{
public:
    SimilarPhotoGrouping(qint64 maximumDistance, double maximumTimeInterval);

    // Adds `candidates`. One whose id is held replaces the held one; when that changes its date
    // or fingerprint, every group is made again.
    void add(const std::vector<PhotoLibraryCandidate> &candidates);
    // The groups of two or more, most reclaimable bytes first, ties oldest first; members oldest
    // first (undated ones first of all), ties in the order they were added, each without its
    // fingerprint.
    std::vector<SimilarPhotoGroup> groups() const;
    std::size_t size() const { return m_candidates.size(); }

private:
    void join(const std::vector<int> &fresh);
    void regroup();
    int find(int node);
    int rootOf(int node) const;
    // Joins `node`, whose set's root is `root`, with `other` when they are a pair; the root after.
    int pairWith(int root, int node, int other);
    bool arePair(int a, int b) const;

    qint64 m_maximumDistance;
    // The interval in milliseconds; negative when dated candidates never pair.
    qint64 m_reach;
    std::vector<PhotoLibraryCandidate> m_candidates;
    QHash<QString, int> m_byID;
    std::vector<int> m_parent;
    std::vector<int> m_weight;
    std::vector<qint64> m_instants;
    std::vector<int> m_lengths;
    std::vector<std::uint64_t> m_words;
    // Dated candidates with a fingerprint, oldest first (ties in the order added); undated ones.
    std::vector<int> m_dated;
    std::vector<int> m_undated;
    // How many groups (of one or more) the candidates with a fingerprint compared so far make.
    int m_sets = 0;
};
