/*
 * Gives each GIF quality preset its texts and its default frame rate and size. One lookup serves
 * both texts: a fixed Simplified Chinese locale yields the identifier, and no locale yields the
 * displayed title. Reading an identifier back compares it with those of the listed presets, so the
 * translations take part in the round trip.
 */
#include "features/enhancement/videotogif/GIFQualityPreset.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace GIFQualityPresets {

namespace {

QString text(GIFQualityPreset preset, const std::optional<QLocale> &locale)
{
    switch (preset) {
    case GIFQualityPreset::compact:
        return AppLocalization::string(QStringLiteral("video-to-gif.preset.compact"), locale);
    case GIFQualityPreset::balanced:
        return AppLocalization::string(QStringLiteral("video-to-gif.preset.balanced"), locale);
    case GIFQualityPreset::high:
        return AppLocalization::string(QStringLiteral("video-to-gif.preset.high"), locale);
    case GIFQualityPreset::custom:
        break;
    }
    return AppLocalization::string(QStringLiteral("video-to-gif.preset.custom"), locale);
}

} // namespace

const std::array<GIFQualityPreset, 4> &allCases()
{
    // Static, so the returned reference stays valid after the call.
    static const std::array<GIFQualityPreset, 4> cases {
        GIFQualityPreset::compact, GIFQualityPreset::balanced, GIFQualityPreset::high, GIFQualityPreset::custom};
    return cases;
}

// Editing a preset's Simplified Chinese text changes its identifier, and fromRawValue() then no
// longer matches a value kept from before.
QString rawValue(GIFQualityPreset preset)
{
    return text(preset, QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

QString title(GIFQualityPreset preset)
{
    return text(preset, std::nullopt);
}

// The four texts have to differ, or the first match in allCases() order wins.
std::optional<GIFQualityPreset> fromRawValue(const QString &value)
{
    for (const GIFQualityPreset preset : allCases()) {
        if (rawValue(preset) == value)
            return preset;
    }
    return std::nullopt;
}

int defaultFPS(GIFQualityPreset preset)
{
    switch (preset) {
    case GIFQualityPreset::compact:
        return 10;
    case GIFQualityPreset::high:
        return 20;
    case GIFQualityPreset::balanced:
    case GIFQualityPreset::custom:
        break;
    }
    // `custom` starts from the same values as `balanced`, here and in defaultMaxPixel().
    return 15;
}

int defaultMaxPixel(GIFQualityPreset preset)
{
    switch (preset) {
    case GIFQualityPreset::compact:
        return 480;
    case GIFQualityPreset::high:
        return 800;
    case GIFQualityPreset::balanced:
    case GIFQualityPreset::custom:
        break;
    }
    return 640;
}

} // namespace GIFQualityPresets
