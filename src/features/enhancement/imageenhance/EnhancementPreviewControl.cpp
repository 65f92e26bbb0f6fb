/*
 * Turns pinch, drag, double tap, press and badge touches into zoom, pan and compare state, and
 * derives the banner, the badge and the card height. Zoom and pan live in the model, where setZoom
 * takes the scale, the pinch's start scale, the current pan and the committed pan together. The
 * start of a badge touch is the only state kept here. Changed calls may repeat during a gesture;
 * the matching Ended call settles it.
 */
#include "features/enhancement/imageenhance/EnhancementPreviewControl.h"

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "platform/ui/HapticFeedback.h"

EnhancementPreviewControl::EnhancementPreviewControl(ImageEnhancementViewModel &model, HapticFeedback &haptics)
    : m_model(model)
    , m_haptics(haptics)
{ }

bool EnhancementPreviewControl::isZoomed() const
{
    return m_model.zoomScale() > zoomedThreshold;
}

void EnhancementPreviewControl::pinchChanged(double magnification)
{
    // The first change of a pinch finds no start scale and takes the current zoom; handing it back
    // to the model lets later factors multiply the same base. From 2.0, a factor of 1.5 gives 3.0,
    // and 3 is held at 4.0.
    const double start = m_model.pinchStartScale().value_or(m_model.zoomScale());
    double scale = std::max(std::min(magnification * start, maximumZoom), minimumZoom);
    // NaN compares false with both limits and so passes through the clamp unchanged.
    if (std::isnan(scale))
        scale = minimumZoom;
    m_model.setZoom(scale, start, m_model.panOffset(), m_model.lastPanOffset());
}

void EnhancementPreviewControl::pinchEnded()
{
    // Ending at 1.03 snaps to 1.0 and clears the pan; otherwise only the start scale is dropped,
    // so the next pinch takes a new base.
    if (m_model.zoomScale() < zoomedThreshold)
        resetZoom();
    else
        m_model.setZoom(m_model.zoomScale(), std::nullopt, m_model.panOffset(), m_model.lastPanOffset());
}

void EnhancementPreviewControl::dragChanged(QPointF translation)
{
    // The translation counts from the start of the drag and is added to the committed pan; adding
    // it to the current pan would sum it repeatedly. From (10, 0), translations of 5 and then 8
    // give 15 and then 18.
    if (isZoomed())
        m_model.setZoom(m_model.zoomScale(), m_model.pinchStartScale(), m_model.lastPanOffset() + translation,
            m_model.lastPanOffset());
}

void EnhancementPreviewControl::dragEnded()
{
    if (isZoomed())
        m_model.setZoom(m_model.zoomScale(), m_model.pinchStartScale(), m_model.panOffset(), m_model.panOffset());
}

void EnhancementPreviewControl::doubleTapped()
{
    if (m_model.zoomScale() > doubleTapZoomOutAbove)
        resetZoom();
    else
        m_model.setZoom(doubleTapZoom, m_model.pinchStartScale(), m_model.panOffset(), m_model.lastPanOffset());
}

void EnhancementPreviewControl::resetZoom()
{
    m_model.setZoom(minimumZoom, std::nullopt, QPointF(), QPointF());
}

void EnhancementPreviewControl::pressChanged(bool pressed)
{
    if (isZoomed() || pressed == m_model.isPressingToCompare())
        return;
    m_model.setPressingToCompare(pressed);
    m_haptics.play(pressed ? HapticFeedback::Event::medium : HapticFeedback::Event::light);
}

void EnhancementPreviewControl::badgeChanged(Clock::time_point now)
{
    // Mouse moves repeat this call, so only the first one sets the time and plays the haptic.
    if (m_badgeTouchStart)
        return;
    m_badgeTouchStart = now;
    if (m_model.isCompareLocked())
        return;
    m_model.setPressingToCompare(true);
    m_haptics.play(HapticFeedback::Event::medium);
}

void EnhancementPreviewControl::badgeEnded(Clock::time_point now)
{
    const Clock::duration elapsed = now - m_badgeTouchStart.value_or(now);
    m_badgeTouchStart.reset();
    // A touch under 250 ms toggles the lock; a longer one ends the comparison and clears the lock
    // too. A missing start time gives zero elapsed and counts as a tap.
    if (elapsed < badgeHoldDuration) {
        const bool lock = !m_model.isCompareLocked();
        m_model.setPressingToCompare(false);
        m_model.setCompareLocked(lock);
        m_haptics.play(HapticFeedback::Event::medium);
    } else {
        m_model.setPressingToCompare(false);
        m_model.setCompareLocked(false);
        m_haptics.play(HapticFeedback::Event::light);
    }
}

std::optional<EnhancementPreviewControl::Banner> EnhancementPreviewControl::banner() const
{
    const bool locked = m_model.isCompareLocked();
    if (!locked && !m_model.isPressingToCompare())
        return std::nullopt;
    const QString image = locked ? QStringLiteral("lock.fill") : QStringLiteral("eye.fill");
    // Tested before the lock, so an unadjusted picture gets the unchanged text even when locked;
    // only the symbol then tells the two states apart.
    if (!m_model.hasAdjustments())
        return Banner {QStringLiteral("image-enhancement.banner.unchanged"),
            QStringLiteral("image-enhancement.banner.unchanged-detail"), image};
    if (locked)
        return Banner {QStringLiteral("image-enhancement.banner.locked"),
            QStringLiteral("image-enhancement.banner.locked-detail"), image};
    return Banner {QStringLiteral("image-enhancement.banner.holding"),
        QStringLiteral("image-enhancement.banner.holding-detail"), image};
}

EnhancementPreviewControl::Badge EnhancementPreviewControl::badge() const
{
    if (m_model.isCompareLocked())
        return {QStringLiteral("image-enhancement.badge.locked"), QStringLiteral("lock.fill")};
    if (m_model.isPressingToCompare())
        return {QStringLiteral("image-enhancement.badge.original"), QStringLiteral("arrow.uturn.backward.circle.fill")};
    return {QStringLiteral("image-enhancement.badge.hold"), QStringLiteral("eye")};
}

QString EnhancementPreviewControl::resetLabel(double zoomScale)
{
    return AppLocalization::format(QStringLiteral("image-enhancement.zoom-reset"),
        {QVariant::fromValue(static_cast<qlonglong>(std::trunc(zoomScale * 100)))});
}

bool EnhancementPreviewControl::isPortrait(QSize pictureSize)
{
    return pictureSize.width() > 0 && pictureSize.width() < pictureSize.height();
}

double EnhancementPreviewControl::previewHeight(double viewportHeight, bool panelCollapsed, QSize pictureSize)
{
    if (panelCollapsed)
        return std::max(viewportHeight * 0.7, 220.0);
    const double factor = isPortrait(pictureSize) ? 0.42 : 0.32;
    // A viewport of 1000 gives 360 for a portrait picture (420 before the limit) and 320
    // otherwise; one of 500 gives 180 for a landscape picture, raised from 160.
    return std::min(std::max(viewportHeight * factor, 180.0), 360.0);
}
