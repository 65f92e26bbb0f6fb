#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace BatchRenameRegistration {

void add(ToolRegistry &registry);

} // namespace BatchRenameRegistration
