#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace VideoToGIFRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "video-to-gif";

void add(ToolRegistry &registry);

} // namespace VideoToGIFRegistration
