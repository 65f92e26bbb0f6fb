#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/ScanModeBox.h"

// Follows the page outline over live camera frames: analyses at most one frame per 0.1 s,
// smooths small movements, takes a jump only when two analysed frames agree on it, and keeps
// the outline through four misses. Its state belongs to one snapshot of the scan mode and starts
// over with the next. Used from one thread at a time.
class LiveQuadTracker final
{
public:
    using Detect
        = std::function<std::optional<DocumentQuad>(const QImage &frame, ScanMode mode, bool allowsObjectFallback)>;
    // Seconds of a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double analysisInterval = 0.1;
    static constexpr double fallbackInterval = 1.0;
    static constexpr double stillDistance = 0.012;
    static constexpr double jumpDistance = 0.09;
    static constexpr double blendWeight = 0.28;
    static constexpr int keptMisses = 4;
    static constexpr double defaultAspect = 0.75;

    struct Result
    {
        std::optional<DocumentQuad> quad;
        // Width over height of the upright frame.
        double aspect = defaultAspect;
        ScanModeSnapshot snapshot;
    };

    LiveQuadTracker(std::shared_ptr<const ScanModeBox> box, Detect detect, Clock clock);

    // One frame: the outline to report, or nothing when the frame is skipped or its result went
    // stale during the analysis.
    std::optional<Result> process(const QImage &frame);

    // The page detector on an upright frame.
    static Detect pageDetector();
    static Clock steadyClock();
    // The largest distance between corresponding corners.
    static double maxCornerDistance(const DocumentQuad &a, const DocumentQuad &b);
    static double frameAspect(const QSize &size);

    const std::optional<DocumentQuad> &smoothedQuad() const { return m_smoothedQuad; }
    const std::optional<DocumentQuad> &pendingQuad() const { return m_pendingQuad; }

private:
    void reset(const ScanModeSnapshot &snapshot);
    std::optional<DocumentQuad> track(const std::optional<DocumentQuad> &detection);

    std::shared_ptr<const ScanModeBox> m_box;
    Detect m_detect;
    Clock m_clock;
    double m_lastDetection = 0;
    double m_lastObjectFallback = -10;
    std::optional<ScanModeSnapshot> m_processingSnapshot;
    std::optional<DocumentQuad> m_smoothedQuad;
    std::optional<DocumentQuad> m_pendingQuad;
    int m_pendingCount = 0;
    int m_lostFrameCount = 0;
};
