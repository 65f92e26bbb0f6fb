#pragma once

#include <QString>

#include <array>
#include <optional>

// The control groups of the photo adjustment workbench, in the order of their tabs.
enum class EnhancementControlTab { presets, light, color, texture, all };

namespace EnhancementControlTabs {

const std::array<EnhancementControlTab, 5> &allCases();
// The tab's identity: its Simplified Chinese title, in every language.
QString rawValue(EnhancementControlTab tab);
// The tab's title in the current language.
QString title(EnhancementControlTab tab);
std::optional<EnhancementControlTab> fromRawValue(const QString &rawValue);
QString systemImage(EnhancementControlTab tab);

} // namespace EnhancementControlTabs
