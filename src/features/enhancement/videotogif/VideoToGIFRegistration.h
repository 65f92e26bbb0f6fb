#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace VideoToGIFRegistration {

void add(ToolRegistry &registry);

} // namespace VideoToGIFRegistration
