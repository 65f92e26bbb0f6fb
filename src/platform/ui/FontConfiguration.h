#pragma once

#include <future>

// The system's font configuration, read by the first text laid out.
namespace FontConfiguration {

// Starts reading the configuration (its XML files and font caches) on a thread of its own. Meant for
// the start of the program, before the application object exists. Qt reads the configuration
// itself at the first text laid out, and would read it a second time if that came while this
// reading is under way: wait for the returned future before any text is laid out.
std::shared_future<void> loadInBackground();

} // namespace FontConfiguration
