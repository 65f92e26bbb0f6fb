#pragma once

#include <QString>

#include <array>
#include <optional>

// The five lip colours of the retouch, in their listed order.
enum class PortraitLipShade { rose, beanPaste, coral, berry, velvetRed };

namespace PortraitLipShades {

inline constexpr std::array<PortraitLipShade, 5> allCases {PortraitLipShade::rose, PortraitLipShade::beanPaste,
    PortraitLipShade::coral, PortraitLipShade::berry, PortraitLipShade::velvetRed};

QString rawValue(PortraitLipShade shade);
// The shade whose raw value equals `raw` exactly (letter case counts).
std::optional<PortraitLipShade> fromRawValue(const QString &raw);
// The localized title, looked up in the application's current language on each call.
QString title(PortraitLipShade shade);

struct Colors
{
    std::array<float, 3> tint;
    std::array<float, 3> gains;
    std::array<float, 3> offsets;
};
Colors colors(PortraitLipShade shade);

} // namespace PortraitLipShades

// The strengths of one retouch render, each 0 (off) to 1, and the lip colour.
struct PortraitRetouchSettings
{
    // A strength counts only when strictly above this (a NaN never does).
    static constexpr float threshold = 0.004f;

    float atmosphere = 0;
    float smooth = 0;
    float whiten = 0;
    float rosy = 0;
    float darkCircle = 0;
    float shine = 0;
    float symmetry = 0;
    float faceSlim = 0;
    float chinShape = 0;
    float noseSlim = 0;
    float eyeEnlarge = 0;
    float smile = 0;
    float eyeBrighten = 0;
    float contour = 0;
    float teethWhiten = 0;
    float lipTint = 0;
    PortraitLipShade lipShade = PortraitLipShade::beanPaste;
    float backgroundBlur = 0;

    static bool isOn(float strength) { return strength > threshold; }
    // Whether any strength is on; the lip shade is not looked at.
    bool hasEffect() const;
    // Whether any of the six reshaping strengths is on.
    bool hasReshape() const;
};
