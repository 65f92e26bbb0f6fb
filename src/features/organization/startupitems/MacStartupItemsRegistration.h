#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacStartupItemsRegistration {

void add(ToolRegistry &registry);

} // namespace MacStartupItemsRegistration
