#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace AppIconGeneratorRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "app-icon-generator";

void add(ToolRegistry &registry);

} // namespace AppIconGeneratorRegistration
