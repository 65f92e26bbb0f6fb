/*
 * Finds groups of photos shot together, first by their burst identifier and then, if the mode
 * allows, by how closely they follow each other in time. Both ways collect pointers to the inputs,
 * have the members scored, drop groups left with fewer than two, and attach the photo recommended
 * for keeping. The pointers are used only while the input vector they point into is alive.
 */
#include "shared/photolibrary/PhotoQualityAnalysisService.h"

#include <QHash>

#include <algorithm>

#include "shared/photolibrary/PhotoQualityAnalysisError.h"
#include "shared/photolibrary/PlainStringOrder.h"

std::vector<BurstPhotoGroup> PhotoQualityAnalysisService::burstGroups(
    const std::vector<PhotoQualityInput> &inputs, BurstDiscoveryMode discoveryMode, double maximumInterval) const
{
    std::vector<BurstPhotoGroup> groups = nativeBurstGroups(inputs);
    if (discoveryMode == BurstDiscoveryMode::nativeOnly)
        return groups;
    // Photos with a burst identifier stay out of the time search, even if their burst gave no
    // group, so no photo lands in both kinds of group.
    std::vector<PhotoQualityInput> loose;
    std::copy_if(inputs.cbegin(), inputs.cend(), std::back_inserter(loose),
        [](const PhotoQualityInput &input) { return !input.burstIdentifier; });
    std::vector<BurstPhotoGroup> rapid = rapidShotGroups(loose, maximumInterval);
    groups.insert(groups.end(), std::make_move_iterator(rapid.begin()), std::make_move_iterator(rapid.end()));
    return groups;
}

std::optional<PhotoQualityAnalysisService::Candidates> PhotoQualityAnalysisService::scoredMembers(
    const std::vector<const PhotoQualityInput *> &members) const
{
    // Checked before scoring as well as after: a lone photo can never form a group, so its
    // thumbnail is not analysed.
    if (members.size() < 2)
        return std::nullopt;
    Candidates candidates;
    for (const PhotoQualityInput *input : members) {
        try {
            candidates.push_back(score(*input));
        } catch (const PhotoQualityAnalysisError &) {
            // A photo that cannot be scored only leaves its group.
        }
    }
    // Failed photos may have shrunk the list: three members with two unreadable ones leave a
    // single candidate and no group.
    if (candidates.size() < 2)
        return std::nullopt;
    return candidates;
}

std::vector<BurstPhotoGroup> PhotoQualityAnalysisService::nativeBurstGroups(
    const std::vector<PhotoQualityInput> &inputs) const
{
    QHash<QString, std::vector<const PhotoQualityInput *>> bursts;
    for (const PhotoQualityInput &input : inputs) {
        if (input.burstIdentifier)
            bursts[*input.burstIdentifier].push_back(&input);
    }
    std::vector<BurstPhotoGroup> groups;
    for (auto it = bursts.cbegin(); it != bursts.cend(); ++it) {
        std::optional<Candidates> candidates = scoredMembers(it.value());
        if (!candidates)
            continue;
        // The recommendation must be taken before the candidates are moved into the group. The
        // list holds at least two candidates, so the fallback string is not used.
        QString recommended = recommendedAssetID(*candidates).value_or(QString());
        groups.push_back(BurstPhotoGroup::make(std::move(*candidates), std::move(recommended),
            BurstPhotoGroupSource::nativeBurst, QStringLiteral("native-") + it.key()));
    }
    // QHash iterates in no particular order; the sort makes the result repeatable.
    std::sort(groups.begin(), groups.end(), [](const BurstPhotoGroup &a, const BurstPhotoGroup &b) {
        return PlainStringOrder::less(a.identifier, b.identifier);
    });
    return groups;
}

std::vector<BurstPhotoGroup> PhotoQualityAnalysisService::rapidShotGroups(
    const std::vector<PhotoQualityInput> &inputs, double maximumInterval) const
{
    std::vector<const PhotoQualityInput *> dated;
    for (const PhotoQualityInput &input : inputs) {
        // A photo without a date has no place in the time order and is left out.
        if (input.creationDate)
            dated.push_back(&input);
    }
    std::stable_sort(dated.begin(), dated.end(), [](const PhotoQualityInput *a, const PhotoQualityInput *b) {
        return a->creationDate->toMSecsSinceEpoch() < b->creationDate->toMSecsSinceEpoch();
    });

    // Chains in which each photo is at most the interval after the one before.
    std::vector<std::vector<const PhotoQualityInput *>> chains;
    for (const PhotoQualityInput *input : dated) {
        if (!chains.empty()) {
            const qint64 gap
                = input->creationDate->toMSecsSinceEpoch() - chains.back().back()->creationDate->toMSecsSinceEpoch();
            // The gap is measured to the previous photo, not to the first of the chain. With an
            // interval of 2, shots at 0, 1.5 and 3 seconds form one chain, and one at 5.5 starts
            // the next.
            if (double(gap) / 1000.0 <= maximumInterval) {
                chains.back().push_back(input);
                continue;
            }
        }
        chains.push_back({input});
    }

    std::vector<BurstPhotoGroup> groups;
    for (const auto &chain : chains) {
        // Scoring comes after chaining, so an unreadable photo still links its neighbours although
        // it is missing from the group itself.
        std::optional<Candidates> candidates = scoredMembers(chain);
        if (!candidates)
            continue;
        QString recommended = recommendedAssetID(*candidates).value_or(QString());
        groups.push_back(
            BurstPhotoGroup::make(std::move(*candidates), std::move(recommended), BurstPhotoGroupSource::rapidShots));
    }
    return groups;
}
