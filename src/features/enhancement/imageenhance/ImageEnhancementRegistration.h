#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageEnhancementRegistration {

void add(ToolRegistry &registry);

} // namespace ImageEnhancementRegistration
