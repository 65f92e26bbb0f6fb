/*
 * Maps each slimming level to a stable text name and to its encoder settings. Reading a name back
 * searches the list of levels with the same naming function, so the two directions cannot
 * disagree.
 */
#include "features/conversion/videoslimming/VideoSlimmingQuality.h"

namespace VideoSlimmingQualities {

// A level left out of this list is not found by fromRawValue().
QList<VideoSlimmingQuality> allCases()
{
    return {VideoSlimmingQuality::compact, VideoSlimmingQuality::standard, VideoSlimmingQuality::high};
}

QString rawValue(VideoSlimmingQuality quality)
{
    switch (quality) {
    case VideoSlimmingQuality::compact:
        return QStringLiteral("compact");
    case VideoSlimmingQuality::standard:
        return QStringLiteral("standard");
    case VideoSlimmingQuality::high:
        return QStringLiteral("high");
    }
    return {};
}

// The match is exact and case-sensitive: "high" is found, "High" gives nothing.
std::optional<VideoSlimmingQuality> fromRawValue(const QString &rawValue)
{
    for (VideoSlimmingQuality quality : allCases()) {
        if (VideoSlimmingQualities::rawValue(quality) == rawValue)
            return quality;
    }
    return std::nullopt;
}

// A lower CRF keeps more detail, so 28, 25, 21 runs from smallest file to best picture.
Preset preset(VideoSlimmingQuality quality)
{
    switch (quality) {
    case VideoSlimmingQuality::compact:
        return {640, 480, 28, 96000};
    case VideoSlimmingQuality::standard:
        return {960, 540, 25, 128000};
    case VideoSlimmingQuality::high:
        return {0, 0, 21, 160000};
    }
    return {960, 540, 25, 128000};
}

} // namespace VideoSlimmingQualities
