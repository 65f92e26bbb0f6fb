#pragma once

#include <QImage>
#include <QImageIOHandler>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/ScanMode.h"
#include "platform/vision/VisionPixelBuffer.h"
#include "platform/vision/VisionRectangleObservation.h"

class QObject;
class VisionImageRequestHandler;

// Finds the outline of the page in a photo. Detection blocks its caller for every pass and
// never runs on the GUI thread; the asynchronous entry runs it on the thread pool.
class DocumentRectangleDetector final
{
public:
    // Counts the analysis passes a detector runs; a test seam.
    struct PassCounts
    {
        std::atomic<int> rectangle {0};
        std::atomic<int> segmentation {0};
        std::atomic<int> foreground {0};
    };

    struct CandidateSet
    {
        std::vector<DocumentQuad> rects;
        std::vector<DocumentQuad> segmentation;
        std::vector<VisionRectangleObservation> observations;
    };

    DocumentRectangleDetector() = default;
    explicit DocumentRectangleDetector(PassCounts *passCounts);

    std::optional<DocumentQuad> detect(const QImage &image, double maxDim, const std::vector<float> &contrastLevels,
        QImageIOHandler::Transformations orientation, ScanMode mode, bool allowsObjectFallback) const;

    // The page's outline in a decoded, upright photo, in the photo's own normalized coordinates.
    // Every place that looks for a page in a photo comes through here, so one photo gives one
    // outline whatever size it was decoded at.
    std::optional<DocumentQuad> detectPhoto(const QImage &photo, ScanMode mode, bool allowsObjectFallback) const;

    // Detects on the thread pool with the usual settings and hands the result to `done` on the
    // receiver's thread; nothing is delivered once the receiver is gone.
    void detect(const QImage &image, ScanMode mode, QObject *receiver,
        std::function<void(std::optional<DocumentQuad>)> done) const;

    // One camera frame, turned clockwise by `rotationAngle` degrees as the camera reports it;
    // the quad refers to the turned frame.
    std::optional<DocumentQuad> detect(
        const QImage &frame, int rotationAngle, ScanMode mode, bool allowsObjectFallback) const;

    // The steps of detection, used inside the detector.
    static QImage preparedImage(const QImage &image, double maxDim);
    static CandidateSet collectCandidates(const QImage &image, QImageIOHandler::Transformations orientation,
        const std::vector<float> &contrastLevels, bool includesSegmentation, PassCounts *passCounts = nullptr);
    static std::vector<DocumentQuad> runRectanglePass(
        const VisionImageRequestHandler &handler, float quadTolerance, PassCounts *passCounts = nullptr);
    static std::vector<VisionRectangleObservation> runDocumentSegmentationPass(
        const VisionImageRequestHandler &handler, PassCounts *passCounts = nullptr);
    // Convex quads, largest first, without near duplicates.
    static std::vector<DocumentQuad> uniqueCandidates(const std::vector<DocumentQuad> &quads);
    static std::optional<DocumentQuad> evaluate(const QImage &image, QImageIOHandler::Transformations orientation,
        const CandidateSet &candidates, ScanMode mode, bool allowsObjectFallback, PassCounts *passCounts = nullptr);

    // Whether the outline clings to three or four borders of the image.
    static bool isFrameAttached(const DocumentQuad &quad);
    // The page among the candidates: a single outline, or a band outline assembled from
    // stacked wide rectangles when it scores clearly better.
    static std::optional<DocumentQuad> evaluateCandidates(const std::vector<DocumentQuad> &candidates,
        const std::optional<std::vector<DocumentQuad>> &bandCandidates, ScanMode mode);

    // The fallback when no page qualifies: outlines of the main foreground objects.
    static std::vector<DocumentQuad> runForegroundMaskPass(
        const VisionImageRequestHandler &handler, PassCounts *passCounts = nullptr);
    // The four-cornered outline of a mask's foreground, normalized to the mask's size; nothing
    // for too little foreground or an unsupported pixel format.
    static std::optional<DocumentQuad> quadFromMask(const VisionPixelBuffer &mask);
    // The best placed of the foreground outlines, clamped.
    static std::optional<DocumentQuad> evaluateForegroundObject(const std::vector<DocumentQuad> &outlines);

