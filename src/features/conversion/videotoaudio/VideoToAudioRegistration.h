#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace VideoToAudioRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "video-to-audio";

void add(ToolRegistry &registry);

} // namespace VideoToAudioRegistration
