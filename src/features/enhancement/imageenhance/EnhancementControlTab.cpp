#include "features/enhancement/imageenhance/EnhancementControlTab.h"

#include "core/localization/AppLocalization.h"

namespace EnhancementControlTabs {

const std::array<EnhancementControlTab, 5> &allCases()
{
    static const std::array<EnhancementControlTab, 5> cases { EnhancementControlTab::presets,
        EnhancementControlTab::light, EnhancementControlTab::color, EnhancementControlTab::texture,
        EnhancementControlTab::all };
    return cases;
}

QString rawValue(EnhancementControlTab tab)
{
    switch (tab) {
    case EnhancementControlTab::presets:
        return QStringLiteral("滤镜预设");
    case EnhancementControlTab::light:
        return QStringLiteral("光影明暗");
    case EnhancementControlTab::color:
        return QStringLiteral("色彩氛围");
    case EnhancementControlTab::texture:
        return QStringLiteral("细节质感");
    case EnhancementControlTab::all:
        break;
    }
    return QStringLiteral("全部参数");
}

QString title(EnhancementControlTab tab)
{
    static constexpr const char *keys[] = { "image-enhancement.tab.presets", "image-enhancement.tab.light",
        "image-enhancement.tab.color", "image-enhancement.tab.texture", "image-enhancement.tab.all" };
    return AppLocalization::string(QString::fromLatin1(keys[static_cast<int>(tab)]));
}

std::optional<EnhancementControlTab> fromRawValue(const QString &value)
{
    for (const EnhancementControlTab tab : allCases()) {
        if (rawValue(tab) == value)
            return tab;
    }
    return std::nullopt;
}

QString systemImage(EnhancementControlTab tab)
{
    switch (tab) {
    case EnhancementControlTab::presets:
        return QStringLiteral("slider.horizontal.2.square");
    case EnhancementControlTab::light:
        return QStringLiteral("sun.max.fill");
    case EnhancementControlTab::color:
        return QStringLiteral("paintpalette.fill");
    case EnhancementControlTab::texture:
        return QStringLiteral("waveform.path.ecg");
    case EnhancementControlTab::all:
        break;
    }
    return QStringLiteral("list.bullet.indent");
}

} // namespace EnhancementControlTabs
