/*
 * Maps the output kinds of the screen to a fixed identity, a displayed title and the format used
 * for size estimates. The identity is itself a localized text, always looked up in Simplified
 * Chinese, and both fromRawValue() and title() are built on it. Changing one of those texts
 * therefore changes which values are recognized and which title keys are looked up.
 */
#include "features/enhancement/livephoto/LivePhotoOutput.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace LivePhotoOutputs {

const std::array<LivePhotoOutput, 3> &allCases()
{
    static const std::array<LivePhotoOutput, 3> cases {
        LivePhotoOutput::video, LivePhotoOutput::gif, LivePhotoOutput::frame};
    return cases;
}

QString rawValue(LivePhotoOutput output)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    switch (output) {
    case LivePhotoOutput::video:
        return AppLocalization::string(QStringLiteral("live-photo.output-raw.video"), chinese);
    case LivePhotoOutput::gif:
        return AppLocalization::string(QStringLiteral("live-photo.output-raw.gif"), chinese);
    case LivePhotoOutput::frame:
        break;
    }
    return AppLocalization::string(QStringLiteral("live-photo.output-raw.frame"), chinese);
}

std::optional<LivePhotoOutput> fromRawValue(const QString &value)
{
    // Compares with the computed raw values, so the match is exact and case-sensitive; an unknown
    // or displayed name in another language gives nothing.
    for (const LivePhotoOutput output : allCases()) {
        if (rawValue(output) == value)
            return output;
    }
    return std::nullopt;
}

QString title(LivePhotoOutput output)
{
    // The key carries the raw value: "live-photo.output." and the Chinese name.
    const QString key = QStringLiteral("live-photo.output.") + rawValue(output);
    return AppLocalization::string(key);
}

LivePhotoExportFormat exportFormat(LivePhotoOutput output)
{
    switch (output) {
    case LivePhotoOutput::video:
        return LivePhotoExportFormat::video;
    case LivePhotoOutput::gif:
        return LivePhotoExportFormat::gif;
    case LivePhotoOutput::frame:
        break;
    }
    return LivePhotoExportFormat::frame;
}

} // namespace LivePhotoOutputs
