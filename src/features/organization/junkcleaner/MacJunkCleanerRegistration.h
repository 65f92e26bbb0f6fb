#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacJunkCleanerRegistration {

void add(ToolRegistry &registry);

} // namespace MacJunkCleanerRegistration
