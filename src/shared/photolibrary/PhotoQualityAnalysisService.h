#pragma once

#include <QFuture>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/threading/BackgroundCall.h"
#include "shared/photolibrary/BurstDiscoveryMode.h"
#include "shared/photolibrary/BurstPhotoGroup.h"
#include "shared/photolibrary/PhotoQualityCandidate.h"
#include "shared/photolibrary/PhotoQualityInput.h"

// Judges photos from small thumbnails (sharpness, exposure, the largest face), picks the
// blurry-photo review's candidates worst first and the photo to keep in a group of like photos,
// and finds burst groups. Keeps nothing between calls; any number of calls may run at once.
class PhotoQualityAnalysisService final
{
public:
    using Candidates = std::vector<PhotoQualityCandidate>;

    // The grey raster both pixel measures read.
    struct GrayPixels
    {
        std::vector<std::uint8_t> values;
        int width = 0;
        int height = 0;
    };

    static constexpr int rasterSide = 64;

    // Score every input on `pool`, one after another, and answer the review candidates (or all
    // of them), worst first. The first input that cannot be scored fails the whole batch with
    // PhotoQualityAnalysisError, which the future rethrows. Cancelling the future does not stop
    // the batch.
    QFuture<Candidates> reviewCandidatesInBackground(
        std::vector<PhotoQualityInput> inputs, QThreadPool *pool = &BackgroundCall::sharedPool()) const;
    QFuture<Candidates> rankInBackground(
        std::vector<PhotoQualityInput> inputs, QThreadPool *pool = &BackgroundCall::sharedPool()) const;

    // The candidates whose sharpness is below their limit, worst first.
    Candidates reviewCandidates(const Candidates &candidates) const;
    // The photo to keep: the greatest keep key, ties to the identifier first in code-point
    // order; nothing for an empty list.
    std::optional<QString> recommendedAssetID(const Candidates &candidates) const;

    // Native bursts sorted by identifier, then, when asked for, rapid shots (photos without a
    // burst identifier each at most `maximumInterval` seconds after the one before) oldest
    // first. A photo that cannot be scored is left out of its group; never fails.
    std::vector<BurstPhotoGroup> burstGroups(
        const std::vector<PhotoQualityInput> &inputs, BurstDiscoveryMode discoveryMode, double maximumInterval) const;

    // The steps, on the caller's thread.
    // Scores in array order, then sorts worst first; throws PhotoQualityAnalysisError.
    Candidates rankQualityCandidates(const std::vector<PhotoQualityInput> &inputs) const;
    // Throws PhotoQualityAnalysisError.
    PhotoQualityCandidate score(const PhotoQualityInput &input) const;
    // The thumbnail stretched to 64 × 64 grey pixels; throws PhotoQualityAnalysisError.
    static GrayPixels grayscalePixels(const QImage &thumbnail);
    // Mean absolute difference of neighbouring pixels over 255.
    static double sharpness(const GrayPixels &pixels);
    static double clippedExposure(const GrayPixels &pixels);
    // The largest face box's share of the thumbnail; nothing without a face.
    static std::optional<double> faceQuality(const QImage &thumbnail);
    // The geometric-mean side over 512, at most 1.
    static double resolutionFactor(QSizeF pixelSize);
    // Greater is worse.
    static double worstFirstKey(const PhotoQualityScore &score);
    // Greater is better.
    static double keepKey(const PhotoQualityScore &score);
    // A candidate is reviewed when its sharpness is strictly below this.
    static double sharpnessLimit(const PhotoQualityScore &score);

private:
    std::vector<BurstPhotoGroup> nativeBurstGroups(const std::vector<PhotoQualityInput> &inputs) const;
    std::vector<BurstPhotoGroup> rapidShotGroups(
        const std::vector<PhotoQualityInput> &inputs, double maximumInterval) const;
    // The scored members of a possible group; nothing when fewer than two could be scored.
    std::optional<Candidates> scoredMembers(const std::vector<const PhotoQualityInput *> &members) const;
};
