#pragma once

#include <QList>
#include <QString>

#include <optional>

// The three slimming levels and what each asks of the encoder.
enum class VideoSlimmingQuality { compact, standard, high };

namespace VideoSlimmingQualities {

QList<VideoSlimmingQuality> allCases();
QString rawValue(VideoSlimmingQuality quality);
std::optional<VideoSlimmingQuality> fromRawValue(const QString &rawValue);

struct Preset
{
    int maxLongSide; // 0: the source's size
    int maxShortSide;
    int crf;
    int audioBitRate;
};
Preset preset(VideoSlimmingQuality quality);

} // namespace VideoSlimmingQualities
