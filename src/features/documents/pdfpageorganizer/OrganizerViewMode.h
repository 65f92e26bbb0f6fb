#pragma once

#include <QString>

// How the organizer shows its pages.
enum class OrganizerViewMode { list, grid };

namespace OrganizerViewModes {

// The stored names, "列表" and "宫格", read from the Simplified Chinese table.
QString rawValue(OrganizerViewMode mode);
QString systemImage(OrganizerViewMode mode);

} // namespace OrganizerViewModes
