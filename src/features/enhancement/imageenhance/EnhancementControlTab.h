#pragma once

#include <QString>

#include <array>
#include <optional>

// The control groups of the photo adjustment workbench, in the order of their tabs.
enum class EnhancementControlTab { presets, light, color, texture, all };

namespace EnhancementControlTabs {

const std::array<EnhancementControlTab, 5> &allCases();
// The raw value, which is also the tab's title as shown (never looked up in the tables).
QString rawValue(EnhancementControlTab tab);
std::optional<EnhancementControlTab> fromRawValue(const QString &rawValue);
QString systemImage(EnhancementControlTab tab);

} // namespace EnhancementControlTabs
