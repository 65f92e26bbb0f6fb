#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace TextDiffRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "text-diff";

void add(ToolRegistry &registry);

} // namespace TextDiffRegistration
