/*
 * Maps each lip shade to its raw name, localized title and colour numbers, and tells whether a set
 * of retouch strengths changes anything. The shade functions are switches over the same five
 * values, and the reverse lookup goes through the forward one. The two strength checks share one
 * threshold test, and the general check falls back on the reshaping check.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchSettings.h"

#include "core/localization/AppLocalization.h"

namespace PortraitLipShades {

QString rawValue(PortraitLipShade shade)
{
    switch (shade) {
    case PortraitLipShade::rose:
        return QStringLiteral("rose");
    case PortraitLipShade::beanPaste:
        return QStringLiteral("beanPaste");
    case PortraitLipShade::coral:
        return QStringLiteral("coral");
    case PortraitLipShade::berry:
        return QStringLiteral("berry");
    case PortraitLipShade::velvetRed:
        return QStringLiteral("velvetRed");
    }
    // Reached only by a value outside the five enumerators, which gives a null string.
    return {};
}

// Compares against the output of rawValue, so the two directions cannot drift apart: "coral" gives
// coral, while "Coral" or an unknown name gives nullopt.
std::optional<PortraitLipShade> fromRawValue(const QString &raw)
{
    for (const PortraitLipShade shade : allCases)
        if (rawValue(shade).compare(raw, Qt::CaseSensitive) == 0)
            return shade;
    return std::nullopt;
}

// "portrait-retouch.lip.<raw value>", written out so each key is found where it is used.
QString title(PortraitLipShade shade)
{
    switch (shade) {
    case PortraitLipShade::rose:
        return AppLocalization::string(QStringLiteral("portrait-retouch.lip.rose"));
    case PortraitLipShade::beanPaste:
        return AppLocalization::string(QStringLiteral("portrait-retouch.lip.beanPaste"));
    case PortraitLipShade::coral:
        return AppLocalization::string(QStringLiteral("portrait-retouch.lip.coral"));
    case PortraitLipShade::berry:
        return AppLocalization::string(QStringLiteral("portrait-retouch.lip.berry"));
    case PortraitLipShade::velvetRed:
        return AppLocalization::string(QStringLiteral("portrait-retouch.lip.velvetRed"));
    }
    return {};
}

// Each row fills tint, gains and offsets in the order the struct declares them, so reordering
// those fields would silently swap the numbers. Coral, for example, has tint 0.92, 0.35, 0.24.
Colors colors(PortraitLipShade shade)
{
    switch (shade) {
    case PortraitLipShade::rose:
        return {{0.85f, 0.24f, 0.38f}, {1.12f, 0.82f, 0.88f}, {0.085f, -0.038f, -0.012f}};
    case PortraitLipShade::beanPaste:
        return {{0.76f, 0.32f, 0.35f}, {1.08f, 0.85f, 0.86f}, {0.068f, -0.028f, -0.018f}};
    case PortraitLipShade::coral:
        return {{0.92f, 0.35f, 0.24f}, {1.14f, 0.88f, 0.78f}, {0.092f, -0.016f, -0.048f}};
    case PortraitLipShade::berry:
        return {{0.68f, 0.15f, 0.36f}, {1.08f, 0.76f, 0.94f}, {0.065f, -0.052f, 0.024f}};
    case PortraitLipShade::velvetRed:
        return {{0.88f, 0.12f, 0.18f}, {1.16f, 0.74f, 0.76f}, {0.102f, -0.058f, -0.045f}};
    }
    // All nine numbers are 0 here, the gains included.
    return {};
}

} // namespace PortraitLipShades

bool PortraitRetouchSettings::hasEffect() const
{
    // Lists just the strengths that do not reshape; the other six are left to hasReshape. A new
    // strength must join one of the two lists, or a setting that uses it alone counts as no
    // effect. With smooth at 0.004 and the rest 0 the result is false, at 0.005 it is true.
    for (const float strength : {atmosphere, smooth, whiten, rosy, darkCircle, shine, eyeBrighten, contour, teethWhiten,
             lipTint, backgroundBlur})
        if (isOn(strength))
            return true;
    return hasReshape();
}

bool PortraitRetouchSettings::hasReshape() const
{
    for (const float strength : {symmetry, faceSlim, chinShape, noseSlim, eyeEnlarge, smile})
        if (isOn(strength))
            return true;
    return false;
}
