#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace HealthLogRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "blood-pressure";

void add(ToolRegistry &registry);

} // namespace HealthLogRegistration
