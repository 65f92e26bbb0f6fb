#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LongImageRegistration {

void add(ToolRegistry &registry);

} // namespace LongImageRegistration
