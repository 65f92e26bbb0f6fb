#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace SmartEraseRegistration {

void add(ToolRegistry &registry);

} // namespace SmartEraseRegistration
