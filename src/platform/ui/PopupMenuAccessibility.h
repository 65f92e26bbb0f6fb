#pragma once

// Qt leaves popup windows out of the application's accessible children, so a screen reader
// walking the tree never meets an open menu (a context menu, the share menu, the tray menu).
// Once installed, the application's accessible also lists each shown menu, with its items.
namespace PopupMenuAccessibility {

// Call once, after the application object exists and before anything asks for its accessible.
void install();

} // namespace PopupMenuAccessibility
