#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace BackgroundReplacementRegistration {

void add(ToolRegistry &registry);

} // namespace BackgroundReplacementRegistration
