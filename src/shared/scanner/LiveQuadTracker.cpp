/*
 * Turns a stream of frames into a steady page outline. Each frame passes a time limit, goes
 * through the injected detector and is then merged with the outline kept so far. The scan mode
 * snapshot is read before and after detection, and a result is merged only if it hasn't changed. A
 * large move is held as pending until another detection confirms it. The clock is injected too, so
 * timing depends on nothing else.
 */
#include "shared/scanner/LiveQuadTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "shared/scanner/DocumentRectangleDetector.h"

namespace {

// Moves a corner 28% of the way to its detected place: from 0.45 towards 0.50 gives 0.464.
QPointF blended(const QPointF &detected, const QPointF &current)
{
    return detected * LiveQuadTracker::blendWeight + current * (1.0 - LiveQuadTracker::blendWeight);
}

} // namespace

LiveQuadTracker::LiveQuadTracker(std::shared_ptr<const ScanModeBox> box, Detect detect, Clock clock)
    : m_box(std::move(box))
    , m_detect(std::move(detect))
    , m_clock(std::move(clock))
{ }

LiveQuadTracker::Detect LiveQuadTracker::pageDetector()
{
    // std::function needs a copyable callable, so the detector sits in a shared pointer and copies
    // of the function use the same one.
    return [detector = std::make_shared<DocumentRectangleDetector>()](
               const QImage &frame, ScanMode mode, bool allowsObjectFallback) {
        // Webcam frames arrive upright.
        return detector->detect(frame, 0, mode, allowsObjectFallback);
    };
}

LiveQuadTracker::Clock LiveQuadTracker::steadyClock()
{
    return [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

double LiveQuadTracker::maxCornerDistance(const DocumentQuad &a, const DocumentQuad &b)
{
    const auto distance = [](const QPointF &p, const QPointF &q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); };
    return std::max({distance(a.topLeft, b.topLeft), distance(a.topRight, b.topRight),
        distance(a.bottomRight, b.bottomRight), distance(a.bottomLeft, b.bottomLeft)});
}

double LiveQuadTracker::frameAspect(const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return defaultAspect;
    return double(size.width()) / double(size.height());
}

void LiveQuadTracker::reset(const ScanModeSnapshot &snapshot)
{
    // With a clock already well past zero, these values let the next frame be analysed at once,
    // with the object fallback allowed.
    m_lastDetection = 0;
    m_lastObjectFallback = -10;
    m_smoothedQuad.reset();
    m_pendingQuad.reset();
    m_pendingCount = 0;
    m_lostFrameCount = 0;
    m_processingSnapshot = snapshot;
}

std::optional<LiveQuadTracker::Result> LiveQuadTracker::process(const QImage &frame)
{
    const ScanModeSnapshot snapshot = m_box->value();
    // Before the first frame the optional is empty and differs from any snapshot, so the first
    // call always resets.
    if (m_processingSnapshot != snapshot)
        reset(snapshot);

    const double now = m_clock();
    if (!(now - m_lastDetection > analysisInterval))
        return std::nullopt;
    // Set before the null check and the detection, so an empty frame uses up its interval as well.
    m_lastDetection = now;
    if (frame.isNull())
        return std::nullopt;
    const double aspect = frameAspect(frame.size());

    const bool allowsFallback = now - m_lastObjectFallback > fallbackInterval;
    if (allowsFallback)
        m_lastObjectFallback = now;

    const std::optional<DocumentQuad> detection = m_detect(frame, snapshot.mode, allowsFallback);
    // A change of mode or a stop during the analysis: the result belongs to no one.
    if (m_box->value() != snapshot)
        return std::nullopt;
    // Tracking runs only after the stale check, so a discarded detection leaves the outline and
    // counters untouched.
    return Result {track(detection), aspect, snapshot};
}

std::optional<DocumentQuad> LiveQuadTracker::track(const std::optional<DocumentQuad> &detection)
{
    if (!detection) {
        ++m_lostFrameCount;
        // Misses one to four return the old outline; the fifth clears it. A pending jump survives
        // as long as the outline does.
        if (m_lostFrameCount > keptMisses || !m_smoothedQuad) {
            m_smoothedQuad.reset();
            m_pendingQuad.reset();
            m_pendingCount = 0;
        }
        return m_smoothedQuad;
    }
    m_lostFrameCount = 0;
    if (!m_smoothedQuad) {
        m_smoothedQuad = detection;
        m_pendingQuad.reset();
        m_pendingCount = 0;
        return m_smoothedQuad;
    }
    const double distance = maxCornerDistance(*detection, *m_smoothedQuad);
    if (distance < jumpDistance) {
        m_pendingQuad.reset();
        m_pendingCount = 0;
        // Movement below stillDistance leaves the outline exactly as it was, so detector noise
        // doesn't make it tremble.
        if (distance >= stillDistance) {
            DocumentQuad &quad = *m_smoothedQuad;
            quad.topLeft = blended(detection->topLeft, quad.topLeft);
            quad.topRight = blended(detection->topRight, quad.topRight);
            quad.bottomRight = blended(detection->bottomRight, quad.bottomRight);
            quad.bottomLeft = blended(detection->bottomLeft, quad.bottomLeft);
        }
        return m_smoothedQuad;
    }
    if (m_pendingQuad && maxCornerDistance(*detection, *m_pendingQuad) < jumpDistance) {
        ++m_pendingCount;
        // The count starts at 1, so the second agreeing detection takes over the new place at
        // once, without blending.
        if (m_pendingCount > 1) {
            m_smoothedQuad = detection;
            m_pendingQuad.reset();
            m_pendingCount = 0;
        }
        return m_smoothedQuad;
    }
    // A jump that doesn't match the pending one replaces it and starts the count again, while the
    // old outline is still reported.
    m_pendingQuad = detection;
    m_pendingCount = 1;
    return m_smoothedQuad;
}
