#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacSystemTweaksRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "mac-system-tweaks";

void add(ToolRegistry &registry);

} // namespace MacSystemTweaksRegistration
