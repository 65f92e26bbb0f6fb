#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacAppUninstallerRegistration {

void add(ToolRegistry &registry);

} // namespace MacAppUninstallerRegistration
