#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace FileSplitterMergerRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "file-splitter-merger";

void add(ToolRegistry &registry);

} // namespace FileSplitterMergerRegistration
