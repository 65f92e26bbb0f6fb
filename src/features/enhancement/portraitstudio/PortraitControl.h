#pragma once

#include <QList>
#include <QString>

#include <optional>

enum class PortraitControlGroup;

// The 40 adjustments of the portrait studio, in catalogue order (the order of every loop over them).
enum class PortraitControl {
    smooth,
    whiten,
    rosy,
    darkCircle,
    shine,
    contour,
    faceWidth,
    jawWidth,
    chinLength,
    chinWidth,
    forehead,
    cheekbone,
    midface,
    symmetry,
    eyeSize,
    eyeWidth,
    eyeHeight,
    eyeDistance,
    eyeTilt,
    eyeVertical,
    eyeBrighten,
    noseWidth,
    noseLength,
    noseBridge,
    noseTip,
    noseVertical,
    lipWidth,
    upperLip,
    lowerLip,
    mouthVertical,
    smile,
    teethWhiten,
    lipTint,
    browVertical,
    browThickness,
    browDistance,
    browTilt,
    browArch,
    atmosphere,
    backgroundBlur,
};

// Which of a face edit's strengths scales a control.
enum class PortraitStrengthClass { global, makeup, skin, shape };

namespace PortraitControls {

const QList<PortraitControl> &allCases();
QString rawValue(PortraitControl control);
std::optional<PortraitControl> fromRawValue(const QString &rawValue);

PortraitControlGroup group(PortraitControl control);
// -1 for two-way controls, 0 for one-way ones; the upper bound is always 1.
float lowerBound(PortraitControl control);
bool supportsSides(PortraitControl control);
bool isGlobal(PortraitControl control);
PortraitStrengthClass strengthClass(PortraitControl control);
QString title(PortraitControl control);

} // namespace PortraitControls
