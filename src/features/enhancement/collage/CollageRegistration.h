#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace CollageRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "collage";

void add(ToolRegistry &registry);

} // namespace CollageRegistration
