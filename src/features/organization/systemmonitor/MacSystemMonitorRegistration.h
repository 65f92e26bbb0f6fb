#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacSystemMonitorRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "mac-system-monitor";

void add(ToolRegistry &registry);

} // namespace MacSystemMonitorRegistration
