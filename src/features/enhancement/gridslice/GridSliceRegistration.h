#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace GridSliceRegistration {

void add(ToolRegistry &registry);

} // namespace GridSliceRegistration
