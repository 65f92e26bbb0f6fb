#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageResizeRegistration {

void add(ToolRegistry &registry);

} // namespace ImageResizeRegistration
