#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace VideoToAudioRegistration {

void add(ToolRegistry &registry);

} // namespace VideoToAudioRegistration
