#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LivePhotoToolRegistration {

void add(ToolRegistry &registry);

} // namespace LivePhotoToolRegistration
