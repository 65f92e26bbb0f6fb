/*
 * Finds the outline of a page, screen or object by gathering many candidate quads and then letting
 * the scan mode decide how they are judged. The entry points funnel into one path: the image is
 * shrunk, detectPrepared turns away unusable sizes, collectCandidates runs the Vision passes and
 * evaluate picks a winner. Outlines are fractions of the image, so one found on the shrunken copy
 * fits the full-size image without conversion. The overload with a receiver runs this path through
 * a background call; the others do it on the calling thread.
 */
#include "shared/scanner/DocumentRectangleDetector.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QObject>
#include <QTransform>

#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/vision/PageImageFilters.h"
#include "platform/vision/VisionImageRequestHandler.h"
#include "platform/vision/VisionRectangleRequest.h"

namespace {

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// Null switches counting off. Otherwise the counts must outlive this detector and its background
// calls, because copies of the detector keep the same pointer.
DocumentRectangleDetector::DocumentRectangleDetector(PassCounts *passCounts)
    : m_passCounts(passCounts)
{ }

std::optional<DocumentQuad> DocumentRectangleDetector::detect(const QImage &image, double maxDim,
    const std::vector<float> &contrastLevels, QImageIOHandler::Transformations orientation, ScanMode mode,
    bool allowsObjectFallback) const
{
    // Covers preparation, the Vision passes and the evaluation, so a standard exception from any
    // of them looks to the caller like an image without an outline.
    try {
        return detectPrepared(preparedImage(image, maxDim), contrastLevels, orientation, mode, allowsObjectFallback);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void DocumentRectangleDetector::detect(
    const QImage &image, ScanMode mode, QObject *receiver, std::function<void(std::optional<DocumentQuad>)> done) const
{
    // The task captures this local detector and the image by value and never touches `this`, so
    // the object that started the call may be gone before the work ends. QImage shares its pixels,
    // which keeps the capture cheap.
    DocumentRectangleDetector detector(m_passCounts);
    // An outcome without a value reaches `done` as an empty optional, so the receiver cannot tell
    // a failure from finding nothing.
    BackgroundCall::start<ProcessingError>(
        receiver, CancellationToken(), [detector, image, mode] { return detector.detectPhoto(image, mode, true); },
        [done = std::move(done)](
            const ProcessingOutcome<std::optional<DocumentQuad>> &quad) { done(quad.valueOr(std::nullopt)); });
}

std::optional<DocumentQuad> DocumentRectangleDetector::detectPhoto(
    const QImage &photo, ScanMode mode, bool allowsObjectFallback) const
{
    return detect(
        photo, defaultMaxDim, defaultContrastLevels, QImageIOHandler::TransformationNone, mode, allowsObjectFallback);
}

std::optional<DocumentQuad> DocumentRectangleDetector::detect(
    const QImage &frame, int rotationAngle, ScanMode mode, bool allowsObjectFallback) const
{
    if (frame.isNull())
        return std::nullopt;
    // The frame's own rotation only: a webcam frame arrives upright.
    const int turn = ((rotationAngle % 360) + 360) % 360;
    // The remainder is shifted because % keeps the sign in C++: -90 arrives here as 270 and 450 as
    // 90. The outline returned belongs to the turned frame, not to the frame as passed in.
    return detectPhoto(turn == 0 ? frame : frame.transformed(QTransform().rotate(turn)), mode, allowsObjectFallback);
}

std::optional<DocumentQuad> DocumentRectangleDetector::detectPrepared(const QImage &prepared,
    const std::vector<float> &contrastLevels, QImageIOHandler::Transformations orientation, ScanMode mode,
    bool allowsObjectFallback) const
{
    if (prepared.isNull())
        return std::nullopt;
    // Checked before any pass runs, so a page image too small to evaluate costs no Vision work.
    // Both limits are exclusive: 49 x 9 is the smallest size accepted.
    if (ScanModes::isPageMode(mode) && (prepared.width() <= 48 || prepared.height() <= 8))
        return std::nullopt;
    // Screen and object modes are judged from the rectangles alone, so segmentation results would
    // go unread.
    const bool includesSegmentation = mode != ScanMode::screen && mode != ScanMode::object;
    const CandidateSet candidates
        = collectCandidates(prepared, orientation, contrastLevels, includesSegmentation, m_passCounts);
    return evaluate(prepared, orientation, candidates, mode, allowsObjectFallback, m_passCounts);
}

QImage DocumentRectangleDetector::preparedImage(const QImage &image, double maxDim)
{
    const QSizeF size = image.deviceIndependentSize();
    const double a = std::max(size.width(), size.height());
    // Written as a negation so that a NaN size is rejected too.
    if (image.isNull() || !(a > 0))
        return {};
    // The limit applies to device-independent size: an image 4000 pixels wide at ratio 2 counts as
    // 2000. One within the limit is returned with its pixels and ratio unchanged.
    if (a <= maxDim)
        return image;
    // With a limit of 1000, a 4000 x 3000 image at ratio 1 gets the factor 0.25 and becomes 1000 x
    // 750.
    const double s = maxDim / a;
    QImage drawn
        = image.convertToFormat(QImage::Format_RGB32)
              .scaled(static_cast<int>(std::lround(size.width() * s)), static_cast<int>(std::lround(size.height() * s)),
                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The target size was already worked out in device-independent units, so a ratio carried over
    // from the source would shrink the logical size a second time.
    drawn.setDevicePixelRatio(1);
    return drawn;
}

DocumentRectangleDetector::CandidateSet DocumentRectangleDetector::collectCandidates(const QImage &image,
    QImageIOHandler::Transformations orientation, const std::vector<float> &contrastLevels, bool includesSegmentation,
    PassCounts *passCounts)
{
    CandidateSet set;
    const VisionImageRequestHandler handler(image, orientation);
    set.rects = runRectanglePass(handler, 30, passCounts);
    // The looser angle tolerance adds to the first pass and does not replace it. The same outline
    // may therefore appear more than once in `rects`, and duplicates are left in place here.
    const std::vector<DocumentQuad> tolerant = runRectanglePass(handler, 45, passCounts);
    set.rects.insert(set.rects.end(), tolerant.begin(), tolerant.end());
    if (includesSegmentation)
        set.observations = runDocumentSegmentationPass(handler, passCounts);
    for (size_t level = 0; level < contrastLevels.size(); ++level) {
        const QImage copy = PageImageFilters::colorControls(image, 0, contrastLevels[level], 1);
        // A level whose copy cannot be made is skipped, and the candidates gathered so far stay
        // usable.
        if (copy.isNull())
            continue;
        const VisionImageRequestHandler copyHandler(copy, orientation);
        const std::vector<DocumentQuad> found = runRectanglePass(copyHandler, 35, passCounts);
        set.rects.insert(set.rects.end(), found.begin(), found.end());
        // Segmentation is repeated on the first contrast copy only. With three levels and no
        // failures that makes five rectangle passes and two segmentation passes. If the first copy
        // fails, the repeat is dropped and not moved to the next level.
        if (includesSegmentation && level == 0) {
            const auto more = runDocumentSegmentationPass(copyHandler, passCounts);
            set.observations.insert(set.observations.end(), more.begin(), more.end());
        }
    }
    // The raw observations stay in the set beside the converted quads. Non-convex ones are left
    // out of `segmentation`, so indexes in the two lists need not match.
    for (const VisionRectangleObservation &observation : set.observations) {
        const DocumentQuad quad = DocumentQuad::fromVision(observation);
        if (quad.isConvex())
            set.segmentation.push_back(quad);
    }
    return set;
}

std::vector<DocumentQuad> DocumentRectangleDetector::runRectanglePass(
    const VisionImageRequestHandler &handler, float quadTolerance, PassCounts *passCounts)
{
    // Counted before the request is made, so a pass that fails or finds nothing is included.
    if (passCounts)
        ++passCounts->rectangle;
    VisionRectangleRequest request;
    request.minimumAspectRatio = 0.12F;
    request.maximumAspectRatio = 1.0F;
    request.minimumSize = 0.06F;
    request.maximumObservations = 24;
    request.quadratureTolerance = quadTolerance;
    // No confidence floor: weak rectangles are let through, and the choice is left to the
    // evaluation.
    request.minimumConfidence = 0;
    std::vector<DocumentQuad> quads;
    // A failed request counts as an empty list, so the other passes still contribute. value_or
    // returns a vector of its own, which the loop keeps alive after the temporary optional is
    // gone.
    for (const VisionRectangleObservation &observation :
        handler.performRectangles(request).value_or(std::vector<VisionRectangleObservation> {})) {
        const DocumentQuad quad = DocumentQuad::fromVision(observation);
        if (quad.isConvex())
            quads.push_back(quad);
    }
    return quads;
}

std::vector<VisionRectangleObservation> DocumentRectangleDetector::runDocumentSegmentationPass(
    const VisionImageRequestHandler &handler, PassCounts *passCounts)
{
    if (passCounts)
        ++passCounts->segmentation;
    return handler.performDocumentSegmentation().value_or(std::vector<VisionRectangleObservation> {});
}

std::vector<DocumentQuad> DocumentRectangleDetector::uniqueCandidates(const std::vector<DocumentQuad> &quads)
{
    std::vector<DocumentQuad> convex;
    std::copy_if(
        quads.begin(), quads.end(), std::back_inserter(convex), [](const DocumentQuad &q) { return q.isConvex(); });
    // Larger outlines come first, and that decides which member of a group of near-duplicates
    // survives below. Areas within 0.000001 count as equal; then the centre further left wins,
    // then the higher one.
    std::stable_sort(convex.begin(), convex.end(), [](const DocumentQuad &a, const DocumentQuad &b) {
        if (std::abs(a.areaRatio() - b.areaRatio()) > 0.000001)
            return a.areaRatio() > b.areaRatio();
        if (a.center().x() != b.center().x())
            return a.center().x() < b.center().x();
        return a.center().y() < b.center().y();
    });
    std::vector<DocumentQuad> kept;
    for (const DocumentQuad &quad : convex) {
        // All four corners must lie within 0.003 of their namesakes, about 3 pixels on a
        // 1000-pixel square. Corners are compared by label, so the same outline with shifted
        // labels counts as different. Only kept quads are compared, so one close to a dropped quad
        // can still stay.
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&quad](const DocumentQuad &other) {
            return distance(quad.topLeft, other.topLeft) < 0.003 && distance(quad.topRight, other.topRight) < 0.003
                && distance(quad.bottomRight, other.bottomRight) < 0.003
                && distance(quad.bottomLeft, other.bottomLeft) < 0.003;
        });
        if (!duplicate)
            kept.push_back(quad);
    }
    return kept;
}

std::optional<DocumentQuad> DocumentRectangleDetector::evaluate(const QImage &image,
    QImageIOHandler::Transformations orientation, const CandidateSet &candidates, ScanMode mode,
    bool allowsObjectFallback, PassCounts *passCounts)
{
    switch (mode) {
    case ScanMode::document: {
        std::vector<DocumentQuad> all = candidates.rects;
        all.insert(all.end(), candidates.segmentation.begin(), candidates.segmentation.end());
        // Segmentation quads compete together with the rectangles, while the rectangles are also
        // passed on their own as the second argument.
        if (const auto found = evaluateCandidates(all, candidates.rects, ScanMode::document))
            return found;
        if (!allowsObjectFallback)
            return std::nullopt;
        // The foreground mask pass runs only once the candidates have failed and the caller allows
        // it, so a normal hit does not pay for it. It needs a new handler because the candidate
        // set carries none.
        return evaluateForegroundObject(
            runForegroundMaskPass(VisionImageRequestHandler(image, orientation), passCounts));
    }
    case ScanMode::screen:
    case ScanMode::object:
        return evaluateFrameCandidates(candidates.rects, QSizeF(image.size()), mode, image);
    case ScanMode::page:
    case ScanMode::leftPage:
    case ScanMode::rightPage:
        // Page modes get the whole candidate set, including the raw segmentation observations, and
        // the mode tells a single page from a left or right one.
        return evaluatePageMode(image, candidates, mode);
    }
    return std::nullopt;
}
