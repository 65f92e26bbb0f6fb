#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace BatchRenameRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "batch-rename";

void add(ToolRegistry &registry);

} // namespace BatchRenameRegistration
