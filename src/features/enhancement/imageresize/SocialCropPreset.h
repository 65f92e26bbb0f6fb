#pragma once

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

// The eleven crop presets: social ratios, print and camera ratios, and ID-photo sizes.
enum class SocialCropPreset {
    square,
    threeByFour,
    fourByFive,
    nineBySixteen,
    sixteenByNine,
    twoByThree,
    fourByThree,
    smallOneInch,
    oneInch,
    largeOneInch,
    twoInch,
};

namespace SocialCropPresets {

const QList<SocialCropPreset> &allCases();
QString rawValue(SocialCropPreset preset);
// Exact, case-sensitive match of the case name.
std::optional<SocialCropPreset> fromRawValue(const QString &raw);
QString title(SocialCropPreset preset);
QString ratioText(SocialCropPreset preset);
QString platformTag(SocialCropPreset preset);
QString subtitle(SocialCropPreset preset);
QString whyUseExplanation(SocialCropPreset preset);
bool isPhotoPreset(SocialCropPreset preset);
// Height keeping the preset's ratio at this width, rounded half away from zero, never below 1.
qint64 outputHeight(SocialCropPreset preset, qint64 width);
// The fixed pixel size written into the size fields when the preset is applied.
QSize outputSize(SocialCropPreset preset);
// Print size in millimetres of the ID-photo presets; none for the others.
std::optional<QSizeF> printSizeMillimetres(SocialCropPreset preset);

} // namespace SocialCropPresets
