/*
 * Scores a photo by stretching its thumbnail onto a small grey raster, from which sharpness and
 * clipped exposure are measured, and by looking for faces in the thumbnail itself. Ranking scores
 * a whole batch and sorts it worst first; the review step then keeps the candidates under a
 * sharpness limit that depends on their exposure and face. The background calls run these same
 * steps on a worker. An unreadable thumbnail throws out of the scoring, so a ranked batch is
 * either complete or fails.
 */
#include "shared/photolibrary/PhotoQualityAnalysisService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <numeric>

#include "shared/photolibrary/PhotoQualityAnalysisError.h"
#include "shared/photolibrary/PlainStringOrder.h"
#include "platform/image/DeviceGrayRaster.h"
#include "platform/vision/FaceRectangleDetector.h"

namespace {

// Stable: equal keys keep their order in `candidates`.
void sortWorstFirst(PhotoQualityAnalysisService::Candidates &candidates)
{
    // Each key is computed once and sorted together with its index, so a candidate is moved only
    // when the sorted list is built. The comparison looks at the key alone and leaves ties to the
    // stable sort.
    std::vector<std::pair<double, std::size_t>> keys(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        keys[i] = {PhotoQualityAnalysisService::worstFirstKey(candidates[i].score), i};
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    PhotoQualityAnalysisService::Candidates sorted;
    sorted.reserve(candidates.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(candidates[key.second]));
    candidates = std::move(sorted);
}

// Penalty for a small face: a share of 0.05 gives 0.08 - 0.05 = 0.03, and from 0.08 upwards it is
// 0. A photo without a face gets no penalty.
double faceTerm(const PhotoQualityScore &score)
{
    return score.faceQuality ? std::max(0.0, 0.08 - *score.faceQuality) : 0.0;
}

} // namespace

QFuture<PhotoQualityAnalysisService::Candidates> PhotoQualityAnalysisService::reviewCandidatesInBackground(
    std::vector<PhotoQualityInput> inputs, QThreadPool *pool) const
{
    // The lambda owns a copy of the service and the moved inputs, so the batch does not depend on
    // the caller's objects staying alive.
    return BackgroundCall::futureOf(
        [service = *this, inputs = std::move(inputs)]() {
            return service.reviewCandidates(service.rankQualityCandidates(inputs));
        },
        pool);
}

QFuture<PhotoQualityAnalysisService::Candidates> PhotoQualityAnalysisService::rankInBackground(
    std::vector<PhotoQualityInput> inputs, QThreadPool *pool) const
{
    return BackgroundCall::futureOf(
        [service = *this, inputs = std::move(inputs)]() { return service.rankQualityCandidates(inputs); }, pool);
}

PhotoQualityAnalysisService::Candidates PhotoQualityAnalysisService::reviewCandidates(
    const Candidates &candidates) const
{
    Candidates kept;
    std::copy_if(
        candidates.cbegin(), candidates.cend(), std::back_inserter(kept), [](const PhotoQualityCandidate &candidate) {
            return candidate.score.sharpness < sharpnessLimit(candidate.score);
        });
    // The filter keeps the incoming order, which need not be worst first, so the result is sorted
    // here.
    sortWorstFirst(kept);
    return kept;
}

std::optional<QString> PhotoQualityAnalysisService::recommendedAssetID(const Candidates &candidates) const
{
    const PhotoQualityCandidate *best = nullptr;
    double bestKey = 0;
    for (const PhotoQualityCandidate &candidate : candidates) {
        const double key = keepKey(candidate.score);
        // Keys can be negative, so the null pointer, not a starting value of bestKey, marks that
        // nothing is held yet. With the identifier deciding equal keys, the input order does not
        // choose between different photos.
        if (!best || key > bestKey || (key == bestKey && PlainStringOrder::less(candidate.assetID, best->assetID))) {
            best = &candidate;
            bestKey = key;
        }
    }
    if (!best)
        return std::nullopt;
    return best->assetID;
}

PhotoQualityAnalysisService::Candidates PhotoQualityAnalysisService::rankQualityCandidates(
    const std::vector<PhotoQualityInput> &inputs) const
{
    Candidates candidates;
    candidates.reserve(inputs.size());
    for (const PhotoQualityInput &input : inputs)
        candidates.push_back(score(input));
    sortWorstFirst(candidates);
    return candidates;
}

PhotoQualityCandidate PhotoQualityAnalysisService::score(const PhotoQualityInput &input) const
{
    // Both pixel measures read one raster.
    const GrayPixels pixels = grayscalePixels(input.thumbnail);
    PhotoQualityScore score;
    // A small original lowers the measure: raster sharpness 0.04 from a 256 × 256 photo becomes
    // 0.04 * 0.5 = 0.02.
    score.sharpness = sharpness(pixels) * resolutionFactor(input.pixelSize);
    score.exposure = clippedExposure(pixels);
    score.faceQuality = faceQuality(input.thumbnail);
    return {input.assetID, score, input.creationDate, input.byteCount};
}

PhotoQualityAnalysisService::GrayPixels PhotoQualityAnalysisService::grayscalePixels(const QImage &thumbnail)
{
    std::optional<std::vector<std::uint8_t>> values = DeviceGrayRaster::draw(thumbnail, QSize(rasterSide, rasterSide));
    if (!values)
        throw PhotoQualityAnalysisError(PhotoQualityAnalysisError::Case::unreadableImage);
    return {std::move(*values), rasterSide, rasterSide};
}

double PhotoQualityAnalysisService::sharpness(const GrayPixels &pixels)
{
    if (pixels.width < 2 || pixels.height < 2)
        return 0;
    std::int64_t sum = 0;
    std::int64_t pairs = 0;
    const auto at = [&pixels](int x, int y) {
        return int(pixels.values[std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)]);
    };
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            // Looking only right and down counts each neighbouring pair once; a 64 × 64 raster has
            // 2 * 64 * 63 = 8064 pairs.
            if (x + 1 < pixels.width) {
                sum += std::abs(at(x, y) - at(x + 1, y));
                ++pairs;
            }
            if (y + 1 < pixels.height) {
                sum += std::abs(at(x, y) - at(x, y + 1));
                ++pairs;
            }
        }
    }
    if (pairs == 0)
        return 0;
    return double(sum) / (double(pairs) * 255.0);
}

