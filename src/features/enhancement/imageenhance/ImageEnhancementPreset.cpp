/*
 * Keeps the looks in one constant table and answers from it with raw texts, slider values and the
 * list of presets; titles come from localization keys instead. Going from a preset to its row is
 * plain indexing by enum value, while going from a raw text back to a preset is a scan. The
 * indexing ties the order of the rows to the order of the enumerators.
 */
#include "features/enhancement/imageenhance/ImageEnhancementPreset.h"

#include "core/localization/AppLocalization.h"

namespace {

// One row of the table. The rows are filled by position, so moving a field here without moving its
// column in every row would silently swap values of the same type.
struct Look
{
    ImageEnhancementPreset preset;
    const char16_t *rawValue;
    float brightness, contrast, saturation, temperature, highlights, shadows, sharpness;
};

// clang-format off
constexpr std::array<Look, 11> kLooks {{
    { ImageEnhancementPreset::original,    u"还原", 0,     1,    1,    6500, 1,    0,    0 },
    { ImageEnhancementPreset::clarity,     u"清晰", 0.03F, 1.22F, 1.06F, 6500, 0.92F, 0.25F, 0.6F },
    { ImageEnhancementPreset::translucent, u"通透", 0.08F, 1.1F,  1.22F, 6500, 0.88F, 0.3F,  0.3F },
    { ImageEnhancementPreset::warm,        u"暖色", 0.03F, 1.04F, 1.08F, 5200, 0.95F, 0.15F, 0.2F },
    { ImageEnhancementPreset::cool,        u"冷色", 0.01F, 1.08F, 1.02F, 7800, 0.95F, 0.15F, 0.2F },
    { ImageEnhancementPreset::film,        u"胶片", 0.02F, 1.08F, 1.12F, 5600, 0.82F, 0.4F,  0.4F },
    { ImageEnhancementPreset::japanese,    u"日系", 0.1F,  0.96F, 1.06F, 6900, 0.8F,  0.45F, 0.3F },
    { ImageEnhancementPreset::vibrant,     u"鲜明", 0.04F, 1.25F, 1.35F, 6500, 0.9F,  0.2F,  0.5F },
    { ImageEnhancementPreset::cinematic,   u"电影", -0.02F, 1.3F,  0.95F, 7200, 0.85F, 0.2F,  0.7F },
    { ImageEnhancementPreset::vintage,     u"复古", 0.02F, 1.12F, 0.85F, 5000, 0.78F, 0.35F, 0.3F },
    { ImageEnhancementPreset::monochrome,  u"黑白", 0.02F, 1.25F, 0,     6500, 0.9F,  0.25F, 0.6F },
}};
// clang-format on

const Look &look(ImageEnhancementPreset preset)
{
    // There is no range check, so `preset` must be one of the enumerators. For example, `warm` has
    // the value 3 and finds the fourth row, with temperature 5200; reordering only the enum or
    // only the table would return another look's values.
    return kLooks[static_cast<size_t>(preset)];
}

} // namespace

namespace ImageEnhancementPresets {

const std::array<ImageEnhancementPreset, 11> &allCases()
{
    // Filled once, on the first call, with initialization that is thread-safe by the language. The
    // reference handed out stays valid until the program shuts down.
    static const std::array<ImageEnhancementPreset, 11> cases = [] {
        std::array<ImageEnhancementPreset, 11> all {};
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = kLooks[i].preset;
        return all;
    }();
    return cases;
}

QString rawValue(ImageEnhancementPreset preset)
{
    // No length is passed, so the text is read up to the literal's terminating zero.
    return QString::fromUtf16(look(preset).rawValue);
}

std::optional<ImageEnhancementPreset> fromRawValue(const QString &rawValue)
{
    // The comparison is exact, with no trimming or case folding, and the first matching row wins.
    for (const Look &entry : kLooks)
        if (rawValue == QString::fromUtf16(entry.rawValue))
            return entry.preset;
    return std::nullopt;
}

ImageEnhancementSettings settings(ImageEnhancementPreset preset)
{
    const Look &entry = look(preset);
    // Starts from the struct's defaults, which leaves the list of automatic corrections empty; the
    // seven assignments replace all the other fields. `cinematic`, for instance, gives brightness
    // -0.02, contrast 1.3 and temperature 7200.
    ImageEnhancementSettings value;
    value.brightness = entry.brightness;
    value.contrast = entry.contrast;
    value.saturation = entry.saturation;
    value.temperature = entry.temperature;
    value.highlights = entry.highlights;
    value.shadows = entry.shadows;
    value.sharpness = entry.sharpness;
    return value;
}

QString title(ImageEnhancementPreset preset)
{
    QString key;
    // Without a default branch, compilers that check enum switches can report a preset added
    // without a title key.
    switch (preset) {
    case ImageEnhancementPreset::original:
        key = QStringLiteral("image-enhancement.preset.original");
        break;
    case ImageEnhancementPreset::clarity:
        key = QStringLiteral("image-enhancement.preset.clarity");
        break;
    case ImageEnhancementPreset::translucent:
        key = QStringLiteral("image-enhancement.preset.translucent");
        break;
    case ImageEnhancementPreset::warm:
        key = QStringLiteral("image-enhancement.preset.warm");
        break;
    case ImageEnhancementPreset::cool:
        key = QStringLiteral("image-enhancement.preset.cool");
        break;
    case ImageEnhancementPreset::film:
        key = QStringLiteral("image-enhancement.preset.film");
        break;
    case ImageEnhancementPreset::japanese:
        key = QStringLiteral("image-enhancement.preset.japanese");
        break;
    case ImageEnhancementPreset::vibrant:
        key = QStringLiteral("image-enhancement.preset.vibrant");
        break;
    case ImageEnhancementPreset::cinematic:
        key = QStringLiteral("image-enhancement.preset.cinematic");
        break;
    case ImageEnhancementPreset::vintage:
        key = QStringLiteral("image-enhancement.preset.vintage");
        break;
    case ImageEnhancementPreset::monochrome:
        key = QStringLiteral("image-enhancement.preset.monochrome");
        break;
    }
    return AppLocalization::string(key);
}

} // namespace ImageEnhancementPresets
