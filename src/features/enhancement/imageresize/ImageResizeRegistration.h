#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageResizeRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "image-resize";

void add(ToolRegistry &registry);

} // namespace ImageResizeRegistration
