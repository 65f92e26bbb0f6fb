#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace HealthLogRegistration {

void add(ToolRegistry &registry);

} // namespace HealthLogRegistration
