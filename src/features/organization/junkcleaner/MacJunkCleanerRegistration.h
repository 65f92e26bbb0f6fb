#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacJunkCleanerRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "mac-junk-cleaner";

void add(ToolRegistry &registry);

} // namespace MacJunkCleanerRegistration
