/*
 * Supplies the order, texts and symbol names of the adjustment tabs. The title and the raw value
 * come from one lookup that differs only in the locale passed to it, and the way back from a raw
 * value walks the tabs in their fixed order until one matches. The only state is a constant array
 * built on first use.
 */
#include "features/enhancement/imageenhance/EnhancementControlTab.h"

#include "core/localization/AppLocalization.h"

namespace EnhancementControlTabs {

const std::array<EnhancementControlTab, 5> &allCases()
{
    static const std::array<EnhancementControlTab, 5> cases {EnhancementControlTab::presets,
        EnhancementControlTab::light, EnhancementControlTab::color, EnhancementControlTab::texture,
        EnhancementControlTab::all};
    return cases;
}

namespace {

QString text(EnhancementControlTab tab, const std::optional<QLocale> &locale)
{
    switch (tab) {
    case EnhancementControlTab::presets:
        return AppLocalization::string(QStringLiteral("image-enhancement.tab.presets"), locale);
    case EnhancementControlTab::light:
        return AppLocalization::string(QStringLiteral("image-enhancement.tab.light"), locale);
    case EnhancementControlTab::color:
        return AppLocalization::string(QStringLiteral("image-enhancement.tab.color"), locale);
    case EnhancementControlTab::texture:
        return AppLocalization::string(QStringLiteral("image-enhancement.tab.texture"), locale);
    // Leaves the switch for the return below it, which therefore also answers for a value outside
    // the enumerators.
    case EnhancementControlTab::all:
        break;
    }
    return AppLocalization::string(QStringLiteral("image-enhancement.tab.all"), locale);
}

} // namespace

// The raw value is the Simplified Chinese title, whatever the language shown.
QString rawValue(EnhancementControlTab tab)
{
    // The fixed locale keeps the result independent of the language shown; fromRawValue relies on
    // this to recognise a tab after a language change.
    return text(tab, QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

QString title(EnhancementControlTab tab)
{
    return text(tab, std::nullopt);
}

std::optional<EnhancementControlTab> fromRawValue(const QString &value)
{
    for (const EnhancementControlTab tab : allCases()) {
        // The match is exact, so a title in another language is not recognised unless its text
        // happens to be the same.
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
