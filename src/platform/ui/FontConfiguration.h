#pragma once

// The system's font configuration, read by the first text laid out.
namespace FontConfiguration {

// Starts reading the configuration (its XML files and font caches) on a pool thread. Meant for
// the start of the program, before the application object exists: the text of the first
// window then waits for it less, or not at all.
void loadInBackground();

} // namespace FontConfiguration
