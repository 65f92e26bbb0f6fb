#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "shared/scanner/ScanMode.h"

// The groups of the camera scanner's mode toggle: a document, the pages of a book, a framed
// screen or object.
enum class ScanModeGroup { document, book, frame };

namespace ScanModeGroups {

inline constexpr std::array<ScanModeGroup, 3> allCases {
    ScanModeGroup::document, ScanModeGroup::book, ScanModeGroup::frame};

QString rawValue(ScanModeGroup group);
std::optional<ScanModeGroup> fromRawValue(const QString &rawValue);
QString symbol(ScanModeGroup group);
// "scan.mode.group." and the raw value.
QString titleKey(ScanModeGroup group);
// The modes of the group's second row; none for the document group.
std::vector<ScanMode> modes(ScanModeGroup group);
ScanModeGroup groupOf(ScanMode mode);
// The title key of a mode's button.
QString modeTitleKey(ScanMode mode);

} // namespace ScanModeGroups
