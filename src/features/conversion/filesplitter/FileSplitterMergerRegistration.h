#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace FileSplitterMergerRegistration {

void add(ToolRegistry &registry);

} // namespace FileSplitterMergerRegistration
