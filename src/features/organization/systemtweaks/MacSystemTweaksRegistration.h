#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacSystemTweaksRegistration {

void add(ToolRegistry &registry);

} // namespace MacSystemTweaksRegistration
