#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacStartupItemsRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "mac-startup-items";

void add(ToolRegistry &registry);

} // namespace MacStartupItemsRegistration
