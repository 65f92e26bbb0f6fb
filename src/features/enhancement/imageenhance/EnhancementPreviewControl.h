#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

class HapticFeedback;
class ImageEnhancementViewModel;

// The zoom, pan and compare rules of the adjustment preview, applied to the model's state.
// The widget feeds it the gestures; times come from a monotonic clock, so a clock change
// during a touch decides nothing. GUI thread only.
class EnhancementPreviewControl final
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr double minimumZoom = 1.0;
    static constexpr double maximumZoom = 4.0;
    static constexpr double zoomedThreshold = 1.05;
    static constexpr double doubleTapZoomOutAbove = 1.2;
    static constexpr double doubleTapZoom = 2.2;
    static constexpr double pressMaximumMovement = 30;
    static constexpr std::chrono::milliseconds badgeHoldDuration {250};

    EnhancementPreviewControl(ImageEnhancementViewModel &model, HapticFeedback &haptics);

    bool isZoomed() const;
    void pinchChanged(double magnification);
    void pinchEnded();
    void dragChanged(QPointF translation);
    void dragEnded();
    void doubleTapped();
    void resetZoom();
    // The press on the picture went down (true) or was lifted, moved away or cancelled (false).
    void pressChanged(bool pressed);
    void badgeChanged(Clock::time_point now);
    void badgeEnded(Clock::time_point now);
    bool isBadgeTouched() const { return m_badgeTouchStart.has_value(); }

    // Texts of the state as it stands: keys of the banner, the badge and its symbol.
    struct Banner
    {
        QString titleKey;
        QString subtitleKey;
        QString systemImage;
    };
    std::optional<Banner> banner() const;
    struct Badge
    {
        QString textKey;
        QString systemImage;
    };
    Badge badge() const;

    // The zoom reset label, with the zoom in percent truncated toward zero.
    static QString resetLabel(double zoomScale);
    static bool isPortrait(QSize pictureSize);
    // The preview card's height for the viewport height `viewportHeight`.
    static double previewHeight(double viewportHeight, bool panelCollapsed, QSize pictureSize);

private:
    ImageEnhancementViewModel &m_model;
    HapticFeedback &m_haptics;
    std::optional<Clock::time_point> m_badgeTouchStart;
};
