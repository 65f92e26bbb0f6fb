#include "features/enhancement/imageresize/CropRatioChips.h"

#include <algorithm>

#include "core/localization/AppLocalization.h"

QList<CropRatioChip> cropRatioChips(CropGeometry &g, bool idChipsCompareBothFields)
{
    const auto text = [](const char *key) { return AppLocalization::string(QString::fromUtf8(key)); };
    QList<CropRatioChip> chips;
    chips.append({text("自由比例"), QStringLiteral("free"), [&g] { return !g.keepsAspectRatio; },
        [&g] { g.keepsAspectRatio = false; }});
    chips.append({text("原图比例"), QStringLiteral("original"),
        [&g] { return g.keepsAspectRatio && g.isOriginalRatio(); }, [&g] { g.applyOriginalRatio(); }});
    chips.append({text("1:1 方形"), QStringLiteral("avatar"),
        [&g] { return g.keepsAspectRatio && g.width == QLatin1String("800") && g.height == QLatin1String("800"); },
        [&g] { g.applyFixedSize(800, 800); }});
    const std::pair<SocialCropPreset, const char *> presets[]
        = {{SocialCropPreset::threeByFour, "3:4 小红书"}, {SocialCropPreset::fourByFive, "4:5 社群"},
            {SocialCropPreset::nineBySixteen, "9:16 全屏"}, {SocialCropPreset::sixteenByNine, "16:9 宽屏"},
            {SocialCropPreset::twoByThree, "2:3 冲印"}, {SocialCropPreset::fourByThree, "4:3 相机"},
            {SocialCropPreset::smallOneInch, nullptr}, {SocialCropPreset::oneInch, nullptr},
            {SocialCropPreset::largeOneInch, nullptr}, {SocialCropPreset::twoInch, nullptr}};
    for (const auto &[preset, title] : presets) {
        const bool bothFields = idChipsCompareBothFields && SocialCropPresets::isPhotoPreset(preset);
        chips.append({title ? text(title) : SocialCropPresets::title(preset), SocialCropPresets::rawValue(preset),
            [&g, preset = preset, bothFields] {
                if (bothFields)
                    return g.isPresetSelected(preset);
                return g.keepsAspectRatio && g.socialPreset == preset
                    && g.width == QString::number(SocialCropPresets::outputSize(preset).width());
            },
            [&g, preset = preset] { g.applySocialPreset(preset); }});
    }
    // A shape that is also a fixed chip's (a 16:9 photo under "16:9") shows as that chip alone,
    // so one chip reads as chosen.
    QList<std::function<bool()>> fixed;
    for (qsizetype index = 2; index < chips.size(); ++index)
        fixed.append(chips.at(index).isSelected);
    chips[1].isSelected = [original = chips.at(1).isSelected, fixed] {
        return original() && std::none_of(fixed.begin(), fixed.end(), [](const auto &selected) { return selected(); });
    };
    return chips;
}
