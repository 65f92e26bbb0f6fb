#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PortraitStudioRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "portrait-retouch";

void add(ToolRegistry &registry);

} // namespace PortraitStudioRegistration
