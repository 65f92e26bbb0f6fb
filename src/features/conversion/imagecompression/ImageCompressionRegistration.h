#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageCompressionRegistration {

void add(ToolRegistry &registry);

} // namespace ImageCompressionRegistration
