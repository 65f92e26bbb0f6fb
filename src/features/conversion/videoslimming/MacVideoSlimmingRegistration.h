#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool, whose screen shows the video batch.
namespace MacVideoSlimmingRegistration {

void add(ToolRegistry &registry);

} // namespace MacVideoSlimmingRegistration
