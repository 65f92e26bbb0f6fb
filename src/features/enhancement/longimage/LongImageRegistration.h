#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LongImageRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "long-image";

void add(ToolRegistry &registry);

} // namespace LongImageRegistration
