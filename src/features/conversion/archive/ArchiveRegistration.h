#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ArchiveRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "zip-tool";

void add(ToolRegistry &registry);

} // namespace ArchiveRegistration
