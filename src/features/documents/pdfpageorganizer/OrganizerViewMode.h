#pragma once

#include <QString>

// How the organizer shows its pages.
enum class OrganizerViewMode { list, grid };

namespace OrganizerViewModes {

// The stored names: the Simplified Chinese list and grid titles, read from that table.
QString rawValue(OrganizerViewMode mode);
// The text shown, in the application's language.
QString title(OrganizerViewMode mode);
QString systemImage(OrganizerViewMode mode);

} // namespace OrganizerViewModes
