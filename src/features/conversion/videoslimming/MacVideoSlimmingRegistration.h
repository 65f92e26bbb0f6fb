#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool, whose screen shows the video batch.
namespace MacVideoSlimmingRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "video-slimming";

void add(ToolRegistry &registry);

} // namespace MacVideoSlimmingRegistration
