#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace FileHashRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "file-hash";

void add(ToolRegistry &registry);

} // namespace FileHashRegistration
