#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ArchiveRegistration {

void add(ToolRegistry &registry);

} // namespace ArchiveRegistration
