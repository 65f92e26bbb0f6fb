#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LivePhotoToolRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "live-photo";

void add(ToolRegistry &registry);

} // namespace LivePhotoToolRegistration