double PhotoQualityAnalysisService::clippedExposure(const GrayPixels &pixels)
{
    if (pixels.values.empty())
        return 0;
    std::int64_t sum = 0;
    std::int64_t clipped = 0;
    for (const std::uint8_t value : pixels.values) {
        sum += value;
        if (value < 6 || value > 249)
            ++clipped;
    }
    const double count = double(pixels.values.size());
    const double mean = double(sum) / count;
    // A nearly black or white picture is rated 1 even when no pixel is clipped: pixels all at 7
    // pass the test above, but their mean of 7 is not over 8.
    if (mean <= 8 || mean >= 248)
        return 1;
    return double(clipped) / count;
}

std::optional<double> PhotoQualityAnalysisService::faceQuality(const QImage &thumbnail)
{
    const std::optional<std::vector<QRectF>> faces = FaceRectangleDetector::detect(thumbnail);
    // No answer from the detector and an empty list of faces both count as a photo without a face.
    if (!faces || faces->empty())
        return std::nullopt;
    double largest = 0;
    for (const QRectF &face : *faces)
        largest = std::max(largest, face.width() * face.height());
    return largest;
}

double PhotoQualityAnalysisService::resolutionFactor(QSizeF pixelSize)
{
    const double area = std::max(0.0, pixelSize.width() * pixelSize.height());
    // Only the area matters, not the shape: 1024 × 256 equals 512 * 512 and already gives 1.
    return std::min(1.0, std::sqrt(area / (512.0 * 512.0)));
}

double PhotoQualityAnalysisService::worstFirstKey(const PhotoQualityScore &score)
{
    // Sharpness adds to the key only below 0.12. Exposure 0.1, sharpness 0.04 and a face share of
    // 0.05 give 0.1 + 0.08 + 0.03 = 0.21.
    return score.exposure + std::max(0.0, 0.12 - score.sharpness) + faceTerm(score);
}

double PhotoQualityAnalysisService::keepKey(const PhotoQualityScore &score)
{
    // Sharpness counts without a cap here, unlike in worstFirstKey, so two sharp photos still
    // differ. The same example gives 0.04 - 0.1 - 0.03 = -0.09.
    return score.sharpness - score.exposure - faceTerm(score);
}

double PhotoQualityAnalysisService::sharpnessLimit(const PhotoQualityScore &score)
{
    if (!score.faceQuality)
        return score.exposure >= 0.35 ? 0.035 : 0.025;
    // A face below 1% of the thumbnail gets the strictest limit whatever the exposure; a larger
    // one gets a lower limit than a photo without a face.
    if (*score.faceQuality < 0.01)
        return 0.035;
    return score.exposure >= 0.45 ? 0.02 : 0.015;
}
