#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace FileHashRegistration {

void add(ToolRegistry &registry);

} // namespace FileHashRegistration
