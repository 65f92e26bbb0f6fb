#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PortraitStudioRegistration {

void add(ToolRegistry &registry);

} // namespace PortraitStudioRegistration
