#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace AppIconGeneratorRegistration {

void add(ToolRegistry &registry);

} // namespace AppIconGeneratorRegistration
