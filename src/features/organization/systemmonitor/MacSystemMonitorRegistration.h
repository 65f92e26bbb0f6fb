#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacSystemMonitorRegistration {

void add(ToolRegistry &registry);

} // namespace MacSystemMonitorRegistration
