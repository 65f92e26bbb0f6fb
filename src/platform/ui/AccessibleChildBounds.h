#pragma once

// Qt's own interfaces of a scroll area, a menu, a tab bar, an item view and other widgets that
// list their parts read that list at whatever index a client asks for; the accessibility bus
// passes a client's index on unchecked, so an index at or past the count, or below zero, reads
// past the list. Once installed, those widgets are answered by Qt's own interface with every
// child request outside 0..childCount()-1 answered with none.
namespace AccessibleChildBounds {

// Call once, after the application object exists and before anything asks for an accessible.
void install();

} // namespace AccessibleChildBounds
