#pragma once

#include <QString>

#include <array>
#include <optional>

// The two audio outputs of the video-to-audio tool; the raw values are the keys of the picker's texts.
enum class AudioExportFormat { m4a, wav };

namespace AudioExportFormats {

inline constexpr std::array<AudioExportFormat, 2> allCases {AudioExportFormat::m4a, AudioExportFormat::wav};

inline QString rawValue(AudioExportFormat format)
{
    return format == AudioExportFormat::m4a ? QStringLiteral("M4A (AAC 高清)") : QStringLiteral("WAV (无损音频)");
}

inline std::optional<AudioExportFormat> fromRawValue(const QString &rawValue)
{
    for (const AudioExportFormat format : allCases) {
        if (AudioExportFormats::rawValue(format) == rawValue)
            return format;
    }
    return std::nullopt;
}

inline QString fileExtension(AudioExportFormat format)
{
    return format == AudioExportFormat::m4a ? QStringLiteral("m4a") : QStringLiteral("wav");
}

} // namespace AudioExportFormats