    // A small grey copy of an image (at most 900 pixels on the long side) that measures how
    // strongly an outline's sides run along intensity edges.
    struct BoundaryPixels
    {
        int width = 1;
        int height = 1;
        std::vector<std::uint8_t> pixels;

        static std::optional<BoundaryPixels> make(const QImage &image);
        // 0 (no edge) to 1.
        double support(const DocumentQuad &quad) const;
    };
    // How plausibly `inner` is framed by `outer` (sizes in pixels of `imageSize`); nothing when
    // they do not form a frame.
    static std::optional<double> borderQuality(
        const DocumentQuad &outer, const DocumentQuad &inner, const QSizeF &imageSize);
    // The screen or framed object among the rectangle candidates: the inner outline of the best
    // nested pair for `screen`, the outer one otherwise, or the best single outline.
    static std::optional<DocumentQuad> evaluateFrameCandidates(
        const std::vector<DocumentQuad> &candidates, const QSizeF &imageSize, ScanMode mode, const QImage &image);

    // The page modes: one page, or the left or right page of an open book.
    struct PagePair
    {
        DocumentQuad left;
        DocumentQuad right;
    };
    // Where a fold meets the spread's top and bottom edges, as fractions along them.
    struct FoldFractions
    {
        double top = 0;
        double bottom = 0;
    };
    struct GutterEvidence
    {
        // Per column of the sampling bitmap: the grey levels' spread over the spread's middle rows.
        std::vector<double> variance;
        std::optional<FoldFractions> fold;
    };
    static std::optional<DocumentQuad> selectSpreadCandidates(
        const std::vector<DocumentQuad> &candidates, const QSizeF &imageSize);
    static std::optional<DocumentQuad> selectPageCandidates(
        const std::vector<DocumentQuad> &candidates, const QSizeF &imageSize, ScanMode mode);
    static double pageScore(const DocumentQuad &quad, ScanMode mode);
    // A clearly taller rectangle of the same width enclosing the reference, or the reference.
    static std::optional<DocumentQuad> expandedPageSpread(
        const std::optional<DocumentQuad> &reference, const std::vector<DocumentQuad> &rects, const QSizeF &imageSize);
    static std::optional<PagePair> twoObservedFacingPages(const std::vector<DocumentQuad> &rects,
        const std::optional<DocumentQuad> &reference, const QSizeF &imageSize, bool allowSingleLeaf);
    // The one page of a pair a page mode answers.
    static DocumentQuad leafChoice(const DocumentQuad &left, const DocumentQuad &right, ScanMode mode);
    static std::optional<GutterEvidence> gutterLuminanceEvidence(
        const QImage &image, const DocumentQuad &spread, int samples, int rows);
    static std::vector<double> foldFromTextGaps(const std::vector<DocumentQuad> &rects, const DocumentQuad &spread);
    static std::optional<DocumentQuad> splitSpreadAtGutter(const DocumentQuad &spread,
        const std::vector<DocumentQuad> &rectCandidates, const QImage &image, ScanMode mode,
        const std::optional<GutterEvidence> &gutterEvidence);
    // An open book filling nearly the whole photo.
    static std::optional<DocumentQuad> recoverCloseFramedBook(const QImage &image,
        const std::vector<VisionRectangleObservation> &observations, const std::vector<DocumentQuad> &rects,
        ScanMode mode, const std::optional<DocumentQuad> &reference);
    static std::optional<DocumentQuad> evaluatePageMode(
        const QImage &image, const CandidateSet &candidates, ScanMode mode);

    static constexpr double defaultMaxDim = 1400;
    static inline const std::vector<float> defaultContrastLevels {1.3F, 1.5F};

private:
    std::optional<DocumentQuad> detectPrepared(const QImage &prepared, const std::vector<float> &contrastLevels,
        QImageIOHandler::Transformations orientation, ScanMode mode, bool allowsObjectFallback) const;

    PassCounts *m_passCounts = nullptr;
};
