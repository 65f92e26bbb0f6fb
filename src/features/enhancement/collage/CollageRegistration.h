#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace CollageRegistration {

void add(ToolRegistry &registry);

} // namespace CollageRegistration
