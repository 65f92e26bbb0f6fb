#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace TextDiffRegistration {

void add(ToolRegistry &registry);

} // namespace TextDiffRegistration
