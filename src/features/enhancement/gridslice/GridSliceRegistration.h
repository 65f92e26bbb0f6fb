#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace GridSliceRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "grid-slice";

void add(ToolRegistry &registry);

} // namespace GridSliceRegistration
